// LevelSelectBench: the level select over the built bundle's menu art, on the headless canvas at 640×960.
// BM_LevelSelectFrame: one frame (the controller's update and its view drawn, ending in glFinish);
// argument 0 the box row held halfway between pages 5 and 6, argument 1 the level grid of pack 12.
// Skipped while the bundle is not built.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "framework/YAutoReleasePool.h"
#include "graphics/GLCanvas.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/View.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "platform/host/BundleDir.h"
#include "progress/MainPreferences.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "screens/LevelSelectController.h"
#include "support/GlobalServices.h"
#include "support/HeadlessGL.h"

#include "MenuArtScreen.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"

namespace {

struct LevelSelectScreen : MenuArtScreen {
    LevelSelectController* select = nullptr;

    explicit LevelSelectScreen(bool grid)
    {
        // Pack 12 open with a mix of tile states.
        for (int pack = 0; pack < MainPreferences::PACKS_COUNT; ++pack)
            preferences->setPackStatus(pack, PACK_OPEN);
        for (int level = 0; level < 12; ++level) {
            preferences->setLevelStatus(11, level, LEVEL_WON);
            preferences->setLevelStars(11, level, level % 4, level % 3 == 0);
        }
        preferences->setLevelStatus(11, 12, LEVEL_OPEN);
        preferences->setLastPlayedLevel(11, 11);
        preferences->setActivePack(grid ? 12 : 5);
        select = LevelSelectController::alloc();
        select->initWithParent(nullptr);
        select->activate();
        if (grid)
            select->onButtonPressed(LevelSelectController::BUTTON_FIRST_PACK + 11);
        YAutoReleasePool::instance()->performAutorelease();
    }
    ~LevelSelectScreen() { select->release(); }

    void frame() { MenuArtScreen::frame(select); }
};

void BM_LevelSelectFrame(benchmark::State& state)
{
    if (!MenuArtScreen::bundleBuilt()) {
        state.SkipWithError(("no bundle in " + MENU_ART_BUNDLE + ": build the target bundle").c_str());
        return;
    }
    const bool grid = state.range(0) == 1;
    LevelSelectScreen screen(grid);
    if (!screen.gl) {
        state.SkipWithError("no headless canvas");
        return;
    }
    const float halfway = screen.select->pageWidth * 5.5f;
    int frames = 0;
    for (auto _ : state) {
        if (!grid) {
            screen.select->scrollContainer->movingToScrollPoint = false;
            screen.select->scrollContainer->setScroll(Vector{halfway, 0});
        }
        screen.frame();
        if (++frames % 600 == 0)
            YAutoReleasePool::instance()->performAutorelease();
    }
    state.SetLabel(grid ? "pack 12's level grid" : "box row halfway between pages 5 and 6");
}
BENCHMARK(BM_LevelSelectFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
