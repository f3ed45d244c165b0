// The cartoons screen through the program, over the bundle the build made: the menu's cartoons
// button opens it and says where its buttons take taps, the built-in episode's film gets ready in
// the player frame and a tap there plays it, the back button leads to the menu again; with a local
// feed of three episodes, the one without film gets a button that takes no tap.
#include <gtest/gtest.h>


#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/storage/UserDefaults.h"
#include "support/BundleProgramTest.h"
#include "support/LocalHttpServer.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::LocalHttpServer;
using testsupport::tapPoint;

// Only episode 2 has an empty url, and none has a picture. Episode 3's id decodes to text with a
// quote and a script tag in it, so an id full of markup characters goes through the list and the
// screen as well.
const char* const kList =
    "<episodes update=\"true\"><hash value=\"e1\"/><list>"
    "<episode id=\"EP#1_WD_x\" number=\"1\" image_id=\"\" url=\"film:334\"><text><en>First</en></text></episode>"
    "<episode id=\"EP#2_WD_x\" number=\"2\" image_id=\"\" url=\"\"><text><en>Soon</en></text></episode>"
    "<episode id=\"EP#3_WD&quot;&lt;script&gt;alert(1)&lt;/script&gt;\" number=\"3\" image_id=\"\" "
    "url=\"film:333\"><text><en>Third</en></text></episode>"
    "</list></episodes>";

// Each run is a new process on the same profile, so what one run saves is there for the next.
// Button positions are read from one run's trace and tapped in a later one.
class CartoonsProgram : public testsupport::BundleProgramTest {
protected:
    void SetUp() override
    {
        BundleProgramTest::SetUp();
        if (IsSkipped())
            return;
        if (!testsupport::isBuiltBundle(data))
            GTEST_SKIP() << "no built bundle in " << data << ": make it with `cmake --build <build> --target bundle`";
        testsupport::localeWithoutAgeGate();
        // Each test starts without a feed, even if the variable was set in the shell. The handler
        // below is registered anyway and comes into play once a test sets the address.
        unsetenv("WUMPET_EPISODES_SERVER");
        server.on("/feeder/episodes", [](const LocalHttpServer::Request&) {
            LocalHttpServer::Reply reply;
            reply.body = kList;
            reply.contentType = "text/xml";
            return reply;
        });
    }
    // The environment belongs to the whole test process, so an address left set would reach the
    // tests that follow.
    void TearDown() override { unsetenv("WUMPET_EPISODES_SERVER"); }

    // Frames are counted from the menu's arrival.
    std::string run(int frames, const std::string& touches = "")
    {
        std::vector<std::string> args = {"--data",     data,      "--profile", profile.path(), "--headless",
                                         "--fixed-dt", "--trace", "--frames",  std::to_string(startup + frames)};
        if (!touches.empty()) {
            // The temporary stream closes at the end of this statement, so the script is
            // completely on disk before the program starts.
            std::ofstream(scratch.file("touches.txt")) << touches;
            args.push_back("--touches");
            args.push_back(scratch.file("touches.txt"));
        }
        const std::string out = scratch.file("out.txt");
        EXPECT_EQ(0, testsupport::finishProgram(testsupport::startProgram(binary, args, out)));
        return testsupport::readFile(out);
    }
    std::string tap(int frame, const std::string& point) const
    {
        // Touch scripts count from the program's start, tests from the menu's arrival. With
        // startup S, tap(20, "320 320") gives "S+20 down 320 320" and "S+21 up 320 320".
        frame += startup;
        return std::to_string(frame) + " down " + point + "\n" + std::to_string(frame + 1) + " up " + point + "\n";
    }
    static std::vector<std::string> lines(const std::string& out)
    {
        return testsupport::linesStarting(
            out, {"screen ", "view cartoons", "event CARTOONSEL", "feed episodes change", "video page"});
    }

    testsupport::TempDir profile;
    testsupport::TempDir scratch;
    LocalHttpServer server;
    std::string data = WUMPET_BUILT_BUNDLE;
    // Added both to the run's length and to each tap, so the two keep the same zero.
    int startup = testsupport::BUILT_STARTUP_FRAMES;
};

TEST_F(CartoonsProgram, TheMenusCartoonsButtonOpensTheScreenAndItsBackButtonLeadsBack)
{
    // A run without touches, made to learn where the title's buttons take taps.
    const std::string title = run(30);
    const std::string cartoons = tapPoint(title, "view title", 3);
    ASSERT_NE("", cartoons) << title;

    // The player frame's middle: (320, 320) of the 640×960 window.
    const std::string opened = run(200, tap(20, cartoons) + tap(120, "320 320"));
    const std::vector<std::string> said = lines(opened);
    const std::vector<std::string> expected = {"screen startup",
                                               "screen menu",
                                               "screen cartoons",
                                               "event CARTOONSEL_SCREEN_SHOWN times_shown=1",
                                               "video page episode=0 loading",
                                               "view cartoons",
                                               "video page episode=0 loaded",
                                               "video page episode=0 playing",
                                               "event CARTOONSEL_CARTOON_PRESSED cartoon_id=1"};
    // The counts must agree before the loop below indexes both lists.
    ASSERT_EQ(expected.size(), said.size()) << opened;
    // Each expected text need only begin its line, since "view cartoons", for one, goes on with
    // button positions.
    for (size_t i = 0; i < said.size(); ++i)
        EXPECT_EQ(0u, said[i].rfind(expected[i], 0)) << said[i];
    // The back button: the built-in episode's button shows what it would open, so takes no tap.
    EXPECT_TRUE(std::regex_match(said[5], std::regex("view cartoons 0@[0-9]+,[0-9]+"))) << said[5];
    const std::string back = tapPoint(opened, "view cartoons", 0);
    ASSERT_NE("", back);

    // The opening tap is repeated because each run starts again at the menu. Only the second tap
    // differs, on the back button instead of the player frame.
    const std::string closed = run(200, tap(20, cartoons) + tap(120, back));
    const std::vector<std::string> again = lines(closed);
    ASSERT_FALSE(again.empty());
    EXPECT_EQ("screen menu", again.back()) << closed;
    // Two, because the profile is shared: the screen was opened once in the run before and once in
    // this one, while the title run did not open it.
    EXPECT_EQ(2, platform::storage::UserDefaults(profile.file("userdefaults.txt"))
                     .integerForKey("Cartoonsel_screen_shown"));
}

TEST_F(CartoonsProgram, AnEpisodeWithoutFilmHasAButtonThatTakesNoTap)
{
    setenv("WUMPET_EPISODES_SERVER", server.url("").c_str(), 1);
    const std::string title = run(30);
    const std::string cartoons = tapPoint(title, "view title", 3);
    ASSERT_NE("", cartoons) << title;
    // The menu's fetch has answered by the tap.
    const std::string out = run(120, tap(60, cartoons));
    const std::vector<std::string> said = lines(out);
    // Guards the fixed indexes 2 and 3 below.
    ASSERT_GE(said.size(), 4u) << out;
    EXPECT_EQ("feed episodes change episodes=3", said[2]);
    EXPECT_EQ("screen cartoons", said[3]);
    const std::vector<std::string> views = testsupport::linesStarting(out, {"view cartoons"});
    ASSERT_EQ(1u, views.size()) << out;
    const std::string view = views[0];
    // Neither the episode shown (1001) nor the one without a film (1002) takes a tap.
    EXPECT_TRUE(std::regex_match(view, std::regex("view cartoons 1003@[0-9]+,[0-9]+ 0@[0-9]+,[0-9]+")))
        << view;
}

TEST_F(CartoonsProgram, ClosedFromAPacksGridTheCartoonsGiveTheLevelSelectBack)
{
    // Past the first level, play opens the level select.
    const std::string title = run(30);
    const std::string play = tapPoint(title, "view title", 0);
    ASSERT_NE("", play) << title;
    // The profile is edited between two runs, when no program has it open, and must be written out
    // before the next launch reads it.
    platform::storage::UserDefaults defaults(profile.file("userdefaults.txt"));
    defaults.setInteger("PREFS_STATUS__0_0", 2);
    defaults.setInteger("PREFS_STATUS__0_1", 1);
    ASSERT_TRUE(defaults.synchronize());

    // The way in is found step by step: each run replays the taps known so far, and its trace
    // gives the point of the next one. The taps fall at frames 20, 100 and 200, with the closing
    // at 350.
    const std::string boxes = run(100, tap(20, play));
    const std::string card = tapPoint(boxes, "view boxes", 5);
    ASSERT_NE("", card) << boxes;
    const std::string grid = run(200, tap(20, play) + tap(100, card));
    // The pack's episode button.
    const std::string episode = tapPoint(grid, "view levels pack=1", 22);
    ASSERT_NE("", episode) << grid;
    const std::string opened = run(350, tap(20, play) + tap(100, card) + tap(200, episode));
    const std::string back = tapPoint(opened, "view cartoons", 0);
    ASSERT_NE("", back) << opened;

    // Both ways of closing act at the same frame and must end alike. The key line is written by
    // hand, so it adds startup itself, as tap does for the button.
    const struct {
        const char* what;
        std::string close;
    } closes[] = {
        {"the back button", tap(350, back)},
        {"the back key", std::to_string(startup + 350) + " key escape\n"},
    };
    for (const auto& c : closes) {
        const std::string out = run(500, tap(20, play) + tap(100, card) + tap(200, episode) + c.close);
        const std::vector<std::string> said =
            testsupport::linesStarting(out, {"screen ", "view levels", "view cartoons"});
        // Fewer than four lines would put end() - 4 before the beginning.
        ASSERT_GE(said.size(), 4u) << c.what << "\n" << out;
        // Only the tail is compared, since the way in has already traced level select lines of its
        // own.
        const std::vector<std::string> last(said.end() - 4, said.end());
        EXPECT_EQ("screen cartoons", last[0]) << c.what << "\n" << out;
        EXPECT_EQ(0u, last[1].rfind("view cartoons ", 0)) << c.what << "\n" << out;
        EXPECT_EQ("screen levelselect", last[2]) << c.what << "\n" << out;
        // The last view is pack 1's grid, the place the cartoons were opened from, and not the row
        // of boxes.
        EXPECT_EQ(0u, last[3].rfind("view levels pack=1 ", 0)) << c.what << "\n" << out;
    }
}

} // namespace
