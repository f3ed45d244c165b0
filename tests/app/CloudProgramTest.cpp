// The built program on the menu side and the cloud folder: a normal launch reaches the menu,
// and --cloud switches cloud saving for the profile. Over the fixture bundle.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "resources/FixtureBundle.h"
#include "support/BundleProgramTest.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace {

class CloudProgram : public testsupport::BundleProgramTest {
protected:
    static void SetUpTestSuite()
    {
        BundleProgramTest::SetUpTestSuite();
        addRopePack();
    }

    // Runs the program on the bundle and `profile` to its end; gives stdout. Taps need drawn
    // frames: a button's touch zone is where it was last drawn.
    std::string run(const testsupport::TempDir& profile, std::vector<std::string> args, bool draw = false)
    {
        std::vector<std::string> all = {"--data", bundle->path(), "--profile", profile.path(), "--headless",
                                        "--fixed-dt"};
        if (!draw)
            all.push_back("--no-draw");
        all.insert(all.end(), args.begin(), args.end());
        const std::string out = scratch.file("out.txt");
        EXPECT_EQ(0, testsupport::finishProgram(testsupport::startProgram(binary, std::move(all), out)));
        return testsupport::readFile(out);
    }
    static std::string save(const testsupport::TempDir& profile)
    {
        return testsupport::readFile(profile.file("userdefaults.txt"));
    }
    static bool has(const std::string& text, const std::string& line)
    {
        return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
    }

    testsupport::TempDir profileA;
    testsupport::TempDir scratch;
};

TEST_F(CloudProgram, ANormalLaunchHandsOverToTheMenu)
{
    const std::string out = run(profileA, {"--trace", "--frames", std::to_string(testsupport::STARTUP_FRAMES + 5)});
    EXPECT_TRUE(has(out, "screen menu")) << out;

    const std::string level = run(profileA, {"--trace", "--frames", "5", "--level", "1:1"});
    EXPECT_FALSE(has(level, "screen menu")) << "a level run never goes to the menu side:\n" << level;
}

TEST_F(CloudProgram, TheCloudSwitchIsKeptInTheSave)
{
    run(profileA, {"--frames", "2", "--cloud", "on"});
    EXPECT_TRUE(has(save(profileA), "b PREFS_CLOUD_STORAGE_ON 1")) << save(profileA);
    run(profileA, {"--frames", "2", "--cloud", "off"});
    EXPECT_TRUE(has(save(profileA), "b PREFS_CLOUD_STORAGE_ON 0")) << save(profileA);
}

// Over the bundle the build made: the popup's buttons need their art to be tapped. Profile A wins
// level 1:1 with its solver feed; profile B is a second device on the same cloud folder.
TEST_F(CloudProgram, TwoProfilesOnOneCloudFolderActAsTwoDevices)
{
    const std::string built = WUMPET_BUILT_BUNDLE;
    const std::string feed = std::string(WUMPET_SOURCE_DIR) + "/data/maps/feeds/0_01.txt";
    struct stat info = {};
    if (stat((built + "/maps/sortedlist.xml").c_str(), &info) != 0 || stat((built + "/strings.xml").c_str(), &info) != 0)
        GTEST_SKIP() << "no built bundle in " << built << ": make it with `cmake --build <build> --target bundle`";
    testsupport::TempDir cloud;
    testsupport::TempDir profileB;
    setenv("WUMPET_CLOUD_DIR", cloud.path().c_str(), 1);
    auto play = [&](const testsupport::TempDir& profile, std::vector<std::string> args, bool draw) {
        std::vector<std::string> all = {"--data", built, "--profile", profile.path(), "--headless", "--fixed-dt"};
        if (!draw)
            all.push_back("--no-draw");
        all.insert(all.end(), args.begin(), args.end());
        const std::string out = scratch.file("out.txt");
        EXPECT_EQ(0, testsupport::finishProgram(testsupport::startProgram(binary, std::move(all), out)));
        return testsupport::readFile(out);
    };

    // A wins a level with cloud saving on: the cloud holds it.
    const std::string a = play(profileA, {"--cloud", "on", "--level", "1:1", "--touches", feed, "--frames", "400"}, false);
    ASSERT_TRUE(std::regex_search(a, std::regex("level 1:1 won stars"))) << a;
    ASSERT_TRUE(has(testsupport::readFile(cloud.file("GAME_PROGRESS")), "i PREFS_STATUS__0_0 2"));

    const int start = testsupport::BUILT_STARTUP_FRAMES;
    // B, a new device, finds progress in the cloud and is offered to switch cloud saving on.
    const std::string first = play(profileB, {"--trace", "--frames", std::to_string(start + 90)}, false);
    EXPECT_TRUE(has(first, "screen menu")) << first;
    std::smatch offer;
    ASSERT_TRUE(std::regex_search(first, offer,
                                  std::regex("\npopup cloudPopup 1@([0-9]+),([0-9]+) 2@[0-9]+,[0-9]+ 0@[0-9]+,[0-9]+\n")))
        << first;
    EXPECT_FALSE(has(save(profileB), "i PREFS_STATUS__0_0 2")) << "nothing taken before the answer";

    // B again: a tap on button 1 switches it on and brings the level in.
    const std::string tap = std::to_string(start + 80) + " down " + offer[1].str() + " " + offer[2].str() + "\n" +
                            std::to_string(start + 81) + " up " + offer[1].str() + " " + offer[2].str() + "\n";
    testsupport::writeFile(scratch.file("tap.txt"), tap);
    const std::string second = play(profileB, {"--trace", "--frames", std::to_string(start + 140), "--touches", scratch.file("tap.txt")}, true);
    EXPECT_TRUE(has(second, "popup cloudPopup closed")) << second;
    const std::string saved = save(profileB);
    EXPECT_TRUE(has(saved, "i PREFS_STATUS__0_0 2")) << saved;
    EXPECT_TRUE(has(saved, "i PREFS_STATUS__0_1 1")) << "the next level opens";
    EXPECT_TRUE(has(saved, "b PREFS_CLOUD_STORAGE_ON 1"));
    EXPECT_TRUE(has(saved, "b PREFS_CLOUD_NOTIFICATION_SHOWED 1"));
    unsetenv("WUMPET_CLOUD_DIR");
}

} // namespace
