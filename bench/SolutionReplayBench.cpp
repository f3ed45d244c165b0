// BM_ReplayAllSolutions: every level of the built bundle replayed from "maps/hints.bin" through the
// game screen without drawing, as `wumpet --check-solutions` does, in one process. The launch and
// the pack loading of each level run are outside the timed part; the frames from the first to the
// decision are inside; the save at the application's end is not. Counters: realtime_ratio (frames × 1/60 s over their wall time),
// step_us (the mean wall time of a frame) and first_frame_share (the part of the timed wall time spent
// in each level's first frame, where the launch's leftovers are paid). With WUMPET_PERF_CTL naming
// the control fifo of `perf record --control fifo:CTL,ACK -D -1` and WUMPET_PERF_ACK its answer
// fifo, only the timed part is recorded.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "graphics/app/Application.h"
#include "app/Program.h"
#include "screens/MainAppDelegate.h"

#include "BundleLevels.h"

namespace {

using Clock = std::chrono::steady_clock;

// perf's control fifo, when a profile of the timed part alone is wanted.
class PerfControl {
public:
    PerfControl()
    {
        const char* ctl = std::getenv("WUMPET_PERF_CTL");
        const char* ack = std::getenv("WUMPET_PERF_ACK");
        if (ctl && ack) {
            fifo_ = std::fopen(ctl, "w");
            ack_ = std::fopen(ack, "r");
        }
    }
    ~PerfControl()
    {
        if (fifo_)
            std::fclose(fifo_);
        if (ack_)
            std::fclose(ack_);
    }
    void say(const char* command)
    {
        if (fifo_ && ack_) {
            std::fputs(command, fifo_);
            std::fflush(fifo_);
            // Recording starts and stops when perf says so, not some time later.
            char line[16];
            if (!std::fgets(line, sizeof line, ack_)) {
                std::fclose(ack_);
                ack_ = nullptr;
            }
        }
    }

private:
    FILE* fifo_ = nullptr;
    FILE* ack_ = nullptr;
};

void BM_ReplayAllSolutions(benchmark::State& state)
{
    const std::vector<std::pair<int, int>> levels = benchsupport::bundleLevels();
    if (levels.empty()) {
        state.SkipWithError("the built bundle has no levels");
        return;
    }
    setProgramRunner(runProgram);
    const std::unique_ptr<testsupport::TempDir> profile = benchsupport::scratchProfile();
    if (!profile) {
        state.SkipWithError("no temporary profile folder");
        return;
    }
    long frames = 0;
    double seconds = 0;
    double firstSeconds = 0;
    PerfControl perf;
    for (auto _ : state) {
        for (const auto& [pack, level] : levels) {
            state.PauseTiming();
            platform::ProgramOptions o = benchsupport::solutionRun(pack, level, profile->path());
            o.noDraw = o.checkSolutions = true;
            Clock::time_point first;
            ProgramHooks hooks;
            hooks.beforeFrame = [&](AppDelegate&, int frame) {
                if (frame == 0) {
                    perf.say("enable\n");
                    state.ResumeTiming();
                    first = Clock::now();
                } else if (frame == 1) {
                    firstSeconds += std::chrono::duration<double>(Clock::now() - first).count();
                }
                frames++;
            };
            hooks.afterFrames = [&](AppDelegate&) {
                seconds += std::chrono::duration<double>(Clock::now() - first).count();
                state.PauseTiming();
                perf.say("disable\n");
            };
            hooks.beforeExit = [&](AppDelegate& delegate) {
                if (delegate.getApplication())
                    delegate.getApplication()->finalRelease();
            };
            MainAppDelegate::runSilently(o, hooks);
            state.ResumeTiming();
        }
    }
    state.counters["levels"] = double(levels.size());
    state.counters["realtime_ratio"] = seconds > 0 ? double(frames) / 60.0 / seconds : 0;
    state.counters["step_us"] = frames > 0 ? seconds / double(frames) * 1e6 : 0;
    state.counters["first_frame_share"] = seconds > 0 ? firstSeconds / seconds : 0;
}

BENCHMARK(BM_ReplayAllSolutions)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
