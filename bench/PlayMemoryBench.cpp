// Memory a player's machine needs. BM_PlayPeak: a new process of the game playing level 12:20
// with its recorded solution, painted, headless at 640×960, through the win and its panel; the
// figure is the process's peak resident memory. Pack 12 loads every pack's art. Skipped while the
// bundle is not built.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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
        pid_t child = fork();
        if (child == 0) {
            std::vector<char*> argv;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            setenv("ALSOFT_DRIVERS", "null", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // The game's lines would drown the benchmark's.
            if (!freopen("/dev/null", "w", stdout))
                _exit(126);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        struct rusage usage {};
        if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            ++failures;
        peaksKiB.push_back(double(usage.ru_maxrss));
        childSeconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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
