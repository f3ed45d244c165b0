// The game's walks through itself, run on the bundle the build made: `--crawl` taps every button
// of every screen from a fresh save, `--check-play` plays every level badly. Each is a CTest test
// of its own (tests/CMakeLists.txt); their summary lines are the CI log's record of what they
// covered. Under the sanitizers the bad play takes a part of each level's variants, so that it
// stays within minutes there too.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace {

// The bundle the walks run on: the build's own, or the one the sanitizer build is pointed at.
const std::string kBundle = WUMPET_PLAYED_BUNDLE;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class PlayChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        struct stat info = {};
        binary = testsupport::builtProgram();
        if (stat(binary.c_str(), &info) != 0)
            GTEST_SKIP() << "the wumpet program is not built at " << binary;
        if (stat((kBundle + "/maps/hints.bin").c_str(), &info) != 0)
            GTEST_SKIP() << "no built bundle in " << kBundle << ": make it with `cmake --build build --target bundle`";
        // No age gate: a locale whose region does not ask for it.
        setenv("LANG", "C.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
    }
    void TearDown() override
    {
        for (const std::string& name : set)
            unsetenv(name.c_str());
    }
    void point(const std::string& variable, const std::string& value)
    {
        setenv(variable.c_str(), value.c_str(), 1);
        set.push_back(variable);
    }
    // What the program printed, with its exit code checked; what it said on stderr (each failure,
    // a sanitizer's report) is shown when it fails.
    std::string run(const std::string& args)
    {
        const testsupport::ProgramRun r = testsupport::runCommand(binary + " " + args);
        EXPECT_EQ(0, r.exit) << r.err << "\n" << r.out;
        return r.out;
    }
    // The summary line, echoed for the log.
    static std::string summary(const std::string& out, const std::string& start)
    {
        std::smatch found;
        if (!std::regex_search(out, found, std::regex("(^|\n)(" + start + "[^\n]*)")))
            return "";
        std::printf("%s\n", std::string(found[2]).c_str());
        return found[2];
    }

    std::string binary;
    testsupport::TempDir scratch;
    std::vector<std::string> set;
};

TEST_F(PlayChecks, TheCrawlWalksEveryScreenOfAFreshGameOffline)
{
    const std::string out = run("--crawl --data " + kBundle);
    const std::string line = summary(out, "crawled ");
    ASSERT_NE("", line) << out;
    // The screens a fresh game offline has: the menu, its exit question, the settings and each of
    // their views, achievements, leaderboards, cartoons, the first level, its pause menu, its
    // result panel, the level select's row and grid.
    for (const char* screen : {"menu/view:title", "menu/popup:exit_confirm_popup", "settings/view:settings",
                               "settings/view:language", "settings/view:credits", "settings/view:progress",
                               "settings/view:reset", "settings/view:cloud", "settings/popup:achievements",
                               "settings/popup:leaderboards", "cartoons/view:cartoons", "game/view:game",
                               "game/popup:pause", "levelselect/view:boxes", "levelselect/view:levels"})
        EXPECT_NE(std::string::npos, out.find("crawl: " + std::string(screen))) << screen << "\n" << out;
}

TEST_F(PlayChecks, EveryLevelIsPlayedBadlyAndEndsWonLostOrPlayable)
{
    const std::string out = run("--check-play --data " + kBundle + " --jobs 2" + (kSanitized ? " --sample" : ""));
    const std::string line = summary(out, "bad play: ");
    ASSERT_NE("", line) << out;
    EXPECT_EQ(0u, line.find("bad play: 185 levels, ")) << line;
    EXPECT_NE(std::string::npos, line.find("; 0 failures")) << out;
}

} // namespace
