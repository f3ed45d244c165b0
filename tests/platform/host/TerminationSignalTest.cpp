// SIGTERM and SIGINT: the first raises the flag and the program goes on to save and end; the
// second ends it at once. Each case runs in a child process, whose handlers it changes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "platform/host/TerminationSignal.h"

namespace {

// The child's exit: 10 + how many of `signals` it saw through before its own end, or the
// signal that ended it (as a negative number).
int runChild(const std::vector<int>& signals)
{
    const pid_t child = fork();
    if (child == 0) {
        platform::setTerminationRequested(false);
        platform::installTerminationHandlers();
        int survived = 0;
        for (int signal : signals) {
            raise(signal);
            if (!platform::terminationRequested())
                _exit(1);
            survived++;
        }
        _exit(10 + survived);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return -WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 0;
}

TEST(TerminationSignal, TheFirstSignalRaisesTheFlagTheSecondEndsTheProgramAtOnce)
{
    struct Case {
        const char* what;
        std::vector<int> signals;
        int expected;
    };
    const Case cases[] = {
        {"SIGTERM once", {SIGTERM}, 11},
        {"Ctrl-C once", {SIGINT}, 11},
        {"SIGTERM twice", {SIGTERM, SIGTERM}, -SIGTERM},
        {"Ctrl-C twice", {SIGINT, SIGINT}, -SIGINT},
        {"SIGTERM, then Ctrl-C", {SIGTERM, SIGINT}, -SIGINT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, runChild(c.signals)) << c.what;
}

} // namespace

namespace {

TEST(TerminationSignal, TheGamesOwnExitRaisesTheFlagWithItsStatusAndLoweringForgetsIt)
{
    platform::setTerminationRequested(false);
    EXPECT_EQ(0, platform::requestedExitStatus());
    platform::requestExit(1);
    EXPECT_TRUE(platform::terminationRequested());
    EXPECT_EQ(1, platform::requestedExitStatus());
    platform::setTerminationRequested(false);
    EXPECT_FALSE(platform::terminationRequested());
    EXPECT_EQ(0, platform::requestedExitStatus()) << "a later run would end with the old status";
}

} // namespace
