#include "graphics/app/ProgramRunner.h"

#include <atomic>
#include <cstdio>

namespace {

// Set once before any level runs and only read afterwards, from any thread that plays a level.
std::atomic<ProgramRunner> runner{nullptr};

} // namespace

void setProgramRunner(ProgramRunner r)
{
    runner.store(r);
}

int runProgramLoop(const platform::ProgramOptions& options, const AppDelegateFactory& makeDelegate,
                   const ProgramHooks& hooks)
{
    const ProgramRunner r = runner.load();
    if (!r) {
        std::fprintf(stderr, "wumpet: no program run loop to play the level in\n");
        return PROGRAM_EXIT_FAILED;
    }
    return r(options, makeDelegate, hooks);
}
