// Loading the built bundle (<build>/data) the way the game does, on the loader thread, polled by
// the main thread: the start-up batch, the first menu with the common pack, and a game's common
// pack with level pack 0 and the optional resources it asks for. Headless, at 640×960 and at
// 1536×2048 (argument: the screen's width). Time per batch, and the bytes of the textures the
// batch leaves in memory (width × height × bytes per pixel of their GPU format) as a counter.
// The batches a batch follows are loaded untimed first. Skipped while the bundle is not built.
// The second argument is the number of workers decoding the batch's pictures ahead of the loader
// thread (-1: the game's own count).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "framework/ResourceLookup.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/texture/Texture2D.h"
#include "platform/host/BundleDir.h"
#include "resources/DecodeAhead.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"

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

int64_t liveTextureBytes()
{
    utility::lock_guard<utility::mutex> lock(Texture2D::liveTexturesLock());
    int64_t bytes = 0;
    for (Texture2D* t = Texture2D::root; t; t = t->next)
        bytes += int64_t(t->width) * t->height * bitsPerPixel(t->pixelFormat) / 8;
    return bytes;
}

void loadBatch(MainResourceMgr* manager, const std::vector<const int*>& packs, int levelPack = -1)
{
    manager->initLoading();
    for (const int* pack : packs)
        manager->loadPack(pack);
    if (levelPack >= 0)
        manager->loadOptionalResForPack(PACK_GAME_OPTIONAL, levelPack);
    manager->loadAsync();
    while (!manager->isBatchFinished()) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        YAutoReleasePool::instance()->performAutorelease();
    }
}

enum Batch { STARTUP, MENU, GAME };

void loadUpTo(benchmark::State& state, Batch batch)
{
    if (!std::filesystem::exists(BUNDLE + "/atlases.xml")) {
        state.SkipWithError(("no bundle in " + BUNDLE + ": build the target bundle").c_str());
        return;
    }
    const int width = int(state.range(0));
    DecodeAhead::setWorkerCount(int(state.range(1)));
    const int height = width == 640 ? 960 : 2048;
    platform::setBundleDir(BUNDLE);
    ScreenSizeMgr::PHYSICAL_SCREEN = Vector{float(width), float(height)};
    ScreenSizeMgr::ORIGINAL_PHYSICAL_SCREEN = ScreenSizeMgr::PHYSICAL_SCREEN;
    ScreenSizeMgr::updateLogicResolution(640, 960);
    ScreenSizeMgr::CURRENT_ASPECT_MODE = ASPECT_MODE_FIT;
    ScreenSizeMgr::calculateScreenVariables();

    const std::vector<std::vector<const int*>> batches = {
        {PACK_STARTUP}, {PACK_MENU, PACK_COMMON}, {PACK_GAME_COMMON, levelPackList(0)}};
    int64_t bytes = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MainResourceMgr* manager = MainResourceMgr::alloc()->init();
        ResourceLookup* previous = resourceMgr;
        resourceMgr = manager;
        for (int b = 0; b < batch; ++b)
            loadBatch(manager, batches[b], -1);
        const int64_t before = liveTextureBytes();
        const double cpuBefore = processSeconds();
        state.ResumeTiming();

        loadBatch(manager, batches[batch], batch == GAME ? 0 : -1);

        state.PauseTiming();
        cpu += processSeconds() - cpuBefore;
        bytes = liveTextureBytes() - before;
        resourceMgr = previous;
        manager->release();
        YAutoReleasePool::instance()->performAutorelease();
        state.ResumeTiming();
    }
    state.counters["texture_bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kDefaults,
                                                          benchmark::Counter::kIs1024);
    state.counters["all_threads_cpu_ms"] = 1000.0 * cpu / double(std::max<int64_t>(state.iterations(), 1));
    platform::setBundleDir("");
    DecodeAhead::setWorkerCount(-1);
}

void BM_StartupBatch(benchmark::State& state)
{
    loadUpTo(state, STARTUP);
}
void BM_MenuWithCommon(benchmark::State& state)
{
    loadUpTo(state, MENU);
}
void BM_GameCommonWithLevelPack0(benchmark::State& state)
{
    loadUpTo(state, GAME);
}

// The decoding alone, on this thread: every raw texture file of one screen size read and
// decoded into the pixels a texture keeps, nothing uploaded. Steadier than the batches on a busy
// machine, since neither the loader thread nor GL takes part.
void BM_DecodeRawTextures(benchmark::State& state)
{
    if (!std::filesystem::exists(BUNDLE + "/atlases.xml")) {
        state.SkipWithError(("no bundle in " + BUNDLE + ": build the target bundle").c_str());
        return;
    }
    const std::string suffix = state.range(0) == 640 ? "_640_960.raw" : "_1536_2048.raw";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(BUNDLE)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            files.push_back(entry.path().string());
    }
    int64_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const std::string& file : files) {
            Texture2D* t = Texture2D::alloc();
            t->initWithPath(YString::createFromStdString(file), false, nullptr, PIXEL_FORMAT_RGBA8888);
            bytes += int64_t(t->width) * t->height * bitsPerPixel(t->pixelFormat) / 8;
            t->release();
        }
        YAutoReleasePool::instance()->performAutorelease();
    }
    state.counters["files"] = double(files.size());
    state.counters["texture_bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kDefaults,
                                                          benchmark::Counter::kIs1024);
}
BENCHMARK(BM_DecodeRawTextures)->Arg(640)->Arg(1536)->Unit(benchmark::kMillisecond);

void batchArgs(benchmark::internal::Benchmark* b)
{
    for (int width : {640, 1536})
        for (int workers : {0, -1})
            b->Args({width, workers});
}
BENCHMARK(BM_StartupBatch)->Apply(batchArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuWithCommon)->Apply(batchArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameCommonWithLevelPack0)->Apply(batchArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
