#pragma once
// The `wumpet` program around the application: it reads the command line, makes the host (the
// window, or a headless surface), launches the application through its delegate and runs the
// frame loop at the frame-rate setting, each tick after the events that came since the last one.
// The loop sleeps until the next frame is due; with --fixed-dt and no window it runs the frames
// back to back. The run ends when the window is closed, on SIGTERM or SIGINT, when the game asks
// to end (with its exit status), or after --frames frames; the application is told that it
// terminates in every case.
#include <functional>

#include "graphics/app/ProgramRunner.h"

// The whole program: --help and --version, then runProgram, with signals handled and exceptions
// reported.
int programMain(int argc, const char* const* argv, const AppDelegateFactory& makeDelegate);
// --check-data: the delegate's data check on the bundle of --data, no window; 0 when it passes,
// 1 when not, 2 for a missing data folder.
int runDataCheck(const platform::ProgramOptions& options, const AppDelegateFactory& makeDelegate);
// --check-map: the delegate's check of the map files; 0 when all pass, else 1.
int runMapCheck(const platform::ProgramOptions& options, const AppDelegateFactory& makeDelegate);
// --check-solutions: the delegate's replay of every level's solution; 0 when all hold, else 1, 2
// for a missing data folder.
int runSolutionCheck(const platform::ProgramOptions& options, const AppDelegateFactory& makeDelegate);
// --crawl and --check-play: the delegate's walk of the screens or its bad play of every level; 0
// when nothing failed, else 1, 2 for a missing data folder.
int runPlayCheck(const platform::ProgramOptions& options, const AppDelegateFactory& makeDelegate);
int runProgram(const platform::ProgramOptions& options, const AppDelegateFactory& makeDelegate,
               const ProgramHooks& hooks = ProgramHooks());
// Runs body; an exception that comes out of it is reported on stderr with its type and message,
// and the result is then PROGRAM_EXIT_FAILED.
int runGuarded(const std::function<int()>& body);
