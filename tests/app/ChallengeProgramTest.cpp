// The command line's stand-in for the rewards network: --challenge offers a challenge at start-up,
// which is stored and restored by the next launch; a bad offer is a usage error; --show challenge
// opens its status over the menu, whose cancel button removes it from the save.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "resources/FixtureBundle.h"
#include "support/BundleProgramTest.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace {

class ChallengeProgram : public testsupport::BundleProgramTest {
protected:
    testsupport::ProgramRun run(const std::string& extra)
    {
        return testsupport::runCommand(binary + " --data " + bundle->path() + " --profile " + profile.path() +
                                       " --headless --fixed-dt --no-draw --trace --frames 5 " + extra);
    }
    std::string save() const { return testsupport::readFile(profile.file("userdefaults.txt")); }

    testsupport::TempDir profile;
};

TEST_F(ChallengeProgram, AnOfferIsStoredAndRestoredAtTheNextStart)
{
    testsupport::ProgramRun first = run("--challenge Walkthrough_INPACK_ANYSTARS_TIME_Challenge:2099-12-31");
    ASSERT_EQ(0, first.exit) << first.err;
    // Nothing was stored before: the network is asked for a challenge.
    EXPECT_NE(std::string::npos, first.out.find("rewards challenge value=0 show=0\n")) << first.out;
    EXPECT_NE(std::string::npos, save().find("\ni CURRENT_CHALLENGE 5\n")) << save();
    EXPECT_NE(std::string::npos, save().find("\ni CURRENT_CHALLENGE_YEAR 2099\n"));

    testsupport::ProgramRun second = run("");
    ASSERT_EQ(0, second.exit) << second.err;
    // A challenge is active and undecided: the network is not asked again.
    EXPECT_EQ(std::string::npos, second.out.find("rewards ")) << second.out;
    EXPECT_NE(std::string::npos, save().find("\ni CURRENT_CHALLENGE 5\n"));
}

// Over the bundle the build made, drawn: the popup's buttons need their art to be tapped.
TEST_F(ChallengeProgram, TheStatusOverTheMenuCancelsTheChallenge)
{
    const std::string built = WUMPET_BUILT_BUNDLE;
    struct stat info = {};
    if (stat((built + "/strings.xml").c_str(), &info) != 0)
        GTEST_SKIP() << "no built bundle in " << built << ": make it with `cmake --build <build> --target bundle`";
    const std::string common =
        binary + " --data " + built + " --profile " + profile.path() + " --headless --fixed-dt --trace ";
    // Frames counted from the menu's arrival.
    auto frames = [](int after) {
        return "--frames " + std::to_string(testsupport::BUILT_STARTUP_FRAMES + after) + " ";
    };
    const std::string offer = "--challenge Walkthrough_INPACK_ANYSTARS_TIME_Challenge:2099-12-31";
    ASSERT_EQ(0, testsupport::runCommand(common + frames(5) + offer).exit);
    ASSERT_NE(std::string::npos, save().find("\ni CURRENT_CHALLENGE 5\n")) << save();

    testsupport::ProgramRun shown = testsupport::runCommand(common + frames(60) + "--show challenge");
    ASSERT_EQ(0, shown.exit) << shown.err;
    std::smatch cancel;
    ASSERT_TRUE(std::regex_search(shown.out, cancel,
                                  std::regex("\npopup ChallengeStatusPopup 3@[0-9]+,[0-9]+ 2@([0-9]+),([0-9]+)")))
        << shown.out;
    EXPECT_NE(std::string::npos, save().find("\ni CURRENT_CHALLENGE 5\n")) << "showing changes nothing";

    const std::string feed = profile.file("cancel.txt");
    const std::string point = std::string(cancel[1]) + " " + std::string(cancel[2]);
    const int tap = testsupport::BUILT_STARTUP_FRAMES + 50;
    std::ofstream(feed) << tap << " down " << point << "\n" << tap + 1 << " up " << point << "\n";
    testsupport::ProgramRun tapped =
        testsupport::runCommand(common + frames(100) + "--show challenge --touches " + feed);
    ASSERT_EQ(0, tapped.exit) << tapped.err;
    EXPECT_NE(std::string::npos, tapped.out.find("popup ChallengeStatusPopup closed\n")) << tapped.out;
    EXPECT_EQ(std::string::npos, save().find("CURRENT_CHALLENGE")) << save();

    // None active: nothing opens.
    testsupport::ProgramRun none = testsupport::runCommand(common + frames(60) + "--show challenge");
    EXPECT_EQ(std::string::npos, none.out.find("ChallengeStatusPopup")) << none.out;
}

TEST_F(ChallengeProgram, ABadOfferIsAUsageError)
{
    const char* const offers[] = {
        "NoSuchChallenge:2099-12-31", "NoneChallenge:2099-12-31", "ChainCutChallenge:2099-13-01",
        "ChainCutChallenge:2099-02-29", "ChainCutChallenge:31.12.2099", "ChainCutChallenge", ":2099-12-31",
    };
    for (const char* offer : offers) {
        SCOPED_TRACE(offer);
        testsupport::ProgramRun r = run(std::string("--challenge ") + offer);
        EXPECT_EQ(2, r.exit);
        EXPECT_NE(std::string::npos, r.err.find("challenge")) << r.err;
        EXPECT_EQ(std::string::npos, save().find("CURRENT_CHALLENGE_"));
    }
}

TEST_F(ChallengeProgram, APastDateStartsNothing)
{
    testsupport::ProgramRun r = run("--challenge ChainCutChallenge:2001-01-01");
    ASSERT_EQ(0, r.exit) << r.err;
    // Read as none at the start; nothing of the offer is stored.
    EXPECT_EQ(std::string::npos, save().find("CURRENT_CHALLENGE_"));
    EXPECT_EQ(std::string::npos, save().find("\ni CURRENT_CHALLENGE 4"));
}

} // namespace
