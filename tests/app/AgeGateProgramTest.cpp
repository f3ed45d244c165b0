// The age gate through the program: a fresh profile in an American locale is asked first, an OK
// without an age stores nothing and the gate comes back at the next start; elsewhere there is
// no gate.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <string>

#include "resources/FixtureBundle.h"
#include "support/BundleProgramTest.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace {

class AgeGateProgram : public testsupport::BundleProgramTest {
protected:
    testsupport::ProgramRun run(const std::string& lang, const std::string& extra)
    {
        return testsupport::runCommand("env -u LC_ALL -u LC_MESSAGES LANG=" + lang + " " + binary + " --data " +
                                       bundle->path() + " --profile " + profile.path() +
                                       " --headless --fixed-dt --no-draw --trace " + extra);
    }
    // `n` frames after the start-up screen has handed over.
    static std::string frames(int n) { return "--frames " + std::to_string(n + testsupport::STARTUP_FRAMES); }
    std::string save() const { return testsupport::readFile(profile.file("userdefaults.txt")); }

    testsupport::TempDir profile;
    testsupport::TempDir scratch;
};

TEST_F(AgeGateProgram, AnOkWithoutAnAgeStoresNothingAndTheGateComesBack)
{
    testsupport::ProgramRun first = run("en_US.UTF-8", frames(5));
    ASSERT_EQ(0, first.exit) << first.err;
    EXPECT_NE(std::string::npos, first.out.find("screen agegate\n")) << first.out;
    EXPECT_NE(std::string::npos, first.out.find("event LAUNCH_COPPA_SHOWN")) << first.out;
    EXPECT_EQ(std::string::npos, first.out.find("screen menu")) << first.out;
    std::smatch ok;
    ASSERT_TRUE(std::regex_search(first.out, ok, std::regex("view agegate 0@(-?\\d+),(-?\\d+) 1@-?\\d+,-?\\d+\n")))
        << first.out;

    // The roller starts on a row without an age: the tap on OK leaves the gate where it is.
    const std::string feed = scratch.file("ok.txt");
    const int at = testsupport::STARTUP_FRAMES + 8;
    std::ofstream(feed) << at << " down " << ok[1] << " " << ok[2] << "\n" << at + 1 << " up " << ok[1] << " " << ok[2]
                        << "\n";
    testsupport::ProgramRun tapped = run("en_US.UTF-8", frames(20) + " --touches " + feed);
    ASSERT_EQ(0, tapped.exit) << tapped.err;
    EXPECT_NE(std::string::npos, tapped.out.find("screen agegate\n")) << tapped.out;
    EXPECT_EQ(std::string::npos, tapped.out.find("screen menu")) << tapped.out;
    EXPECT_EQ(std::string::npos, save().find("PREFS_COPPA_SHOWED 1")) << save();
    EXPECT_EQ(std::string::npos, save().find("PREFS_USER_AGE")) << save();

    testsupport::ProgramRun again = run("en_US.UTF-8", frames(5));
    ASSERT_EQ(0, again.exit) << again.err;
    EXPECT_NE(std::string::npos, again.out.find("screen agegate\n")) << again.out;
}

TEST_F(AgeGateProgram, NoGateOutsideTheRegionsThatAskForIt)
{
    testsupport::ProgramRun r = run("C.UTF-8", frames(5));
    ASSERT_EQ(0, r.exit) << r.err;
    EXPECT_EQ(std::string::npos, r.out.find("agegate")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("screen menu\n")) << r.out;
}

} // namespace
