// The built program asked to end by a signal while it loads and plays the heaviest map the check
// accepts: it ends promptly, saving first.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/UserDefaults.h"
#include "resources/FixtureBundle.h"
#include "support/HeavyMaps.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Ending {
    bool ended = false;
    int status = 0;
    double seconds = 0; // from the last signal to the end
};

class TerminationProgram : public testing::Test {
protected:
    void SetUp() override
    {
        fixture::copyBundle(fixture::sharedBundle(), data.path());
        map = scratch.file("heavy.xml");
        testsupport::writeFile(map, testsupport::mapAtTheLimits("<hiddenElement x=\"{x}\" y=\"{y}\" path=\"RC20\" "
                                                                "moveSpeed=\"20\"/>"));
    }

    // Starts `wumpet --map` on the heavy map, headless, frames back to back until it is told to end;
    // sends `signals` from `after` seconds on, and waits up to ten seconds.
    Ending run(double after, const std::vector<int>& signals)
    {
        const std::string profile = scratch.file("profile");
        const std::string out = scratch.file("out.txt");
        std::vector<std::string> args = {WUMPET_PROGRAM, "--map",    map,    "--data", data.path(),
                                         "--profile",    profile,    "--headless", "--fixed-dt", "--no-draw"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        Ending ending;
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << argv[0];
            return ending;
        }
        // `after` counts from the program's own start: its profile folder appears once it runs, and a
        // loaded machine can take a while to get that far.
        const Clock::time_point started = Clock::now();
        while (!std::filesystem::exists(profile) && Clock::now() - started < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::duration<double>(after));
        Clock::time_point signalled = Clock::now();
        for (int signal : signals) {
            signalled = Clock::now();
            kill(child, signal);
        }
        const Clock::time_point deadline = signalled + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            if (waitpid(child, &ending.status, WNOHANG) == child) {
                ending.ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ending.seconds = std::chrono::duration<double>(Clock::now() - signalled).count();
        if (!ending.ended) {
            kill(child, SIGKILL);
            waitpid(child, &ending.status, 0);
        }
        said = testsupport::readFile(out);
        return ending;
    }

    testsupport::TempDir data;
    testsupport::TempDir scratch;
    std::string map;
    std::string said;
};

TEST_F(TerminationProgram, ASignalDuringTheHeaviestMapEndsTheProgramPromptlyAndSaves)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "Ctrl-C");
        std::filesystem::remove_all(scratch.file("profile"));
        const Ending ending = run(1.0, {signal});
        ASSERT_TRUE(ending.ended) << said;
        // About 0.2 s here; the margin is for a sanitizer build on a loaded machine (6 s seen). A
        // program that ignores the signal until its load is done takes minutes on a map past the
        // limits.
        EXPECT_LE(ending.seconds, 30.0);
        EXPECT_TRUE(WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 0) << ending.status << "\n" << said.substr(said.size() > 2000 ? said.size() - 2000 : 0);
        const std::string saved = scratch.file("profile/userdefaults.txt");
        EXPECT_EQ(0u, testsupport::readFile(saved).find("wumpet-defaults 2\n")) << "the save is missing or torn";
        testing::internal::CaptureStderr();
        platform::storage::UserDefaults again(saved);
        EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "the save reads as damaged";
    }
}

} // namespace
