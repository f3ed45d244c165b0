// `wumpet --check-data` from the command line to its exit code: the game's delegate runs the
// resources' check on the bundle of --data, without a window.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "graphics/app/Program.h"
#include "platform/host/BundleDir.h"
#include "resources/FixtureBundle.h"
#include "screens/MainAppDelegate.h"
#include "support/TempDir.h"

namespace {

struct ProgramRun {
    int exit;
    std::string out;
    std::string err;
};

ProgramRun program(std::vector<const char*> args)
{
    args.insert(args.begin(), "wumpet");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int exit = programMain(int(args.size()), args.data(), [] { return std::make_unique<MainAppDelegate>(); });
    ProgramRun run{exit, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
    platform::setBundleDir("");
    return run;
}

TEST(DataCheckProgram, ExitsZeroOnlyWhenEverythingLoads)
{
    const std::string bundle = fixture::sharedBundle();
    ProgramRun run = program({"--check-data", "--data", bundle.c_str(), "--size", "1536x2048"});
    EXPECT_EQ(PROGRAM_EXIT_OK, run.exit) << run.err;
    EXPECT_EQ("loaded 368/368 resources\n", run.out);

    testsupport::TempDir broken;
    fixture::copyBundle(bundle, broken.path());
    std::filesystem::remove(broken.file("hud_640_960.raw"));
    run = program({"--check-data", "--data", broken.path().c_str()});
    EXPECT_EQ(PROGRAM_EXIT_FAILED, run.exit);
    EXPECT_EQ("loaded 367/368 resources\n", run.out);
    EXPECT_EQ("resource 39 SET_IMG_HUD (hud_640_960.raw): file is missing or empty\n", run.err);
}

TEST(DataCheckProgram, ABadOptionOrAMissingFolderIsAUsageError)
{
    ProgramRun run = program({"--check-data", "--data", "/no/such/folder"});
    EXPECT_EQ(PROGRAM_EXIT_USAGE, run.exit);
    EXPECT_EQ("wumpet: the data folder /no/such/folder does not exist\n", run.err);
    EXPECT_EQ("", run.out);
    run = program({"--check-data", "--headless"});
    EXPECT_EQ(PROGRAM_EXIT_USAGE, run.exit);
    EXPECT_EQ(0u, run.err.find("wumpet: --check-data takes only --data and --size"));
}

} // namespace
