// What a row of the levels' statistics table costs: `levelsolver --stats --only P:L` at the
// table's budget (400 levels played per search) in one process, on a copy of data/maps. A run
// is the level's searches (the effort's, one action at most, each kind forbidden), every try a
// fresh scene played to its end. The argument is P*100+L: 3:2 is solved at once, 8:9, 10:7 and
// 12:12 run every search to the budget. Counters: the solver's CPU time (user and system, its
// worker included) per run, and whether the row came out as the committed table has it.
// Skipped while the bundle is not built.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildRun.h"

namespace fs = std::filesystem;

namespace {

const std::string BUNDLE = WUMPET_BUILT_BUNDLE;
const std::string MAPS = std::string(WUMPET_SOURCE_DIR) + "/data/maps";

// The line of `level` ("P:L,…") in the table of `dir`.
std::string tableRow(const std::string& dir, const std::string& level)
{
    std::ifstream table(dir + "/levelstats.csv");
    for (std::string line; std::getline(table, line);)
        if (line.rfind(level + ",", 0) == 0)
            return line;
    return {};
}

void BM_LevelStatsRow(benchmark::State& state)
{
    if (!fs::exists(BUNDLE + "/maps/hints.bin")) {
        state.SkipWithError(("no bundle in " + BUNDLE + ": build the target bundle").c_str());
        return;
    }
    const std::string level = std::to_string(state.range(0) / 100) + ":" + std::to_string(state.range(0) % 100);
    const std::string committed = tableRow(MAPS, level);
    char folder[] = "/tmp/wumpet-levelstats-XXXXXX";
    if (committed.empty() || !mkdtemp(folder)) {
        state.SkipWithError(("no row of " + level + " in the committed table, or no scratch folder").c_str());
        return;
    }
    const std::string copy = std::string(folder) + "/maps";
    std::error_code ec;
    fs::copy(MAPS, copy, fs::copy_options::recursive, ec);
    const std::vector<std::string> args = {WUMPET_LEVELSOLVER, "--data", BUNDLE, "--stats", copy,
                                           "--nodes", "400", "--jobs", "1", "--only", level};
    double cpuSeconds = 0;
    int failures = 0;
    bool asCommitted = true;
    for (auto _ : state) {
        ChildSetup setup;
        setup.quiet = true;
        const ChildRun run = runChild(args, setup);
        failures += !run.clean;
        cpuSeconds += run.cpuSeconds;
        asCommitted = asCommitted && tableRow(copy, level) == committed;
    }
    fs::remove_all(folder, ec);
    if (ec || failures)
        state.SkipWithError("the solver did not measure the level and exit cleanly");
    state.counters["solver_cpu_s"] = cpuSeconds / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["row_as_committed"] = asCommitted;
}
BENCHMARK(BM_LevelStatsRow)->Arg(302)->Arg(809)->Arg(1007)->Arg(1212)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
