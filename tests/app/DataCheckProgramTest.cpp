// `wumpet --check-data` from the command line to its exit code: the game's delegate runs the
// resources' check on the bundle of --data, without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Program.h"
#include "platform/host/BundleDir.h"
#include "resources/FixtureBundle.h"
#include "screens/MainAppDelegate.h"
#include "support/TempDir.h"

namespace {

// Runs the program's entry point inside the test process with the game's delegate, and compares
// its exit code, stdout and stderr with what the data check should report. Each test prepares a
// bundle folder, whole or with one file removed or damaged, and passes it by --data. The summary
// of loaded resources is expected on stdout and the line naming a bad resource on stderr, so the
// two are captured apart.
struct ProgramRun {
    int exit;
    std::string out;
    std::string err;
};

// Takes the arguments without the program name, which is put in front as argv[0]. The pointers
// must stay valid until the call returns, so callers keep the strings behind them alive.
ProgramRun program(std::vector<const char*> args)
{
    args.insert(args.begin(), "wumpet");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int exit = programMain(int(args.size()), args.data(), [] { return std::make_unique<MainAppDelegate>(); });
    ProgramRun run{exit, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
    // All runs share one process, so the bundle folder is reset before the next one.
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
    // One missing file lowers the loaded count to 367 while the total stays 368, so the check
    // still counts the resource it couldn't load.
    std::filesystem::remove(broken.file("hud_640_960.raw"));
    run = program({"--check-data", "--data", broken.path().c_str()});
    EXPECT_EQ(PROGRAM_EXIT_FAILED, run.exit);
    EXPECT_EQ("loaded 367/368 resources\n", run.out);
    EXPECT_EQ("resource 39 SET_IMG_HUD (hud_640_960.raw): file is missing or empty\n", run.err);
}

TEST(DataCheckProgram, DamageDrawingWouldHideIsNamedAndAnyFolderNameWorks)
{
    const std::string bundle = fixture::sharedBundle();
    const std::string jpeg = testsupport::readFile(bundle + "/bgr02_640_960.jpeg");
    std::string noise(1024, '\0');
    // Computed rather than random, so every run writes the same bytes: index 0 gives 0 and index 1
    // gives 239 in its low eight bits.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 11);
    struct Case {
        const char* what;
        const char* folder; // the data folder's path inside the scratch folder
        const char* file;   // the file damaged, or null
        std::string bytes;
        int exit;
        const char* err; // the start of stderr
    };
    const Case cases[] = {
        {"a JPEG cut in half", "data", "bgr02_640_960.jpeg", jpeg.substr(0, jpeg.size() / 2), PROGRAM_EXIT_FAILED,
         "resource 195 SET_IMG_BGR02 (bgr02_640_960.jpeg): JPEG is damaged"},
        {"a film of random bytes", "data", "intro_640_960.mp4", noise, PROGRAM_EXIT_FAILED,
         "resource 333 SET_BIN_INTRO (intro_640_960.mp4): "},
        {"a folder with .jpeg in its name", "x.jpeg_y/data", nullptr, "", PROGRAM_EXIT_OK, ""},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so the shared bundle stays whole for the other tests and
        // no damage carries over to the next case.
        testsupport::TempDir scratch;
        const std::string data = scratch.path() + "/" + c.folder;
        std::filesystem::create_directories(data);
        fixture::copyBundle(bundle, data);
        // Written after the copy, so that the damaged bytes replace the good file.
        if (c.file)
            testsupport::writeFile(data + "/" + c.file, c.bytes);
        ProgramRun run = program({"--check-data", "--data", data.c_str(), "--size", "640x960"});
        EXPECT_EQ(c.exit, run.exit) << c.what << "\n" << run.err;
        EXPECT_EQ(c.exit == PROGRAM_EXIT_OK ? "loaded 368/368 resources\n" : "loaded 367/368 resources\n", run.out)
            << c.what;
        // Only the start of stderr is compared, as the rest of the message may vary. The newline
        // count below completes it: one line for a damaged file, none for a good bundle.
        EXPECT_EQ(0u, run.err.find(c.err)) << c.what << "\n" << run.err;
        EXPECT_EQ(c.exit == PROGRAM_EXIT_OK ? 0 : 1, std::count(run.err.begin(), run.err.end(), '\n'))
            << c.what << "\n" << run.err;
    }
}

TEST(DataCheckProgram, ABadOptionOrAMissingFolderIsAUsageError)
{
    ProgramRun run = program({"--check-data", "--data", "/no/such/folder"});
    EXPECT_EQ(PROGRAM_EXIT_USAGE, run.exit);
    EXPECT_EQ("wumpet: the data folder /no/such/folder does not exist\n", run.err);
    EXPECT_EQ("", run.out);
    // Refused for the extra option alone, with no data folder given.
    run = program({"--check-data", "--headless"});
    EXPECT_EQ(PROGRAM_EXIT_USAGE, run.exit);
    EXPECT_EQ(0u, run.err.find("wumpet: --check-data takes only --data and --size"));
}

} // namespace
