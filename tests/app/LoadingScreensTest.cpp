// The loading screen as a player sees it, drawn over the built bundle's own animation, kept in a
// contact sheet (build/tests/screens_loading.png) for a reviewer: the animation coming in, the
// count at 50 %, going out; and on a letterboxed screen (screens_loading_768x1024.png), where
// the white backdrop must reach every corner.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/app/View.h"
#include "platform/host/BundleDir.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "screens/MainAbstractLoadingController.h"
#include "screens/MainSettings.h"
#include "support/ContactSheet.h"
#include "support/GlobalServices.h"
#include "support/HeadlessGL.h"

namespace {

constexpr float DT = 1.0f / 60;

// Stands in for a real load: the test sets percent by hand, and the controller reads it back
// through getPercentLoaded, so each picture shows a chosen point of the count.
class ScriptedLoading : public MainAbstractLoadingController {
public:
    Y_OBJECT_ALLOC(ScriptedLoading)
    float percent = 0;
    float getPercentLoaded() override { return percent; }
};

class LoadingScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One file of the bundle serves as the probe. The skip comes before the bundle directory
        // is changed, so previousBundle is still empty and TearDown leaves the directory alone.
        struct stat info = {};
        if (stat((bundle + "/atlases.xml").c_str(), &info) != 0)
            GTEST_SKIP() << "no built bundle in " << bundle << ": make it with `cmake --build <build> --target bundle`";
        MainSettings::alloc()->init()->release();
        previousBundle = platform::bundleDir();
        platform::setBundleDir(bundle);
    }
    void TearDown() override
    {
        if (!previousBundle.empty())
            platform::setBundleDir(previousBundle);
    }
    // A canvas of that size with the common pack loaded for it, and the screen made over them.
    void open(int width, int height)
    {
        // Torn down from the top: the screen goes first, then the services, then the canvas with
        // its GL context. The explicit resets matter on a second call, since make_unique would
        // otherwise build the new canvas while the old one still lived.
        screen.reset();
        services.reset();
        gl.reset();
        gl = std::make_unique<testsupport::HeadlessCanvas>(width, height);
        ASSERT_TRUE(*gl) << "expected a headless GL ES 2.0 canvas";
        services = std::make_unique<testsupport::GlobalServices>();
        MainResourceMgr* resources = services->setResourceMgr(MainResourceMgr::alloc());
        resources->init();
        resources->initLoading();
        resources->loadPack(PACK_COMMON);
        resources->loadImmediately(true);
        ASSERT_TRUE(resources->isAllLoaded()) << "the built bundle's common pack did not load";
        ScriptedLoading* made = ScriptedLoading::alloc();
        made->initWithParent(nullptr);
        // The pointer takes over the reference that alloc() gave, so nothing here releases it by
        // hand.
        screen.reset(made);
        made->activate();
    }
    ScriptedLoading* loading() { return screen.get(); }
    void run(float seconds)
    {
        // Adding 0.5 rounds to the nearest whole step, so float error cannot drop a frame: 0.25 s
        // gives 15 updates, 0.3 s gives 18, and DT alone gives 1.
        for (int i = 0; i < static_cast<int>(seconds / DT + 0.5f); ++i)
            loading()->update(DT);
    }
    std::vector<uint8_t> draw()
    {
        // Opaque black, so a spot the backdrop misses stays dark and fails the corner check.
        gl->clear(0, 0, 0, 1);
        glEnable(GL_BLEND);
        // The source factor of one expects colours already multiplied by their alpha.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        loading()->getView(MainAbstractLoadingController::VIEW_LOADING)->draw();
        glDisable(GL_BLEND);
        return gl->frame();
    }

    // The object is reference counted, so the smart pointer must call release() instead of delete.
    struct Release {
        void operator()(YObject* o) const { o->release(); }
    };
    const std::string bundle = WUMPET_BUILT_BUNDLE;
    std::string previousBundle;
    // Members are destroyed in reverse order, so keep these three as they are: screen, services,
    // then canvas, as in open().
    std::unique_ptr<testsupport::HeadlessCanvas> gl;
    std::unique_ptr<testsupport::GlobalServices> services;
    std::unique_ptr<ScriptedLoading, Release> screen;
};

bool white(const std::vector<uint8_t>& rgba, int width, int x, int y)
{
    // Four bytes a pixel, row after row: at width 768, pixel (767, 1023) starts at byte 3145724.
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return rgba[i] > 250 && rgba[i + 1] > 250 && rgba[i + 2] > 250;
}

TEST_F(LoadingScreens, InCountingAndOutThenLetterboxed)
{
    testsupport::ContactSheet sheet(640, 960, 4);
    open(640, 960);
    run(0.25f);
    sheet.add(draw(), "Loading, coming in (0.25 s): the jar rises, \"Loading...\" fades in");
    run(0.3f);
    ASSERT_TRUE(loading()->counting);
    const std::vector<uint8_t> empty = draw();
    loading()->percent = 50;
    // One update lets the screen take up the new percent before it is drawn.
    run(DT);
    const std::vector<uint8_t> half = draw();
    EXPECT_NE(empty, half) << "the jar fills as the load goes on";
    sheet.add(half, "Counting at 50 %: the jar half full of sweets");
    loading()->percent = 100;
    // One step to notice the full count, then 15 of the way out.
    run(DT + 0.25f);
    sheet.add(draw(), "Going out (0.25 s): the jar full, leaving upwards; the text fades out");

    open(768, 1024);
    run(0.6f);
    loading()->percent = 50;
    run(DT);
    const std::vector<uint8_t> boxed = draw();
    // All four corners are tested, so it makes no difference whether rows run from the top or the
    // bottom.
    for (auto [x, y] : {std::pair<int, int>{0, 0}, {767, 0}, {0, 1023}, {767, 1023}})
        EXPECT_TRUE(white(boxed, 768, x, y)) << "corner " << x << "," << y;
    ASSERT_TRUE(sheet.write(WUMPET_TEST_OUTPUT_DIR "/screens_loading.png"));
    testsupport::ContactSheet wide(768, 1024, 1);
    wide.add(boxed, "768x1024, letterboxed: the white backdrop reaches every corner around the design area");
    ASSERT_TRUE(wide.write(WUMPET_TEST_OUTPUT_DIR "/screens_loading_768x1024.png"));
}

} // namespace
