// Memory a player's machine needs. BM_PlayPeak: a new process of the game playing level 12:20
// with its recorded solution, painted, headless at 640×960, through the win and its panel; the
// figure is the process's peak resident memory. Pack 12 loads every pack's art. Skipped while the
// bundle is not built.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "framework/native/FileManager.h"

namespace {

const std::string BUNDLE = WUMPET_BUILT_BUNDLE;

void BM_PlayPeak(benchmark::State& state)
{
    if (!std::filesystem::exists(BUNDLE + "/maps/hints.bin")) {
        state.SkipWithError(("no bundle in " + BUNDLE + ": build the target bundle").c_str());
        return;
    }
    char folder[] = "/tmp/wumpet-playpeak-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no scratch profile folder");
        return;
    }
    const std::string profile = folder;
    // The solution wins at about frame 420; the frames after it show the result.
    const std::vector<std::string> args = {WUMPET_BINARY, "--headless", "--fixed-dt", "--frames", "600",
                                           "--size", "640x960", "--level", "12:20", "--hint", "--follow-hint",
                                           "--data", BUNDLE, "--profile", profile};
    std::vector<double> peaksKiB;
    double childSeconds = 0;
    int failures = 0;
    for (auto _ : state) {
        ChildSetup setup;
        setup.quiet = true;
        const ChildRun run = runChild(args, setup);
        if (!run.clean)
            ++failures;
        peaksKiB.push_back(run.peakKiB);
        childSeconds += run.cpuSeconds;
    }
    YNative::FileManager::removePath(profile);
    if (failures)
        state.SkipWithError("the game did not play the level and exit cleanly");
    std::sort(peaksKiB.begin(), peaksKiB.end());
    const double median = peaksKiB.empty() ? 0 : peaksKiB[peaksKiB.size() / 2];
    state.counters["peak_MB"] = median / 1024.0;
    state.counters["peak_max_MB"] = (peaksKiB.empty() ? 0 : peaksKiB.back()) / 1024.0;
    // The game's own CPU time (user and system) per run.
    state.counters["game_cpu_ms"] = 1000.0 * childSeconds / double(std::max<int64_t>(state.iterations(), 1));
}
// Five runs: the counter is their median.
BENCHMARK(BM_PlayPeak)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
