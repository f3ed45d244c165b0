// The run loop handed over to the game's checks: without one a check's level fails with a clear
// exit instead of a call through nothing.
#include <gtest/gtest.h>

#include "graphics/app/ProgramRunner.h"

namespace {

int ranWith = -1;

int recordingRunner(const platform::ProgramOptions& options, const AppDelegateFactory&, const ProgramHooks&)
{
    ranWith = options.frames;
    return 7;
}

TEST(ProgramRunner, ALevelRunGoesThroughTheHandedOverLoopAndFailsWithoutOne)
{
    platform::ProgramOptions o;
    o.frames = 12;
    setProgramRunner(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(PROGRAM_EXIT_FAILED, runProgramLoop(o, nullptr, ProgramHooks()));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("no program run loop"));

    setProgramRunner(recordingRunner);
    EXPECT_EQ(7, runProgramLoop(o, nullptr, ProgramHooks()));
    EXPECT_EQ(12, ranWith);
    setProgramRunner(nullptr);
}

} // namespace
