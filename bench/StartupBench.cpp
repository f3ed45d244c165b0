// What a player waits for. BM_ColdStart: a new process of the game, headless at 640×960, from
// launch to the start-up screen's first frame and its exit, with the process's peak memory, run as
// a player's launch runs: no --fixed-dt (it makes every frame wait for the menu's batch, which a
// player's start-up screen starts loading once its first frame is shown) and Mesa's shader cache
// on. run:1 is a
// player's first launch (no saved game, an empty shader cache), run:2 every launch after it. Each
// launch of the game follows one of the yardstick (bench/yardstick: headless GL set up, one quad
// drawn, nothing else) with a shader cache of its own in the same state, untimed: the counters
// give the yardstick's time and the game's launch as a multiple of it.
// BM_EnterLevel: from a level's packs queued to the level's first frame drawn (glFinish), on the
// built bundle, with the start-up, menu and common batches already in memory as the game has
// them and its malloc set up as the game's main sets it; level pack 0 and 11 at 640×960 and
// 1536×2048. The main thread sleeps while the batch loads: the game's loading screen draws under
// the level's states out of sight in its frames (graphics/DrawWarmUp.h), most of them in its
// designed time, which this does not count, so a first iteration in a new context still pays for
// every compile. Skipped while the bundle is not built.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ChildRun.h"
#include "framework/ResourceLookup.h"
#include "framework/XMLDocument.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YData.h"
#include "framework/native/FileManager.h"
#include "graphics/YGLBatch.h"
#include "platform/audio/AudioDevice.h"
#include "platform/host/BundleDir.h"
#include "platform/system/MemorySetup.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "resources/YMapLoader.h"
#include "scene/GameScene.h"
#include "support/HeadlessGL.h"

#include "BenchMaps.h"

namespace {

const std::string BUNDLE = WUMPET_BUILT_BUNDLE;

// CPU time of the whole process, every thread (the loader's included), in seconds.
double processSeconds()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool bundleBuilt(benchmark::State& state)
{
    if (std::filesystem::exists(BUNDLE + "/atlases.xml"))
        return true;
    state.SkipWithError(("no bundle in " + BUNDLE + ": build the target bundle").c_str());
    return false;
}

// ---- a new process

// As a player launches: Mesa's shader cache on, kept in the scratch folder rather than the user's
// own.
ChildSetup withShaderCache(const std::string& shaderCache)
{
    ChildSetup setup;
    setup.unsetEnv = {"MESA_SHADER_CACHE_DISABLE"};
    setup.setEnv = {{"MESA_SHADER_CACHE_DIR", shaderCache}};
    return setup;
}

// One launch of the game, waited for; false when it did not start and exit cleanly.
bool launch(const std::vector<std::string>& args, const std::string& shaderCache, double& peakKiB,
            double& cpuSeconds)
{
    const ChildRun run = runChild(args, withShaderCache(shaderCache));
    peakKiB = std::max(peakKiB, run.peakKiB);
    cpuSeconds += run.cpuSeconds;
    return run.clean;
}

// One launch of the yardstick, with its wall time added to seconds.
bool launchYardstick(const std::string& shaderCache, double& seconds)
{
    return timedChild({GL_QUAD_LAUNCH}, withShaderCache(shaderCache), seconds);
}

void BM_ColdStart(benchmark::State& state)
{
    if (!bundleBuilt(state))
        return;
    const bool firstRun = state.range(0) == 1;
    char folder[] = "/tmp/wumpet-coldstart-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string profile = std::string(folder) + "/profile";
    const std::string shaderCache = std::string(folder) + "/shaders";
    const std::string yardstickCache = std::string(folder) + "/yardstick-shaders";
    const std::vector<std::string> args = {WUMPET_BINARY, "--headless", "--frames", "1", "--size", "640x960",
                                           "--data", BUNDLE, "--profile", profile};
    double peakKiB = 0;
    double childSeconds = 0;
    double gameSeconds = 0;
    double yardstickSeconds = 0;
    int failures = 0;
    int yardstickFailures = 0;
    // A later launch finds the save and the shaders the first one left.
    if (!firstRun) {
        double unusedPeak = 0, unusedSeconds = 0;
        if (!launch(args, shaderCache, unusedPeak, unusedSeconds))
            ++failures;
        if (!launchYardstick(yardstickCache, unusedSeconds))
            ++yardstickFailures;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (firstRun) {
            YNative::FileManager::removePath(profile);
            YNative::FileManager::removePath(shaderCache);
            YNative::FileManager::removePath(yardstickCache);
        }
        // Side by side with the game's, so that both meet the machine in the same mood.
        if (!launchYardstick(yardstickCache, yardstickSeconds))
            ++yardstickFailures;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!launch(args, shaderCache, peakKiB, childSeconds))
            ++failures;
        gameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    YNative::FileManager::removePath(folder);
    if (failures)
        state.SkipWithError("the game did not start and exit cleanly");
    else if (yardstickFailures)
        state.SkipWithError("the yardstick did not start and exit cleanly: no headless GL ES 2.0");
    const double launches = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["peak_MB"] = peakKiB / 1024.0;
    // The game's own CPU time (user and system) per start.
    state.counters["game_cpu_ms"] = 1000.0 * childSeconds / launches;
    state.counters["gl_quad_launch_ms"] = 1000.0 * yardstickSeconds / launches;
    state.counters["gl_quad_launches"] = yardstickSeconds > 0 ? gameSeconds / yardstickSeconds : 0;
}
BENCHMARK(BM_ColdStart)->ArgName("run")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- entering a level

void waitForBatch(MainResourceMgr* manager)
{
    manager->loadAsync();
    while (!manager->isBatchFinished()) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        YAutoReleasePool::instance()->performAutorelease();
    }
}

void BM_EnterLevel(benchmark::State& state)
{
    if (!bundleBuilt(state))
        return;
    const int pack = int(state.range(0));
    const int width = int(state.range(1));
    const int height = width == 640 ? 960 : 2048;
    testsupport::HeadlessCanvas gl(width, height);
    if (!gl) {
        state.SkipWithError("no headless GL ES 2.0 canvas");
        return;
    }
    platform::setBundleDir(BUNDLE);
    const std::string xml = benchmaps::heaviestMap();
    YMapLoader* loader = YMapLoader::alloc();
    loader->currentPack = pack;
    loader->currentLevel = 1;
    ResourceLookup* previous = resourceMgr;
    bool drawn = true;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MainResourceMgr* manager = MainResourceMgr::alloc()->init();
        resourceMgr = manager;
        for (const std::vector<const int*>& batch :
             std::vector<std::vector<const int*>>{{PACK_STARTUP}, {PACK_MENU, PACK_COMMON}}) {
            manager->initLoading();
            for (const int* list : batch)
                manager->loadPack(list);
            waitForBatch(manager);
        }
        const double cpuBefore = processSeconds();
        state.ResumeTiming();

        manager->initLoading();
        manager->loadPack(PACK_GAME_COMMON);
        manager->loadPack(levelPackList(pack));
        manager->loadOptionalResForPack(PACK_GAME_OPTIONAL, pack);
        waitForBatch(manager);
        XMLDocument* document = XMLDocument::create();
        document->parseData(YData::dataWithBytes(xml.data(), int(xml.size())));
        GameScene* scene = GameScene::alloc();
        scene->initWithPack(pack);
        scene->setMapLoader(loader);
        drawn = drawn && scene->loadMap(document->root);
        YGLBatch::setDefaultProjectionAndColor();
        scene->draw();
        glFinish();

        state.PauseTiming();
        cpu += processSeconds() - cpuBefore;
        scene->release();
        resourceMgr = previous;
        manager->release();
        YAutoReleasePool::instance()->performAutorelease();
        state.ResumeTiming();
    }
    loader->release();
    platform::setBundleDir("");
    state.counters["all_threads_cpu_ms"] = 1000.0 * cpu / double(std::max<int64_t>(state.iterations(), 1));
    if (!drawn)
        state.SkipWithError("the map did not load");
}
BENCHMARK(BM_EnterLevel)->ArgNames({"pack", "width"})->ArgsProduct({{0, 11}, {640, 1536}})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // As the game's own main does, before any thread.
    platform::setUpProcessMemory();
    // Levels are entered after the launch.
    platform::endLaunchMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The levels' sounds opened the sound card: closed as the game's exit closes it.
    audio::AudioDevice::closeDefault();
    return 0;
}
