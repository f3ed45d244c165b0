// The start-up screen through the program: the flask hands over to the menu, the same run twice
// traces the same (and as the launch always has), a bundle lacking the menu's art, with a texture,
// the string table or the music damaged or with an atlas table that does not parse stops on the
// failure panel (Escape quits with status 1), and a tap counts only once the splash plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "support/BundleProgramTest.h"
#include "support/GoldenFile.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace {

// The screen and popup lines of a trace, in order.
std::string screensAndPopups(const std::string& out)
{
    std::string kept;
    std::regex line("(screen|popup) [^\n]*\n");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        kept += it->str();
    return kept;
}

class StartupProgram : public testsupport::BundleProgramTest {
protected:
    // A fresh profile each time; no age gate in this locale. Taps on buttons need drawn frames.
    testsupport::ProgramRun run(const std::string& data, const std::string& extra, bool draw = false)
    {
        testsupport::TempDir profile;
        return testsupport::runCommand("env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 " + binary + " --data " + data +
                                       " --profile " + profile.path() + " --headless --fixed-dt --trace " +
                                       (draw ? "" : "--no-draw ") + extra);
    }
    std::string script(const std::string& lines)
    {
        const std::string path = scratch.file("touches.txt");
        std::ofstream(path) << lines;
        return path;
    }
    // The bundle without the main menu's background.
    std::string brokenBundle()
    {
        fixture::copyBundle(bundle->path(), broken.path());
        EXPECT_EQ(0, std::remove(broken.file("menu_main_640_960.raw").c_str()));
        return broken.path();
    }

    testsupport::TempDir scratch;
    testsupport::TempDir broken;
};

TEST_F(StartupProgram, TheFlaskHandsOverToTheMenuAndTheSameRunTracesTheSame)
{
    const testsupport::ProgramRun first = run(bundle->path(), "--frames 400");
    ASSERT_EQ(0, first.exit) << first.err;
    EXPECT_EQ("screen startup\nscreen menu\n", screensAndPopups(first.out)) << first.out;

    const testsupport::ProgramRun second = run(bundle->path(), "--frames 400");
    ASSERT_EQ(0, second.exit) << second.err;
    // The time since the last session is the clock's, not the run's.
    const std::regex clock("time_offline=\\d+");
    EXPECT_EQ(std::regex_replace(first.out, clock, "time_offline=T"), std::regex_replace(second.out, clock, "time_offline=T"));
}

TEST_F(StartupProgram, ALaunchToTheMenuTracesWhatItAlwaysHas)
{
    // A launch as a player sees it, drawn, to the title view and some frames of it.
    const testsupport::ProgramRun launch = run(bundle->path(), "--frames " + std::to_string(testsupport::STARTUP_FRAMES + 60),
                                               true);
    ASSERT_EQ(0, launch.exit) << launch.err;
    // The time since the last session is the clock's, not the run's.
    const std::string trace = std::regex_replace(launch.out, std::regex("time_offline=\\d+"), "time_offline=T");
    EXPECT_EQ("", testsupport::goldenProblem("launch.trace", trace)) << trace;
}

TEST_F(StartupProgram, ABundleLackingTheMenuArtStopsOnTheFailurePanel)
{
    const std::string data = brokenBundle();
    const testsupport::ProgramRun waiting = run(data, "--frames 400");
    ASSERT_EQ(0, waiting.exit) << waiting.err;
    const std::string seen = screensAndPopups(waiting.out);
    EXPECT_TRUE(std::regex_match(seen, std::regex("screen startup\npopup loadfailed 0@\\d+,\\d+\n"))) << waiting.out;
    EXPECT_NE(std::string::npos, waiting.err.find("menu_main_640_960.raw")) << waiting.err;

    // Escape quits at once: the program ends long before its frames are up, with status 1.
    const testsupport::ProgramRun quit = run(data, "--frames 100000 --touches " + script("20 key escape\n"));
    EXPECT_EQ(1, quit.exit) << quit.err;
    EXPECT_NE(std::string::npos, quit.err.find("menu_main_640_960.raw")) << quit.err;
    EXPECT_EQ(std::string::npos, quit.out.find("screen menu")) << quit.out;
}

TEST_F(StartupProgram, ADamagedFileOfTheMenusBatchOrAnUnreadableAtlasTableStopsOnTheFailurePanel)
{
    struct Case {
        const char* what;
        const char* file;
        std::string content;
    };
    const Case cases[] = {
        {"the menu's background cut short", "menu_main_640_960.raw", "RAW"},
        {"an atlas table that does not parse", "atlases.xml", "<atlases><atlas file=\"menu_main"},
        {"the string table cut short", "strings.xml", "<strings locales=\"en\"><s><en>Pla"},
        {"the menu's music that is no sound", "music_menu.caf", "caff and nothing else"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir data;
        fixture::copyBundle(bundle->path(), data.path());
        std::ofstream(data.file(c.file), std::ios::binary | std::ios::trunc) << c.content;
        const testsupport::ProgramRun waiting = run(data.path(), "--frames 400");
        ASSERT_EQ(0, waiting.exit) << waiting.err;
        const std::string seen = screensAndPopups(waiting.out);
        EXPECT_TRUE(std::regex_match(seen, std::regex("screen startup\npopup loadfailed 0@\\d+,\\d+\n"))) << waiting.out;
        EXPECT_EQ(std::string::npos, waiting.out.find("screen menu")) << waiting.out;
        EXPECT_NE(std::string::npos, waiting.err.find(c.file)) << waiting.err;

        const testsupport::ProgramRun quit = run(data.path(), "--frames 100000 --touches " + script("20 key escape\n"));
        EXPECT_EQ(1, quit.exit) << quit.err;
    }
}

TEST_F(StartupProgram, AWindowThatCannotBeMadeEndsTheProgramWithStatusOne)
{
    // The launch begins on the menu's batch before it makes its window, which SDL then refuses.
    testsupport::TempDir profile;
    const testsupport::ProgramRun refused = testsupport::runCommand(
        "env SDL_VIDEODRIVER=no-such-driver " + binary + " --data " + bundle->path() + " --profile " + profile.path() +
        " --frames 10");
    EXPECT_EQ(1, refused.exit) << refused.err;
    EXPECT_NE(std::string::npos, refused.err.find("wumpet: no window with a GL ES 2.0 context")) << refused.err;
}

TEST_F(StartupProgram, TheQuitButtonEndsTheProgramWithStatusOne)
{
    const std::string data = brokenBundle();
    const testsupport::ProgramRun shown = run(data, "--frames 10");
    std::smatch quit;
    ASSERT_TRUE(std::regex_search(shown.out, quit, std::regex("popup loadfailed 0@(\\d+),(\\d+)"))) << shown.out;
    const std::string x = quit[1], y = quit[2];
    const testsupport::ProgramRun tapped =
        run(data, "--frames 100000 --touches " + script("20 down " + x + " " + y + "\n21 up " + x + " " + y + "\n"),
            true);
    EXPECT_EQ(1, tapped.exit) << tapped.err;
}

TEST_F(StartupProgram, ATapCountsOnlyOnceTheSplashPlays)
{
    // Frame 5 is still loading (the full flask is held 0.5 s); frame 34 is early in the splash.
    const std::string taps = "5 down 320 480\n6 up 320 480\n34 down 320 480\n35 up 320 480\n";
    const testsupport::ProgramRun loadingTap =
        run(bundle->path(), "--frames 58 --touches " + script("5 down 320 480\n6 up 320 480\n"));
    EXPECT_EQ("screen startup\n", screensAndPopups(loadingTap.out)) << "the tap while loading changes nothing";
    const testsupport::ProgramRun untouched = run(bundle->path(), "--frames 58");
    ASSERT_EQ("screen startup\n", screensAndPopups(untouched.out)) << "the splash still plays at frame 58";
    const testsupport::ProgramRun splashTap = run(bundle->path(), "--frames 58 --touches " + script(taps));
    ASSERT_EQ(0, splashTap.exit) << splashTap.err;
    EXPECT_EQ("screen startup\nscreen menu\n", screensAndPopups(splashTap.out))
        << "the tap in the splash ends it long before it would end by itself";
}

} // namespace
