// The frame loop's own cost per tick, headless at 640×960 with the start-up screen's empty view:
// the whole tick (timers, the root controller's tick and drawing, the pool, pending texture
// names), and the root's tick alone. Saves go to a scratch profile.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <memory>
#include <string>

#include "framework/native/FileManager.h"
#include "graphics/app/AppDelegate.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "platform/gl/GLSurface.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "screens/MainAppDelegate.h"

namespace {

struct LaunchedGame {
    std::unique_ptr<platform::GLSurface> surface = platform::createHeadlessSurface(640, 960);
    MainAppDelegate delegate;
    std::string profile;
    bool ok = false;

    LaunchedGame()
    {
        char folder[] = "/tmp/wumpet-bench-XXXXXX";
        if (!surface || !mkdtemp(folder))
            return;
        profile = folder;
        setenv("ALSOFT_DRIVERS", "null", 0);
        platform::storage::setProfileDir(profile);
        platform::storage::UserDefaults::resetStandard();
        delegate.setScreen(surface.get());
        delegate.setFixedDt(true);
        ok = delegate.didFinishLaunching();
        delegate.applicationDidBecomeActive();
    }
    ~LaunchedGame()
    {
        if (!profile.empty())
            YNative::FileManager::removePath(profile);
    }
};

LaunchedGame& game()
{
    static LaunchedGame launched;
    return launched;
}

void BM_FrameTick(benchmark::State& state)
{
    LaunchedGame& g = game();
    if (!g.ok) {
        state.SkipWithError("no headless GL ES 2.0 context");
        return;
    }
    for (auto _ : state)
        g.delegate.update();
}
BENCHMARK(BM_FrameTick);

void BM_RootTickAndDraw(benchmark::State& state)
{
    LaunchedGame& g = game();
    if (!g.ok) {
        state.SkipWithError("no headless GL ES 2.0 context");
        return;
    }
    RootController* root = Application::sharedRootController();
    for (auto _ : state) {
        if (!root->performTick(1.0f / 60.0f))
            root->performDraw();
    }
}
BENCHMARK(BM_RootTickAndDraw);

} // namespace

BENCHMARK_MAIN();
