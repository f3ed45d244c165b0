// The game screen around the heaviest fixture level, on the headless canvas at 640×960.
// BM_GameScreenFrame: one frame (the screen's update and its view drawn, ending in glFinish),
// argument 0 with the head-up display over a playing level, argument 1 with the result panel
// counting over the won level. BM_GameScreenUpdate: the screen's update without drawing and
// without the scene's own step (the scene is held still), what the screen adds to a frame.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <string>

#include "framework/YAutoReleasePool.h"
#include "graphics/GLCanvas.h"
#include "graphics/app/View.h"
#include "play/GameController.h"
#include "play/ResultScreen.h"
#include "scene/GameScene.h"
#include "scene/SceneAccess.h"
#include "scene/StarSystem.h"
#include "scene/SystemTestAccess.h"
#include "support/BusyLevel.h"
#include "support/HeadlessGL.h"
#include "support/MapLoaderDoubles.h"

namespace {

struct BusyScreen {
    testsupport::HeadlessCanvas gl{640, 960};
    testsupport::GlobalServices services;
    GameController* game = nullptr;
    testsupport::MemoryMapLoader* loader = nullptr;

    BusyScreen()
    {
        services.mapScreen(640, 960);
        testsupport::busyResources(services);
        game = GameController::alloc();
        game->initWithParentAndPack(nullptr, 0);
        loader = testsupport::MemoryMapLoader::make(game);
        loader->sortedMaps = "<maps><pack id=\"0\"><level short=\"a.xml\"/><level short=\"busy.xml\"/></pack></maps>";
        loader->maps = {{"busy.xml", testsupport::BUSY_LEVEL}};
        game->mapLoader = loader;
        // Level 2 of its pack: the creature has no appearance to wait for.
        loader->loadMap(0, 1);
        game->activate();
        game->update(1.0f / 60);
        YAutoReleasePool::instance()->performAutorelease();
    }
    ~BusyScreen()
    {
        game->release();
        loader->release();
        YAutoReleasePool::instance()->performAutorelease();
    }
    bool ok() const { return gl && game->levelHeld && !game->mapFailed; }

    void frame()
    {
        game->update(1.0f / 60);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (View* view = game->activeView())
            view->draw();
        gl.canvas()->swapBuffers();
        // llvmpipe renders asynchronously: a frame counts once its pixels exist.
        glFinish();
    }
    void showResult()
    {
        GameScene* s = game->gameScene;
        StarSystemTestAccess::setStarsCollected(sceneSystem<StarSystem>(s), 3);
        levelCore(s).score = 4766;
        levelCore(s).levelTime = 12.345f;
        StarSystemTestAccess::setStarBonus(sceneSystem<StarSystem>(s), 3000);
        levelCore(s).timeBonus = 1765;
        loader->switchToManualMode(); // nothing is recorded
        game->onComplete(3);
    }
};

void BM_GameScreenFrame(benchmark::State& state)
{
    BusyScreen screen;
    if (!screen.ok()) {
        state.SkipWithError("the busy level did not load on a headless canvas");
        return;
    }
    const bool result = state.range(0) == 1;
    if (result)
        screen.showResult();
    int frames = 0;
    for (auto _ : state) {
        screen.frame();
        if (result && screen.game->resultScreen->countState == 10) {
            state.PauseTiming();
            screen.game->resultScreen->show(false, 3, false, false, nullptr, false);
            state.ResumeTiming();
        }
        if (++frames % 600 == 0)
            YAutoReleasePool::instance()->performAutorelease();
    }
    state.SetLabel(result ? "result panel counting" : "head-up display");
}
BENCHMARK(BM_GameScreenFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GameScreenUpdate(benchmark::State& state)
{
    BusyScreen screen;
    if (!screen.ok()) {
        state.SkipWithError("the busy level did not load on a headless canvas");
        return;
    }
    // The scene holds still: what is left is the screen's own work over its elements.
    screen.game->gameScene->updateable = false;
    for (auto _ : state)
        screen.game->update(1.0f / 60);
}
BENCHMARK(BM_GameScreenUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
