// The built program on the menu side and the cloud folder: a normal launch reaches the menu host,
// and --cloud switches cloud saving for the profile. Over the fixture bundle.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "resources/FixtureBundle.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace {

// A candy on one rope over the creature, a star on its fall line.
const char* const ROPE_MAP = "<level><layer><map width=\"320\" height=\"480\"/>"
                             "<target targetType=\"basic\" x=\"100\" y=\"400\"/>"
                             "<candy candyNumber=\"first\" x=\"218\" y=\"100\"/>"
                             "<grab x=\"218\" y=\"40\" radius=\"-1\" length=\"60\" candyNumber=\"first\"/>"
                             "<star x=\"190\" y=\"250\"/></layer></level>";

class CloudProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        bundle = new testsupport::TempDir();
        fixture::copyBundle(fixture::sharedBundle(), bundle->path());
        std::filesystem::create_directories(bundle->file("maps"));
        testsupport::writeFile(bundle->file("maps/sortedlist.xml"),
                               "<maps><pack id=\"0\"><level short=\"0_01.xml\"/><level short=\"0_02.xml\"/></pack></maps>");
        testsupport::writeFile(bundle->file("maps/0_01.xml"), ROPE_MAP);
        testsupport::writeFile(bundle->file("maps/0_02.xml"), ROPE_MAP);
    }
    static void TearDownTestSuite()
    {
        delete bundle;
        bundle = nullptr;
    }

    void SetUp() override
    {
        binary = testsupport::builtProgram();
        struct stat info = {};
        if (stat(binary.c_str(), &info) != 0)
            GTEST_SKIP() << "the wumpet program is not built at " << binary;
    }

    // Runs the program on the bundle and `profile` to its end; gives stdout.
    std::string run(const testsupport::TempDir& profile, std::vector<std::string> args)
    {
        std::vector<std::string> all = {"--data",     bundle->path(), "--profile", profile.path(),
                                        "--headless", "--fixed-dt",   "--no-draw"};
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

    static testsupport::TempDir* bundle;
    std::string binary;
    testsupport::TempDir profileA;
    testsupport::TempDir scratch;
};

testsupport::TempDir* CloudProgram::bundle = nullptr;

TEST_F(CloudProgram, ANormalLaunchHandsOverToTheMenuHost)
{
    const std::string out = run(profileA, {"--trace", "--frames", "5"});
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

} // namespace
