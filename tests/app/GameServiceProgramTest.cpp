// The built program and the local game service: the achievements and leaderboards popups over
// the menu, and a level's rope cuts reaching the save and gameservice.txt.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <string>
#include <vector>

#include "resources/FixtureBundle.h"
#include "support/BundleProgramTest.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace {

// Runs the program as a child process and judges it by its output and by the files it leaves in
// the profile. Each test has its own profile, which its launches share.
class GameServiceProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        binary = testsupport::builtProgram();
        struct stat info = {};
        if (stat(binary.c_str(), &info) != 0)
            GTEST_SKIP() << "the wumpet program is not built at " << binary;
    }
    // The caller's arguments follow the common ones. A non-zero exit is recorded as a failure but
    // does not stop the test, so the output still comes back for the caller's messages.
    std::string run(const std::string& data, std::vector<std::string> args)
    {
        std::vector<std::string> all = {"--data", data, "--profile", profile.path(), "--headless", "--fixed-dt",
                                        "--no-draw"};
        all.insert(all.end(), args.begin(), args.end());
        const std::string out = scratch.file("out.txt");
        EXPECT_EQ(0, testsupport::finishProgram(testsupport::startProgram(binary, std::move(all), out)));
        return testsupport::readFile(out);
    }

    std::string binary;
    testsupport::TempDir profile;
    testsupport::TempDir scratch;
};

TEST_F(GameServiceProgram, ShowPressesTheSettingsGameServiceButtons)
{
    testsupport::TempDir bundle;
    fixture::copyBundle(fixture::sharedBundle(), bundle.path());
    for (const char* name : {"achievements", "leaderboards"}) {
        // The pattern lets a view line stand after either screen line, but the popup must follow
        // the settings directly and offer a single tap point with id 0, as in "popup achievements
        // 0@160,300".
        const std::string out = run(bundle.path(), {"--trace", "--frames", std::to_string(testsupport::STARTUP_FRAMES + 60), "--show", name});
        // The settings open and their game-service button is pressed.
        EXPECT_TRUE(std::regex_search(out, std::regex(std::string("screen menu\n(view title[^\n]*\n)?screen settings\n"
                                                                  "(view settings[^\n]*\n)?popup ") +
                                                      name + " 0@[0-9]+,[0-9]+\n")))
            << out;
    }
    EXPECT_NE("", testsupport::readFile(profile.file("gameservice.txt"))) << "the sign-in reported every pack";
}

TEST_F(GameServiceProgram, ALevelsCutsReachTheSaveAndTheService)
{
    const std::string built = WUMPET_BUILT_BUNDLE;
    const std::string feed = std::string(WUMPET_SOURCE_DIR) + "/data/maps/feeds/0_01.txt";
    // Either file missing from the built bundle skips the test, since the level is played from
    // that bundle and not from the fixture one.
    struct stat info = {};
    if (stat((built + "/maps/sortedlist.xml").c_str(), &info) != 0 || stat((built + "/strings.xml").c_str(), &info) != 0)
        GTEST_SKIP() << "no built bundle in " << built << ": make it with `cmake --build <build> --target bundle`";
    // The recorded touches play the level. The win is asserted first, because the achievement
    // checks below mean little if the replay went astray.
    const std::string out = run(built, {"--level", "1:1", "--touches", feed, "--frames", "400"});
    ASSERT_TRUE(std::regex_search(out, std::regex("level 1:1 won stars"))) << out;
    // The id goes into two patterns, so its dots are escaped there: "grp.com" becomes "grp\.com"
    // and matches only real dots. Both patterns expect a value starting with "0.", progress short
    // of the whole.
    const std::string id = "grp.com.korvo.wumpet.acRopesCut500";
    EXPECT_TRUE(std::regex_search(testsupport::readFile(profile.file("userdefaults.txt")),
                                  std::regex("PREFS_ACHIEVEMENT__" + std::regex_replace(id, std::regex("\\."), "\\.") +
                                             " 0\\.[0-9]+")))
        << testsupport::readFile(profile.file("userdefaults.txt"));
    // The leading newline ties the "a" entry to the start of a line, after at least one earlier
    // line; a tab parts the id from its value.
    EXPECT_TRUE(std::regex_search(testsupport::readFile(profile.file("gameservice.txt")),
                                  std::regex("\na " + std::regex_replace(id, std::regex("\\."), "\\.") + "\t0\\.")))
        << testsupport::readFile(profile.file("gameservice.txt"));
}

} // namespace
