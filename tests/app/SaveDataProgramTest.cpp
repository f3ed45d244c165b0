// The built program keeps a level's result the moment it is decided: a level won by a swipe is in
// the profile's save while the process still runs, survives `kill -9` at any moment, and a
// hand-edited stock reads 0 at the next start. Over the fixture bundle with one small map.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "framework/native/DateTime.h"
#include "platform/storage/UserDefaults.h"
#include "resources/FixtureBundle.h"
#include "support/BundleProgramTest.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace {

// Across the rope. Level 2 of a pack, whose creature waits from the first frame: on level 1 its
// appearance keeps the candy from being decided in a headless run.
const char* const CUT = "200 down 300 140\n201 move 600 140\n202 up 600 140\n";

class SaveDataProgram : public testsupport::BundleProgramTest {
protected:
    static void SetUpTestSuite()
    {
        BundleProgramTest::SetUpTestSuite();
        addRopePack();
        testsupport::writeFile(bundle->file("cut.txt"), CUT);
    }

    // Starts the program on the bundle and the profile; its stdout goes to `out` when given.
    pid_t start(std::vector<std::string> args, const std::string& out = "/dev/null")
    {
        std::vector<std::string> all = {"--data",     bundle->path(), "--profile", profile.path(),
                                        "--headless", "--fixed-dt",   "--no-draw"};
        all.insert(all.end(), args.begin(), args.end());
        return testsupport::startProgram(binary, std::move(all), out);
    }
    int finish(pid_t pid) { return testsupport::finishProgram(pid); }
    // Runs to the end and gives stdout.
    std::string run(std::vector<std::string> args)
    {
        const std::string out = scratch.file("out.txt");
        EXPECT_EQ(0, finish(start(args, out)));
        return testsupport::readFile(out);
    }
    std::string save() const { return testsupport::readFile(profile.file("userdefaults.txt")); }
    static std::vector<std::string> level(const char* which) { return {"--level", which, "--touches", bundle->file("cut.txt")}; }

    testsupport::TempDir profile;
    testsupport::TempDir scratch;
};

bool has(const std::string& text, const std::string& line)
{
    return text.find("\n" + line + "\n") != std::string::npos;
}

TEST_F(SaveDataProgram, AWonLevelIsOnTheDiskWhileTheProgramStillRuns)
{
    // The score the scene decides, from a run to its end.
    std::vector<std::string> args = level("1:2");
    args.insert(args.end(), {"--frames", "900"});
    const std::string out = run(args);
    std::smatch won;
    ASSERT_TRUE(std::regex_search(out, won, std::regex("level 1:2 won stars 1 score ([0-9]+)"))) << out;
    const std::string score = won[1];

    std::filesystem::remove_all(profile.path());
    std::filesystem::create_directories(profile.path());
    args = level("1:2");
    args.insert(args.end(), {"--frames", "100000"});
    const pid_t pid = start(args);
    std::string text;
    for (int i = 0; i < 1500 && !has(text, "i PREFS_STATUS__0_1 2"); i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        text = save();
    }
    kill(pid, SIGKILL);
    finish(pid);
    EXPECT_TRUE(has(text, "i PREFS_STATUS__0_1 2")) << text;
    EXPECT_TRUE(has(text, "i PREFS_STARS__0_1 2"));
    EXPECT_TRUE(has(text, "i PREFS_SCORES__0_1 " + score));
    EXPECT_TRUE(has(text, "i PREFS_STATUS__0_2 1")) << "the next level opens";
    EXPECT_TRUE(has(text, "i PREFS_LAST_PLAYED_LEVEL 1"));
    EXPECT_TRUE(std::regex_search(text, std::regex("\ns SCORES_HASH [0-9a-f]{32}\n")));
    EXPECT_TRUE(std::regex_search(text, std::regex("\nend [0-9]+\n$")));
}

TEST_F(SaveDataProgram, TheWinThatReachesAPacksStarsOpensThatPack)
{
    run({"--frames", "3"});
    {
        // 14 stars already: four levels with 3, one with 2.
        platform::storage::UserDefaults file(profile.file("userdefaults.txt"));
        for (int level = 5; level < 10; level++) {
            file.setInteger("PREFS_STATUS__0_" + std::to_string(level), 2);
            file.setInteger("PREFS_STARS__0_" + std::to_string(level), level < 9 ? 8 : 4);
        }
        ASSERT_TRUE(file.synchronize());
    }
    std::vector<std::string> args = level("1:2");
    args.insert(args.end(), {"--frames", "900"});
    ASSERT_NE(std::string::npos, run(args).find("won stars 1"));
    const std::string text = save();
    EXPECT_TRUE(has(text, "i PREFS_PACK_STATUS__1 2")) << "unlocked, still to be shown\n" << text;
    EXPECT_TRUE(has(text, "i PREFS_STATUS__1_0 1"));
    EXPECT_TRUE(has(text, "i PREFS_PACK_STATUS__2 0"));
}

TEST_F(SaveDataProgram, AMapFromAnywhereRecordsNothing)
{
    const std::string out = run({"--map", bundle->file("maps/0_02.xml"), "--touches", bundle->file("cut.txt"),
                                 "--frames", "900"});
    ASSERT_NE(std::string::npos, out.find("level " + bundle->file("maps/0_02.xml"))) << out;
    const std::string text = save();
    for (const char* line : {"i PREFS_STATUS__0_0 1", "i PREFS_STARS__0_0 0", "i PREFS_SCORES__0_0 0",
                             "i PREFS_STATUS__0_1 0", "i PREFS_STARS__0_1 0", "i PREFS_SCORES__0_1 0",
                             "i PREFS_LAST_PLAYED_LEVEL 0"})
        EXPECT_TRUE(has(text, line)) << line << " in\n" << text;
}

TEST_F(SaveDataProgram, TheFirstLaunchIsTracedOnceAndRecordedForItsClient)
{
    const std::string first = run({"--trace", "--frames", "3"});
    EXPECT_NE(std::string::npos, first.find("event LAUNCH_FIRST_TIME")) << first;
    // The first launch's week is the cohort.
    std::smatch cohort;
    const std::string firstSave = save();
    ASSERT_TRUE(std::regex_search(firstSave, cohort, std::regex("\ni PREFS_COHORT_ID ([0-9]+)\n"))) << firstSave;
    // Weeks since the game's epoch (31 December 2012): a run across midnight of a week's end may
    // see the next one.
    const int week = YNative::DateTime::numberOfWeekAt(static_cast<double>(std::time(nullptr)));
    EXPECT_GE(std::stoi(cohort[1]), week - 1);
    EXPECT_LE(std::stoi(cohort[1]), week);
    EXPECT_TRUE(has(firstSave, "i PREFS_COHORT_ID_VALID 1"));
    const std::string second = run({"--trace", "--frames", "3"});
    EXPECT_EQ(std::string::npos, second.find("event LAUNCH_FIRST_TIME")) << second;

    const std::string recorded = testsupport::readFile(profile.file("Caches/analytics.jsonl"));
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = recorded.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(recorded.substr(start, end - start));
    int firstLaunch = 0;
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_match(line, std::regex("\\{\"t\":[0-9]+,\"client\":[12],\"event\":\"[A-Z_]+\",\"params\":\\{.*\\}\\}")))
            << line;
        if (line.find("\"event\":\"LAUNCH_FIRST_TIME\"") != std::string::npos) {
            firstLaunch++;
            EXPECT_NE(std::string::npos, line.find("\"client\":2"));
            EXPECT_NE(std::string::npos, line.find("\"app\":")) << "the second client's super-properties";
        }
    }
    EXPECT_EQ(1, firstLaunch) << recorded;
}

TEST_F(SaveDataProgram, AnEditedStockReadsZeroAtTheNextStartAndIsSaved)
{
    run({"--frames", std::to_string(testsupport::STARTUP_FRAMES + 3)});
    std::string text = save();
    // The first run's gift, given on the menu of two superpowers.
    const std::string line = "i PREFS_SUPERPOWERS_COUNT 2\n";
    const size_t at = text.find(line);
    ASSERT_NE(std::string::npos, at) << text;
    text.replace(at, line.size(), "i PREFS_SUPERPOWERS_COUNT 99\n");
    ASSERT_TRUE(testsupport::writeFile(profile.file("userdefaults.txt"), text));
    run({"--frames", std::to_string(testsupport::STARTUP_FRAMES + 3)});
    EXPECT_TRUE(has(save(), "i PREFS_SUPERPOWERS_COUNT 0"));
}

TEST_F(SaveDataProgram, KillingTheProgramAtAnyMomentNeverDamagesTheSaveNorLosesAWin)
{
    // The run's seed picks the moments, so a failure can be run again.
    const int seed = ::testing::UnitTest::GetInstance()->random_seed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(static_cast<unsigned>(seed));
    std::uniform_int_distribution<int> moment(0, 1500);
    std::vector<std::string> args = level("1:2");
    args.insert(args.end(), {"--frames", "100000"});
    bool won = false;
    for (int i = 0; i < 15; i++) {
        const int ms = moment(random);
        SCOPED_TRACE("killed after " + std::to_string(ms) + " ms");
        const pid_t pid = start(args);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        kill(pid, SIGKILL);
        finish(pid);
        const std::string text = save();
        if (text.empty())
            continue; // killed before the first save
        testing::internal::CaptureStderr();
        platform::storage::UserDefaults read(profile.file("userdefaults.txt"));
        EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "the save parses whole";
        struct stat info = {};
        EXPECT_NE(0, stat(profile.file("userdefaults.txt.bad").c_str(), &info));
        if (won) {
            EXPECT_EQ(2, read.integerForKey("PREFS_STATUS__0_1")) << "a recorded win was lost";
        }
        won = won || read.integerForKey("PREFS_STATUS__0_1") == 2;
    }
}

} // namespace
