// Reading the recorded solutions when the game screen is made: the bundle's "maps/hints.bin" (185
// levels) read and every level processed into its replay events. It runs once per game screen
// during the cold start, so it should stay a small share of the start's 300 ms.
// BM_ReadHints/0 reads the built bundle's file (the packs recorded so far); BM_ReadHints/1 reads
// 185 levels made here, each longer than a played solution (10 to 30 swipes and taps, about 170
// samples a level), for the whole game's file. BM_ProcessLevel processes the longest level of
// that made set alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/storage/AtomicFile.h"
#include "play/HintsFile.h"

namespace {

HintMap madeSolutions()
{
    HintMap hints;
    for (unsigned pack = 0; pack < 12; ++pack)
        for (unsigned level = 0; level < (pack == 11 ? 20u : 15u) && hints.size() < 185; ++level) {
            LevelHint& hint = hints[{pack, level}];
            float t = 1.0f;
            const int events = 10 + static_cast<int>((pack * 7 + level) % 20);
            for (int e = 0; e < events; ++e) {
                const int samples = e % 3 == 0 ? 2 : 12;
                for (int s = 0; s < samples; ++s) {
                    const int kind = s == 0 ? 0 : s == samples - 1 ? 2 : 1;
                    hint.addTouch(t, kind, 40.0f + 15 * s, 100.0f + 7 * e, 0);
                    t += 1.0f / 60;
                }
                t += 0.8f;
            }
        }
    return hints;
}

std::vector<unsigned char> fileBytes(bool made)
{
    std::string bytes;
    if (!made && platform::storage::readWholeFile(std::string(WUMPET_BUILT_BUNDLE) + "/maps/hints.bin", bytes))
        return std::vector<unsigned char>(bytes.begin(), bytes.end());
    return HintsFile::write(madeSolutions());
}

void BM_ReadHints(benchmark::State& state)
{
    const std::vector<unsigned char> bytes = fileBytes(state.range(0) != 0);
    size_t levels = 0;
    for (auto _ : state) {
        HintMap hints;
        HintsFile::read(bytes.data(), bytes.size(), hints, "hints.bin");
        levels = hints.size();
        benchmark::DoNotOptimize(hints);
        // The game keeps the map for the screen's life: freeing it is no part of the start.
        state.PauseTiming();
        hints.clear();
        state.ResumeTiming();
    }
    state.counters["levels"] = static_cast<double>(levels);
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadHints)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ProcessLevel(benchmark::State& state)
{
    HintMap hints;
    const std::vector<unsigned char> bytes = fileBytes(true);
    HintsFile::read(bytes.data(), bytes.size(), hints, "hints.bin");
    LevelHint longest;
    size_t samples = 0;
    for (const auto& entry : hints) {
        size_t n = 0;
        for (const auto& group : entry.second.touches)
            n += group.second.size();
        if (n > samples) {
            samples = n;
            longest = entry.second;
        }
    }
    for (auto _ : state) {
        longest.processed = false;
        longest.process();
        benchmark::DoNotOptimize(longest.replayEvents);
    }
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_ProcessLevel)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
