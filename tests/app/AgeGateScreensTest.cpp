// The age gate as a player meets it, over the built bundle's art at 640×960 and kept in a contact
// sheet (build/tests/screens_agegate.png) for a reviewer: the drum at its start, then after one
// drag of a finger down the drum, then OK. The drag must end on a year, the drum must show years
// above and below the bar, and OK must store the age of the year that stands in the bar.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "framework/YString.h"
#include "framework/native/DateTime.h"
#include "graphics/app/View.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/Button.h"
#include "platform/host/BundleDir.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "progress/MainPreferences.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "screens/CoppaController.h"
#include "screens/MainSettings.h"
#include "screens/Rollbar.h"
#include "support/ContactSheet.h"
#include "support/FixedStep.h"
#include "support/GlobalServices.h"
#include "support/HeadlessGL.h"
#include "support/TempDir.h"
#include "support/screen/PhoneScreen.h"
#include "support/screen/ScreenDraw.h"

namespace {

// Without a root the gate would stay on: its leaving is counted instead.
class LeavingGate : public CoppaController {
public:
    Y_OBJECT_ALLOC(LeavingGate)
    int deactivations = 0;
    void deactivate() override { ++deactivations; }

protected:
    void setupTracking() override {}
};

class AgeGateScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        struct stat info = {};
        if (stat((bundle + "/atlases.xml").c_str(), &info) != 0)
            GTEST_SKIP() << "no built bundle in " << bundle << ": make it with `cmake --build <build> --target bundle`";
        ASSERT_TRUE(gl) << "expected a headless GL ES 2.0 canvas";
        MainSettings::alloc()->init()->release();
        services.mapScreen(W, H);
        previousBundle = platform::bundleDir();
        platform::setBundleDir(bundle);
        platform::storage::setProfileDir(profile.path());
        platform::storage::UserDefaults::resetStandard();
        services.setPrefs(MainPreferences::alloc())->init();
        MainResourceMgr* manager = services.setResourceMgr(MainResourceMgr::alloc());
        manager->init();
        manager->initLoading();
        manager->loadPack(PACK_COPPA);
        manager->loadPack(PACK_COMMON);
        manager->loadImmediately(true);
        ASSERT_TRUE(manager->isAllLoaded()) << "the built bundle's age gate and common packs did not load";
        // The years on the drum are those of a fixed day.
        struct tm june = {};
        june.tm_year = 2025 - 1900;
        june.tm_mon = 5;
        june.tm_mday = 1;
        june.tm_hour = 12;
        june.tm_isdst = -1;
        YNative::DateTime::setClock(static_cast<double>(std::mktime(&june)));
        gate = LeavingGate::alloc();
        gate->initWithParent(nullptr);
        gate->activate();
        frames(1);
    }
    void TearDown() override
    {
        if (gate)
            gate->release();
        YNative::DateTime::clearClock();
        services.setResourceMgr(nullptr);
        services.setPrefs(nullptr);
        platform::storage::UserDefaults::resetStandard();
        platform::storage::setProfileDir("");
        if (!previousBundle.empty())
            platform::setBundleDir(previousBundle);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
    }
    View* view() { return gate->getView(CoppaController::VIEW_GATE); }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            gate->update(kStep);
    }
    // The drum's centre on the screen.
    Vector drum()
    {
        calculateTopLeftRecursively(view());
        Rollbar* r = gate->rollbar;
        return Vector{r->drawX + r->width / 2, r->drawY + r->height / 2};
    }
    // Light pixels (the white of the years) in rows [top, bottom) across the drum.
    static int lightPixels(const std::vector<uint8_t>& rgba, float left, float right, float top, float bottom)
    {
        int n = 0;
        for (int y = static_cast<int>(top); y < static_cast<int>(bottom); ++y)
            for (int x = static_cast<int>(left); x < static_cast<int>(right); ++x) {
                const size_t i = (static_cast<size_t>(y) * W + x) * 4;
                n += rgba[i] > 230 && rgba[i + 1] > 230 && rgba[i + 2] > 230;
            }
        return n;
    }

    const std::string bundle = WUMPET_BUILT_BUNDLE;
    std::string previousBundle;
    testsupport::TempDir profile;
    testsupport::HeadlessCanvas gl{W, H};
    testsupport::GlobalServices services;
    LeavingGate* gate = nullptr;
};

TEST_F(AgeGateScreens, OneDragPicksAYearAndOkStoresItsAge)
{
    testsupport::ContactSheet sheet(W, H, 3);
    Rollbar* roller = gate->rollbar;
    ASSERT_NE(nullptr, roller);
    EXPECT_EQ(0, roller->selectedAge()) << "the drum starts on a row without a year";
    EXPECT_FLOAT_EQ(0.5f, gate->okButton->color.a);
    sheet.add(testsupport::draw(gl, view()), "The age gate at its start: years above the bar, OK dimmed");

    // One drag: the finger goes down on the drum and slides 240 px down in a quarter second.
    const Vector at = drum();
    ASSERT_TRUE(view()->processTouchDown(at.x, at.y, 0));
    for (int i = 1; i <= 15; ++i) {
        frames(1);
        view()->processTouchMove(at.x, at.y + 16 * i, 0);
    }
    view()->processTouchUp(at.x, at.y + 240, 0);
    frames(180);
    const int age = roller->selectedAge();
    ASSERT_GE(age, 1) << "one drag must end on a year";
    ASSERT_LE(age, 99);
    const std::string year = std::to_string(Rollbar::birthYearOf(2025, age));
    ASSERT_EQ(4u, year.size());
    EXPECT_EQ(year, roller->items[age + 1]->getString()->asUtf8()) << "the row in the bar shows the year picked";
    EXPECT_FLOAT_EQ(1.0f, gate->okButton->color.a);

    // Years show above and below the bar: the white of their digits in the row over it and in
    // the row under it.
    const std::vector<uint8_t> picked = testsupport::draw(gl, view());
    const Vector centre = drum();
    const float row = roller->rowHeight;
    const float left = centre.x - roller->width / 2;
    const float right = centre.x + roller->width / 2;
    EXPECT_GT(lightPixels(picked, left, right, centre.y - 1.5f * row, centre.y - 0.5f * row), 100) << "above the bar";
    EXPECT_GT(lightPixels(picked, left, right, centre.y + 0.5f * row, centre.y + 1.5f * row), 100) << "below the bar";
    sheet.add(picked, "After one drag down: " + year + " in the bar, OK lit");

    // OK, tapped as a finger taps it.
    calculateTopLeftRecursively(view());
    Button* ok = gate->okButton;
    const float okX = ok->drawX + ok->width / 2;
    const float okY = ok->drawY + ok->height / 2;
    view()->processTouchDown(okX, okY, 0);
    frames(1);
    view()->processTouchUp(okX, okY, 0);
    frames(1);
    EXPECT_EQ(1, gate->deactivations);
    MainPreferences* preferences = MainPreferences::shared();
    EXPECT_TRUE(preferences->getCoppaShowed());
    EXPECT_EQ(age, preferences->getUserAge());
    EXPECT_EQ(age < 13, preferences->isCoppaRestricted());
    ASSERT_TRUE(sheet.write(WUMPET_TEST_OUTPUT_DIR "/screens_agegate.png"));
}

} // namespace
