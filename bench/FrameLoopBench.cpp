// The frame loop's own cost per tick, headless at 640×960 with the start-up screen's empty view:
// the whole tick (timers, the root controller's tick and drawing, the pool, pending texture
// names), and the root's tick alone. Saves go to a scratch profile. Then one frame of a level:
// the scene's draw, ending in glFinish so that llvmpipe's work counts, of a map of every kind
// with a dozen ropes and chains, water and five fingers' cut trails (argument 0) and of a map of
// the creature alone (argument 1), on the tests' level art, and of the map of every kind on the
// built bundle's art of the last level pack (argument 2: the game's own pictures, its background
// filtered; skipped while the bundle is not built). Run it with LP_NUM_THREADS=8 and =1:
// the counters give the frame as a number of full-screen textured quads drawn in the same run, and
// its CPU time in all threads. The overdraw of one frame comes after the timing: the pixels it
// shades in screens (shaded_screens), and those of them a later unblended draw paints over
// (hidden_screens); WUMPET_BENCH_OVERDRAW=1 in the environment prints them draw by draw.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "framework/XMLDocument.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YData.h"
#include "framework/native/FileManager.h"
#include "game/elements/WaterElement.h"
#include "graphics/Drawing.h"
#include "graphics/YGLBatch.h"
#include "graphics/app/AppDelegate.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "platform/gl/GLCalls.h"
#include "platform/gl/GLSurface.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "resources/YMapLoader.h"
#include "platform/host/BundleDir.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "scene/FingerCut.h"
#include "scene/GameScene.h"
#include "screens/MainAppDelegate.h"
#include "support/HeadlessGL.h"
#include "support/LevelArt.h"

#include "BenchMaps.h"
#include "scene/SceneAccess.h"
#include "scene/WaterSystem.h"
#include "PixelCoverage.h"
#include "QuadYardstick.h"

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

const std::string BUNDLE = WUMPET_BUILT_BUNDLE;
constexpr int kLastPack = 11;

// The built bundle's batches a level of `pack` needs, loaded by `manager` (the resource service)
// as the game loads them.
void loadBundleArt(MainResourceMgr* manager, int pack)
{
    auto load = [&](const std::vector<const int*>& lists, bool optional) {
        manager->initLoading();
        for (const int* list : lists)
            manager->loadPack(list);
        if (optional)
            manager->loadOptionalResForPack(PACK_GAME_OPTIONAL, pack);
        manager->loadAsync();
        while (!manager->isBatchFinished()) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            YAutoReleasePool::instance()->performAutorelease();
        }
    };
    load({PACK_STARTUP}, false);
    load({PACK_MENU, PACK_COMMON}, false);
    load({PACK_GAME_COMMON, levelPackList(pack)}, true);
}

// A level loaded into a scene, headless at 640×960: of pack 0 on the tests' art, or of the last
// pack on the bundle's. Its second level: the first opens with the creature's appearance over a
// darkened screen.
struct LevelFrame {
    testsupport::HeadlessCanvas gl{640, 960};
    testsupport::ResourceScope resources;
    MainResourceMgr* bundle = nullptr;
    YMapLoader* loader = YMapLoader::alloc();
    GameScene* scene = nullptr;

    explicit LevelFrame(const std::string& xml, int trails, bool bundleArt = false)
    {
        const int pack = bundleArt ? kLastPack : 0;
        loader->currentPack = pack;
        loader->currentLevel = 1;
        if (!gl)
            return;
        if (bundleArt) {
            if (!std::filesystem::exists(BUNDLE + "/atlases.xml"))
                return;
            platform::setBundleDir(BUNDLE);
            bundle = resources.services.setResourceMgr(MainResourceMgr::alloc()->init());
            loadBundleArt(bundle, pack);
        } else {
            testsupport::installLevelArt(resources.resources);
        }
        scene = GameScene::alloc();
        scene->initWithPack(pack);
        scene->setMapLoader(loader);
        XMLDocument* document = XMLDocument::create();
        document->parseData(YData::dataWithBytes(xml.data(), static_cast<int>(xml.size())));
        if (!scene->loadMap(document->root)) {
            scene->release();
            scene = nullptr;
            return;
        }
        if (sceneSystem<WaterSystem>(scene).element())
            sceneSystem<WaterSystem>(scene).element()->color = RGBAColor{1, 1, 1, 1};
        // Swipes of every finger across the level, fresh: eight moves each.
        for (int finger = 0; finger < trails; finger++) {
            for (int k = 0; k < 8; k++) {
                FingerCut* piece = FingerCut::create();
                const float y = 150.0f + 150.0f * static_cast<float>(finger);
                piece->start = Vector{60.0f + 65.0f * static_cast<float>(k), y + 10.0f * static_cast<float>(k % 2)};
                piece->end = Vector{125.0f + 65.0f * static_cast<float>(k), y + 10.0f * static_cast<float>((k + 1) % 2)};
                piece->color = RGBAColor{1, 1, 1, 1};
                levelCore(scene).fingerCuts[finger]->addObject(piece);
            }
        }
        YAutoReleasePool::instance()->performAutorelease();
    }
    ~LevelFrame()
    {
        if (scene)
            scene->release();
        loader->release();
        YAutoReleasePool::instance()->performAutorelease();
        if (bundle)
            platform::setBundleDir("");
    }
};

// CPU time of the whole process, llvmpipe's threads included: on a machine busy with other work
// it tells a frame's cost better than the wall clock.
double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Draw calls of one frame, counted through the GL call table.
int drawCallsSeen = 0;
void countingDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    ++drawCallsSeen;
    glDrawArrays(mode, first, count);
}
void countingDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    ++drawCallsSeen;
    glDrawElements(mode, count, type, indices);
}

int drawCallsOfOneFrame(GameScene* scene)
{
    const GLCallTable real = glCalls;
    glCalls.drawArrays = countingDrawArrays;
    glCalls.drawElements = countingDrawElements;
    drawCallsSeen = 0;
    YGLBatch::setDefaultProjectionAndColor();
    scene->draw();
    glFinish();
    glCalls = real;
    return drawCallsSeen;
}

void BM_LevelFrame(benchmark::State& state)
{
    const int which = int(state.range(0));
    LevelFrame frame(which == 1 ? benchmaps::creatureOnlyMap() : benchmaps::heaviestMap(), which == 1 ? 0 : 5, which == 2);
    if (!frame.scene) {
        state.SkipWithError("no headless GL ES 2.0 context, no built bundle, or the map did not load");
        return;
    }
    const benchsupport::QuadYardstick yardstick;
    double frameSeconds = 0;
    double quadSeconds = 0;
    int quadSamples = 0;
    double cpuSeconds = 0;
    int64_t iteration = 0;
    // Untimed: llvmpipe compiles each program's shaders at its first draw, which can outlast the
    // minimum time, and the run would then report that one frame.
    YGLBatch::setDefaultProjectionAndColor();
    frame.scene->draw();
    glFinish();
    YAutoReleasePool::instance()->performAutorelease();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processCpuSeconds();
        YGLBatch::setDefaultProjectionAndColor();
        frame.scene->draw();
        glFinish();
        cpuSeconds += processCpuSeconds() - cpuStart;
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        // The yardstick now and then only, so that a profile of the run is the frame's.
        if (iteration++ % 32 == 0) {
            quadSeconds += yardstick.seconds();
            ++quadSamples;
        }
        YAutoReleasePool::instance()->performAutorelease();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = drawCallsOfOneFrame(frame.scene);
    {
        // Overdraw: the pixels one frame makes llvmpipe shade, in screens, and those of them that a
        // later unblended draw paints over unseen.
        benchsupport::PixelCoverage coverage;
        YGLBatch::setDefaultProjectionAndColor();
        frame.scene->draw();
        glFinish();
        state.counters["shaded_screens"] = double(coverage.shaded()) / coverage.screenPixels();
        state.counters["hidden_screens"] = double(coverage.hidden()) / coverage.screenPixels();
        if (getenv("WUMPET_BENCH_OVERDRAW"))
            coverage.print(stderr);
    }
    // llvmpipe takes its thread count from LP_NUM_THREADS when the context is made.
    const char* threads = getenv("LP_NUM_THREADS");
    state.counters["lp_threads"] = threads ? atof(threads) : 0;
    state.counters["full_screen_quads"] =
        quadSeconds > 0 && state.iterations() > 0 ? (frameSeconds / double(state.iterations())) / (quadSeconds / quadSamples) : 0;
    state.counters["fps"] = frameSeconds > 0 ? double(state.iterations()) / frameSeconds : 0;
    state.counters["cpu_ms"] = state.iterations() > 0 ? 1000 * cpuSeconds / double(state.iterations()) : 0;
}
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
