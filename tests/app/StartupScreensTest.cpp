// The root's screens as a player sees them, drawn over the built bundle's own art and kept in one
// contact sheet (build/tests/screens_root.png) for a reviewer: the start-up flask at 0 %, 50 % and
// 100 %, the splash midway, the failure panel naming its file; the loading screen coming in,
// counting at 50 % and going out; the menu's frame at 640×960 and 768×1024, and the loading
// screen letterboxed at 768×1024. Pixels are checked where a look could miss it: at 50 % the
// lower half of the flask is the full one and the upper half the empty; the loading jar moves
// with the load; on the letterboxed screen the white backdrop reaches every corner.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/Shaders.h"
#include "graphics/app/View.h"
#include "graphics/widgets/CroppedImage.h"
#include "platform/host/BundleDir.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "screens/LoadFailedPanel.h"
#include "screens/MainAbstractLoadingController.h"
#include "screens/MainSettings.h"
#include "screens/MenuController.h"
#include "screens/StartupController.h"
#include "support/ContactSheet.h"
#include "support/FixedStep.h"
#include "support/GlobalServices.h"
#include "support/HeadlessGL.h"
#include "support/screen/PhoneScreen.h"
#include "support/screen/ScreenDraw.h"
#include "support/ShaderRebuild.h"

namespace {

// The built bundle's manager, frozen once the start-up pack is in: the screen's own batch loads
// nothing, and its percentage is the test's.
class FrozenLoader : public MainResourceMgr {
public:
    Y_OBJECT_ALLOC(FrozenLoader)

    void initLoading() override
    {
        if (!frozen)
            MainResourceMgr::initLoading();
    }
    void loadPack(const int* list) override
    {
        if (!frozen)
            MainResourceMgr::loadPack(list);
    }
    void loadAsync() override
    {
        if (!frozen)
            MainResourceMgr::loadAsync();
    }
    float getPercentLoaded() override { return frozen ? percent : MainResourceMgr::getPercentLoaded(); }
    bool isAllLoaded() override { return frozen ? percent >= 100 : MainResourceMgr::isAllLoaded(); }

    bool frozen = false;
    float percent = 0;
};

// The loading screen with its percentage set by the test.
class ScriptedLoading : public MainAbstractLoadingController {
public:
    Y_OBJECT_ALLOC(ScriptedLoading)
    float percent = 0;
    float getPercentLoaded() override { return percent; }
};

class StartupScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        struct stat info = {};
        if (stat((bundle + "/atlases.xml").c_str(), &info) != 0)
            GTEST_SKIP() << "no built bundle in " << bundle << ": make it with `cmake --build <build> --target bundle`";
        ASSERT_TRUE(gl) << "expected a headless GL ES 2.0 canvas";
        testsupport::rebuildShaders();
        // The game's own font configurations, as the launch sets them, for the panel's texts.
        MainSettings::alloc()->init()->release();
        previousBundle = platform::bundleDir();
        platform::setBundleDir(bundle);
        loader = services.setResourceMgr(FrozenLoader::alloc());
        loader->init();
        loader->initLoading();
        loader->loadPack(PACK_STARTUP);
        loader->loadImmediately(true);
        ASSERT_TRUE(loader->isAllLoaded()) << "the built bundle's start-up pack did not load";
        loader->frozen = true;
    }
    void TearDown() override
    {
        if (screen)
            screen->release();
        services.setResourceMgr(nullptr);
        if (!previousBundle.empty())
            platform::setBundleDir(previousBundle);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
    }
    void start()
    {
        screen = StartupController::alloc();
        screen->initWithParent(nullptr);
        screen->activate();
    }
    void step(float percent, int frames = 1)
    {
        loader->percent = percent;
        for (int i = 0; i < frames; ++i)
            screen->update(kStep);
    }
    std::vector<uint8_t> draw() { return testsupport::draw(gl, screen->getView(StartupController::VIEW_STARTUP)); }
    static bool sameRow(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int y, int left, int right)
    {
        for (int x = left; x < right; ++x) {
            for (int c = 0; c < 3; ++c) {
                const size_t i = (static_cast<size_t>(y) * W + x) * 4 + c;
                if (std::abs(int(a[i]) - int(b[i])) > 2)
                    return false;
            }
        }
        return true;
    }

    static void run(ScriptedLoading* loading, float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i)
            loading->update(kStep);
    }
    static bool white(const std::vector<uint8_t>& rgba, int width, int x, int y)
    {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return rgba[i] > 250 && rgba[i + 1] > 250 && rgba[i + 2] > 250;
    }
    // The loading screen's three parts, the count checked to move with the load.
    void loadingFrames(testsupport::ContactSheet& sheet)
    {
        ScriptedLoading* loading = ScriptedLoading::alloc();
        loading->initWithParent(nullptr);
        loading->activate();
        View* view = loading->getView(MainAbstractLoadingController::VIEW_LOADING);
        run(loading, 0.25f);
        sheet.add(testsupport::draw(gl, view), "Loading, coming in (0.25 s): the jar rises, \"Loading...\" fades in");
        run(loading, 0.3f);
        EXPECT_TRUE(loading->counting);
        const std::vector<uint8_t> none = testsupport::draw(gl, view);
        loading->percent = 50;
        run(loading, kStep);
        const std::vector<uint8_t> half = testsupport::draw(gl, view);
        EXPECT_NE(none, half) << "the jar fills as the load goes on";
        sheet.add(half, "Loading, counting at 50 %: the jar half full of sweets");
        loading->percent = 100;
        run(loading, kStep + 0.25f);
        sheet.add(testsupport::draw(gl, view), "Loading, going out (0.25 s): the jar full, leaving upwards; the text fades out");
        loading->release();
    }
    // The menu's title view as it first shows, before any of its duties.
    static void menuFrame(testsupport::ContactSheet& sheet, testsupport::HeadlessCanvas& canvas, const char* caption)
    {
        MenuController* menu = MenuController::alloc();
        menu->initWithParent(nullptr);
        const std::vector<uint8_t> frame = testsupport::draw(canvas, menu->getView(MenuController::VIEW_TITLE));
        menu->release();
        // The frame is cleared to black: the background must cover it to the corners.
        const int w = canvas.width();
        const int h = canvas.height();
        for (auto [x, y] : {std::pair<int, int>{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
            const size_t i = (static_cast<size_t>(y) * w + x) * 4;
            EXPECT_GT(frame[i] + frame[i + 1] + frame[i + 2], 60) << "menu corner " << x << "," << y << " at " << w;
        }
        sheet.add(frame, canvas.width(), canvas.height(), caption);
    }

    const std::string bundle = WUMPET_BUILT_BUNDLE;
    std::string previousBundle;
    testsupport::HeadlessCanvas gl{W, H};
    testsupport::GlobalServices services;
    FrozenLoader* loader = nullptr;
    StartupController* screen = nullptr;
};

TEST_F(StartupScreens, TheFlaskTheLoadingScreenAndTheMenusFrameInOneSheet)
{
    testsupport::ContactSheet sheet(W, H, 3);
    start();
    step(0);
    const std::vector<uint8_t> empty = draw();
    sheet.add(empty, "Start-up at 0 %: the empty flask, centred on white from corner to corner");

    ASSERT_NE(nullptr, screen->fillBar);
    step(50);
    const std::vector<uint8_t> half = draw();
    step(100);
    const std::vector<uint8_t> full = draw();

    // The flask is centred, so the 50 % line is the screen's middle row. Wherever the full and
    // the empty flask differ, the rows below the middle show the full one and those above it the
    // empty one; and they differ on both sides of it.
    int upperDiffers = 0;
    int lowerDiffers = 0;
    for (int y = 0; y < H; ++y) {
        if (std::abs(y - H / 2) <= 2 || sameRow(empty, full, y, 0, W))
            continue;
        if (y < H / 2) {
            ++upperDiffers;
            EXPECT_TRUE(sameRow(half, empty, y, 0, W)) << "row " << y << " of the upper half";
        } else {
            ++lowerDiffers;
            EXPECT_TRUE(sameRow(half, full, y, 0, W)) << "row " << y << " of the lower half";
        }
    }
    EXPECT_GT(upperDiffers, 0) << "the full and empty flasks look the same above the middle";
    EXPECT_GT(lowerDiffers, 0) << "the full and empty flasks look the same below the middle";
    sheet.add(half, "50 %: the lower half of the flask full, the upper half still empty");
    sheet.add(full, "100 %: the whole flask full, held 0.5 s before the splash");

    step(100, 30); // the hold ends and the splash starts
    ASSERT_NE(nullptr, screen->splash);
    step(100, 72); // 1.2 s into the splash
    sheet.add(draw(), "The splash midway (1.2 s of 2.4 s): the maker's logo animating on white");

    screen->release();
    start();
    step(30);
    LoadFailedPanel* panel = LoadFailedPanel::createWithFailures(
        {ResourceFailure{7, "menu_main_640_960.raw", "file is missing or empty", false}});
    panel->showInView(screen->getView(StartupController::VIEW_STARTUP));
    sheet.add(draw(), "The failure panel: names menu_main_640_960.raw and why, 1 file failed, a Quit button");

    // The menu side's art, loaded as the start-up screen's batch would.
    loader->frozen = false;
    loader->initLoading();
    loader->loadPack(PACK_MENU);
    loader->loadPack(PACK_COMMON);
    loader->loadImmediately(true);
    ASSERT_TRUE(loader->isAllLoaded()) << "the built bundle's menu and common packs did not load";
    loadingFrames(sheet);
    menuFrame(sheet, gl, "The menu's frame at 640×960: background, title, play, settings and cartoons buttons");

    {
        // A letterboxed screen, its own canvas and art.
        testsupport::HeadlessCanvas wide(768, 1024);
        ASSERT_TRUE(wide) << "expected a headless GL ES 2.0 canvas";
        testsupport::GlobalServices wideServices;
        MainResourceMgr* resources = wideServices.setResourceMgr(MainResourceMgr::alloc());
        resources->init();
        resources->initLoading();
        resources->loadPack(PACK_MENU);
        resources->loadPack(PACK_COMMON);
        resources->loadImmediately(true);
        ASSERT_TRUE(resources->isAllLoaded());
        menuFrame(sheet, wide, "The menu's frame at 768×1024: the background fills the screen past the design area");

        ScriptedLoading* loading = ScriptedLoading::alloc();
        loading->initWithParent(nullptr);
        loading->activate();
        run(loading, 0.6f);
        loading->percent = 50;
        run(loading, kStep);
        const std::vector<uint8_t> boxed = testsupport::draw(wide, loading->getView(MainAbstractLoadingController::VIEW_LOADING));
        loading->release();
        for (auto [x, y] : {std::pair<int, int>{0, 0}, {767, 0}, {0, 1023}, {767, 1023}})
            EXPECT_TRUE(white(boxed, 768, x, y)) << "corner " << x << "," << y;
        sheet.add(boxed, 768, 1024, "Loading at 768×1024, letterboxed: the white backdrop reaches every corner");
    }

    ASSERT_TRUE(sheet.write(WUMPET_TEST_OUTPUT_DIR "/screens_root.png"));
}

} // namespace
