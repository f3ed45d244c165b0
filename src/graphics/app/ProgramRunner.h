#pragma once
// What the game's own checks need of the program's run loop (src/app) to play levels in this
// process: its exit codes, its hooks and the loop itself, which the program hands over before it
// starts a check (tools and benchmarks that play levels hand it over too).
#include <functional>
#include <memory>

#include "graphics/app/AppDelegate.h"
#include "platform/host/CommandLine.h"

enum ProgramExit {
    PROGRAM_EXIT_OK = 0,
    PROGRAM_EXIT_FAILED = 1, // no window or GL context, the screenshot could not be written, a fatal exception
    PROGRAM_EXIT_USAGE = 2,  // a bad flag, an unreadable touch script, a missing folder
};

using AppDelegateFactory = std::function<std::unique_ptr<AppDelegate>()>;

struct ProgramHooks {
    // Before the events of each frame are handled; frames count from 0 (tests push window
    // events here).
    std::function<void(AppDelegate& delegate, int frame)> beforeFrame;
    // Once the frames have ended, before the screenshot and the application's end (benchmarks
    // stop their clocks here).
    std::function<void(AppDelegate& delegate)> afterFrames;
    // After the last frame, while the screen still exists (tests release the application here).
    std::function<void(AppDelegate& delegate)> beforeExit;
};

using ProgramRunner = int (*)(const platform::ProgramOptions& options, const AppDelegateFactory& makeDelegate,
                              const ProgramHooks& hooks);

void setProgramRunner(ProgramRunner runner);
// The run loop handed over; PROGRAM_EXIT_FAILED, said on stderr, when none was.
int runProgramLoop(const platform::ProgramOptions& options, const AppDelegateFactory& makeDelegate,
                   const ProgramHooks& hooks);
