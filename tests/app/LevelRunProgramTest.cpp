// `wumpet --map FILE`, `--level PACK:LEVEL` and `--check-map FILE...` from the command line to
// their last line and exit code, over the fixture bundle with a few maps of its own; wins with
// fewer than three stars over the bundle the build made.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "framework/Preferences.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "framework/media/SoundMgrImpl.h"
#include "graphics/Drawing.h"
#include "graphics/app/Application.h"
#include "graphics/texture/Texture2D.h"
#include "app/Program.h"
#include "platform/host/BundleDir.h"
#include "resources/FixtureBundle.h"
#include "resources/YMapLoader.h"
#include "scene/FireflyTouchableHint.h"
#include "scene/GameScene.h"
#include "scene/SceneAccess.h"
#include "play/GameController.h"
#include "play/HintsFile.h"
#include "progress/MainPreferences.h"
#include "screens/MainAppDelegate.h"
#include "screens/MainRootController.h"
#include "support/HeavyMaps.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace {

// Counted by the linter as three elements: the map, the target and the candy.
const char* const GOOD_MAP = "<level>\n<layer>\n<map width=\"320\" height=\"480\"/>\n"
                             "<target targetType=\"basic\" x=\"160\" y=\"400\"/>\n"
                             "<candy candyNumber=\"first\" x=\"160\" y=\"100\"/>\n</layer>\n</level>\n";
// The game doubles map units, so a width of 400 is read back as a mapSize.x of 800. Tests use that
// number to tell that this map was the one loaded. It has no candy, so nothing decides the level.
const char* const WIDE_MAP = "<level><layer><map width=\"400\" height=\"480\"/>"
                             "<target targetType=\"basic\" x=\"160\" y=\"400\"/></layer></level>";
// Over the bundle's creature (its art 8 px square, so its mouth lies 211 to 261 px right of it and
// 146 px below), a candy falls into the mouth through a star, or beside it off the screen.
const char* const WON_MAP = "<level><layer><map width=\"320\" height=\"480\"/>"
                            "<target targetType=\"basic\" x=\"100\" y=\"400\"/>"
                            "<candy candyNumber=\"first\" x=\"218\" y=\"100\"/><star x=\"190\" y=\"250\"/></layer></level>";
// In doubled units the won map's candy is at 436 and its creature at 200, so it falls 236 px to
// the right, in the middle of the mouth's 211 to 261. Here the candy is at 40, which is 160 px to
// the left, and misses.
const char* const LOST_MAP = "<level><layer><map width=\"320\" height=\"480\"/>"
                             "<target targetType=\"basic\" x=\"100\" y=\"400\"/>"
                             "<candy candyNumber=\"first\" x=\"20\" y=\"100\"/></layer></level>";
// The won map's candy hung in a V from two grabs.
const char* const V_MAP = "<level><layer><map width=\"320\" height=\"480\"/>"
                          "<target targetType=\"basic\" x=\"100\" y=\"400\"/>"
                          "<candy candyNumber=\"first\" x=\"218\" y=\"100\"/>"
                          "<grab x=\"138\" y=\"50\" radius=\"-1\" length=\"120\" candyNumber=\"first\"/>"
                          "<grab x=\"298\" y=\"50\" radius=\"-1\" length=\"120\" candyNumber=\"first\"/>"
                          "</layer></level>";
const char* const BAD_MAP = "<level>\n<layer>\n<map width=\"0\" height=\"480\"/>\n<star x=\"1e9\" y=\"1\"/>\n"
                            "</layer>\n</level>\n";

struct LevelRunResult {
    int exit;
    std::string out;
    std::string err;
    // Minus one marks a value that was not read, because the game screen was not there at the end.
    // It can't be confused with a real size, nor, for tries, with zero tries counted.
    Vector mapSize{-1, -1};
    bool manualMode = false;
    int tries = -1; // of the level run, from the save data in memory
};

class LevelRunProgramTest : public testing::Test {
protected:
    // The bundle is copied once for the suite, while each test gets a profile of its own, so saved
    // progress does not pass from one test to the next. A test that adds a file to the bundle has
    // to take it out again.
    static void SetUpTestSuite()
    {
        bundle = new testsupport::TempDir();
        fixture::copyBundle(fixture::sharedBundle(), bundle->path());
        std::filesystem::create_directories(bundle->file("maps"));
        // Packs and levels count from 0 or 1 depending on the place: "--level 1:2" is the second
        // entry of pack id 0, here 0_02.xml. 0_04.xml is listed but not written below, which gives
        // the tests a level that is in the list and has no file.
        testsupport::writeFile(bundle->file("maps/sortedlist.xml"),
                               "<maps><pack id=\"0\"><level short=\"0_01.xml\"/><level short=\"0_02.xml\"/>"
                               "<level short=\"0_03.xml\"/><level short=\"0_04.xml\"/></pack>"
                               "<pack id=\"1\"><level short=\"1_01.xml\"/><level short=\"1_02.xml\"/>"
                               "<level short=\"1_03.xml\"/><level short=\"1_04.xml\"/></pack></maps>");
        testsupport::writeFile(bundle->file("maps/0_01.xml"), GOOD_MAP);
        testsupport::writeFile(bundle->file("maps/0_02.xml"), WIDE_MAP);
        testsupport::writeFile(bundle->file("maps/0_03.xml"), BAD_MAP);
        testsupport::writeFile(bundle->file("maps/1_01.xml"), GOOD_MAP);
        testsupport::writeFile(bundle->file("maps/1_02.xml"), WON_MAP);
        testsupport::writeFile(bundle->file("maps/1_03.xml"), LOST_MAP);
        testsupport::writeFile(bundle->file("maps/1_04.xml"), V_MAP);
    }
    static void TearDownTestSuite()
    {
        delete bundle;
        bundle = nullptr;
    }

    // The program on the command line, with the bundle, a profile of its own and (unless the
    // arguments say otherwise) three headless frames; what the game screen holds is read before the
    // application goes. onFrame runs before each frame's events while the game screen is there.
    LevelRunResult program(std::vector<std::string> args, int frames = 3,
                           const std::function<void(GameController*, int)>& onFrame = nullptr)
    {
        std::vector<std::string> all = {"--data", data.empty() ? bundle->path() : data, "--profile", profile.path(), "--headless",
                                        "--frames", std::to_string(frames), "--fixed-dt"};
        // The test's own arguments come last, so an option given again replaces the default, as a
        // second --level does in the solution test.
        all.insert(all.end(), args.begin(), args.end());
        platform::CommandLineResult parsed = parseArgs(all);
        LevelRunResult run{-1, "", ""};
        // A command line that does not parse ends here with the usage code and the parser's
        // message, before anything is launched or captured.
        if (!parsed.ok) {
            run.exit = PROGRAM_EXIT_USAGE;
            run.err = parsed.error;
            return run;
        }
        ProgramHooks hooks;
        if (onFrame)
            hooks.beforeFrame = [&onFrame](AppDelegate&, int frame) {
                auto* root = dynamic_cast<MainRootController*>(Application::sharedRootController());
                // Without a root controller of this kind, or while another screen is up, the
                // pointer is null and the callback is skipped. Tests therefore check that their
                // callback really ran.
                if (GameController* host = root ? root->getGameController() : nullptr)
                    onFrame(host, frame);
            };
        // The last moment at which the game screen can be read: the results are copied out first
        // and finalRelease comes after, since it takes down the objects they are read from.
        hooks.beforeExit = [&run](AppDelegate& delegate) {
            auto* root = dynamic_cast<MainRootController*>(Application::sharedRootController());
            if (GameController* host = root ? root->getGameController() : nullptr) {
                run.mapSize = levelCore(host->gameScene).mapSize;
                run.manualMode = host->mapLoader->isManualMode();
                // This key puts the level before the pack, the other way round from the
                // PREFS_STATUS__ and PREFS_STARS__ keys, which put the pack first.
                YString* key = YString::format("try%1_%2", host->mapLoader->getCurrentLevel(),
                                               host->mapLoader->getCurrentPack());
                run.tries = prefs->getIntForKey(key);
            }
            if (delegate.getApplication())
                delegate.getApplication()->finalRelease();
        };
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        run.exit = runProgram(parsed.options, [] { return std::make_unique<MainAppDelegate>(); }, hooks);
        run.out = testing::internal::GetCapturedStdout();
        run.err = testing::internal::GetCapturedStderr();
        // Set again after the run so that this run's bundle folder is not carried over into the
        // next one.
        platform::setBundleDir("");
        return run;
    }

    // The argument array holds pointers into the caller's strings, which have to live until
    // parsing is done. The program's name takes the first place, as it does on a real command
    // line.
    static platform::CommandLineResult parseArgs(const std::vector<std::string>& args)
    {
        std::vector<const char*> argv = {"wumpet"};
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        return platform::parseCommandLine(static_cast<int>(argv.size()), argv.data());
    }

    // A closing newline is left out before the search for the one that starts the last line. For
    // "a\nb\n" the end is 3, the newline found is at 1, and the result is "b". Text with a single
    // line has no such newline and is returned whole.
    static std::string lastLine(const std::string& text)
    {
        if (text.empty())
            return "";
        const size_t end = text.back() == '\n' ? text.size() - 1 : text.size();
        const size_t start = text.rfind('\n', end - 1);
        return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
    }

    static testsupport::TempDir* bundle;
    testsupport::TempDir profile;
    // When set, it replaces the suite's bundle for the following calls of program() in the same
    // test.
    std::string data; // another bundle than the fixture's
};

testsupport::TempDir* LevelRunProgramTest::bundle = nullptr;

TEST_F(LevelRunProgramTest, ALevelOfTheBundleIsPlayedAndCounted)
{
    // The second entry of the first pack is the wide map, so the size shows that both numbers were
    // turned into the right file.
    const LevelRunResult run = program({"--level", "1:2"});
    EXPECT_EQ(PROGRAM_EXIT_OK, run.exit) << run.err;
    EXPECT_EQ("level 1:2 playing", lastLine(run.out));
    EXPECT_EQ(800.0f, run.mapSize.x) << "the map of pack 1, level 2";
    EXPECT_FALSE(run.manualMode);
    EXPECT_EQ(1, run.tries);
}

TEST_F(LevelRunProgramTest, OnlyASolutionCheckPlaysItsLevelWithoutSoundOrFireflyArt)
{
    // The check first: a level played after it in the same process sounds and shows as ever.
    for (const bool checking : {true, false}) {
        platform::CommandLineResult parsed =
            parseArgs({"--data", bundle->path(), "--profile", profile.path(), "--headless", "--frames", "3",
                       "--fixed-dt", "--no-draw", "--level", "2:2"});
        ASSERT_TRUE(parsed.ok) << parsed.error;
        // Set on the parsed options directly, so both passes of the loop share one command line
        // and differ in this flag alone.
        parsed.options.checkSolutions = checking;
        // Both start at the opposite of what is expected, so the test fails if the hook never
        // runs.
        bool silent = !checking;
        bool art = checking;
        ProgramHooks hooks;
        // The sound manager belongs to the running application, so it is asked before
        // finalRelease. A missing manager or implementation counts as not silent.
        hooks.beforeExit = [&silent, &art](AppDelegate& delegate) {
            SoundMgr* sounds = Application::sharedSoundMgr();
            silent = sounds && sounds->getImpl() && sounds->getImpl()->isNoAudio();
            art = FireflyTouchableHint::isArtShown();
            if (delegate.getApplication())
                delegate.getApplication()->finalRelease();
        };
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int exit = runProgram(parsed.options, [] { return std::make_unique<MainAppDelegate>(); }, hooks);
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        platform::setBundleDir("");
        EXPECT_EQ(PROGRAM_EXIT_OK, exit) << err;
        EXPECT_EQ(checking, silent) << (checking ? "nobody hears a check" : "a played level keeps its sound");
        EXPECT_EQ(!checking, art) << (checking ? "nobody watches a check" : "a played level shows its fireflies");
    }
}

TEST_F(LevelRunProgramTest, AMapFileFromAnywhereIsPlayedInManualModeAndRecordsNothing)
{
    testsupport::TempDir elsewhere;
    testsupport::writeFile(elsewhere.file("mine.xml"), WIDE_MAP);
    const LevelRunResult run = program({"--map", elsewhere.file("mine.xml")});
    EXPECT_EQ(PROGRAM_EXIT_OK, run.exit) << run.err;
    EXPECT_EQ("level " + elsewhere.file("mine.xml") + " playing", lastLine(run.out));
    EXPECT_EQ(800.0f, run.mapSize.x);
    EXPECT_TRUE(run.manualMode);
    // The profile is new, so a count above 0 could come from this run alone.
    EXPECT_EQ(0, run.tries) << "no try is counted against level 1 of pack 1";
}

// The file is read and checked before the launch, once: a restart loads the same document even
// after the file has changed or gone.
TEST_F(LevelRunProgramTest, AMapFileIsReadOnceForTheWholeRun)
{
    testsupport::TempDir elsewhere;
    const std::string file = elsewhere.file("mine.xml");
    testsupport::writeFile(file, WIDE_MAP);
    // Either change would be noticed by a second read: the rewritten file has a width of 0 and is
    // refused, and the removed one cannot be opened.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"rewritten as a map the check refuses", [&file] { testsupport::writeFile(file, BAD_MAP); }},
        {"removed", [&file] { std::filesystem::remove(file); }},
    };
    for (const auto& c : cases) {
        // Written again for each case, because the case before left the file changed or gone.
        testsupport::writeFile(file, WIDE_MAP);
        int reloads = 0;
        // The file changes before frame 2 and the level reloads before frame 3, which leaves
        // frames of the six for the reloaded level to run.
        const LevelRunResult run = program({"--map", file, "--no-draw"}, 6, [&](GameController* host, int frame) {
            if (frame == 2)
                c.change();
            if (frame == 3 && host->mapLoader) {
                host->mapLoader->reloadMap();
                reloads++;
            }
        });
        // Shows that the callback met a game screen with a loader at frame 3; without this the
        // checks below could pass with no restart at all.
        EXPECT_EQ(1, reloads) << c.what;
        EXPECT_EQ(PROGRAM_EXIT_OK, run.exit) << c.what << ": " << run.err;
        EXPECT_EQ("level " + file + " playing", lastLine(run.out)) << c.what;
        EXPECT_EQ(800.0f, run.mapSize.x) << c.what;
        EXPECT_EQ(std::string::npos, run.err.find("mine.xml")) << c.what << ": " << run.err;
    }
}

TEST_F(LevelRunProgramTest, ADecidedLevelEndsWithItsOutcome)
{
    // Level 2 of a pack has no appearance: the creature waits from the first frame.
    const LevelRunResult won = program({"--level", "2:2"}, 240);
    EXPECT_EQ(PROGRAM_EXIT_OK, won.exit) << won.err;
    // At a fixed step of a sixtieth, 0.967 s is 58 steps. That is why the 70-frame run below
    // already has the same outcome and the 40-frame run is still playing.
    EXPECT_EQ("level 2:2 won stars 1 score 3904 time 0.967", lastLine(won.out));
    const LevelRunResult unpainted = program({"--level", "2:2", "--no-draw"}, 240);
    EXPECT_EQ(lastLine(won.out), lastLine(unpainted.out)) << "painted or not";
    EXPECT_EQ(lastLine(won.out), lastLine(program({"--level", "2:2"}, 70).out)) << "from the deciding step on";
    EXPECT_EQ("level 2:2 playing", lastLine(program({"--level", "2:2"}, 40).out));

    const LevelRunResult lost = program({"--level", "2:3", "--no-draw"}, 240);
    EXPECT_EQ(PROGRAM_EXIT_OK, lost.exit) << lost.err;
    EXPECT_EQ("level 2:3 lost", lastLine(lost.out));
}

TEST_F(LevelRunProgramTest, AWinIsOnTheDiskTheFrameAfterItIsDecided)
{
    // The result panel comes 2 s after the win; a quit or a crash before it keeps the win.
    int decidedAt = -1;
    std::string saved;
    // The callback runs before a frame's events, so the first frame that finds the level won is
    // the one after the deciding step. The file is read at that point, with the run still going.
    // The win falls at about frame 58 and the panel some 120 frames later, so 100 frames end
    // before the panel.
    const LevelRunResult won = program({"--level", "2:2", "--no-draw"}, 100, [&](GameController* host, int frame) {
        if (decidedAt < 0 && levelCore(host->gameScene).levelWon) {
            decidedAt = frame;
            saved = testsupport::readFile(profile.file("userdefaults.txt"));
        }
    });
    ASSERT_EQ(0u, lastLine(won.out).find("level 2:2 won stars 1 ")) << won.out;
    ASSERT_GT(decidedAt, 0);
    // These keys count from 0: __1_1 is level 2:2, the one won, and __1_2 is 2:3, the one after
    // it. The newlines on both sides pin the whole line, so a value such as 20 would not match.
    EXPECT_NE(std::string::npos, saved.find("\ni PREFS_STATUS__1_1 2\n")) << saved;
    EXPECT_NE(std::string::npos, saved.find("\ni PREFS_STARS__1_1 2\n")) << saved;
    EXPECT_NE(std::string::npos, saved.find("\ni PREFS_STATUS__1_2 1\n")) << "the next level opens with it";
}

// Over the bundle the build made, whose levels have solutions to offer and whose result panel has
// its art, in a process of its own: a crash is its exit code. The panel offers a hint after a win
// with fewer than three stars and lights the offer's sparkle 0.6 s after it slides in, some 2.5 s
// after the win; each run goes on 2 s past that.
TEST(BuiltLevelRunProgram, AWinWithFewerThanThreeStarsPlaysTheResultPanelThroughItsHintOffer)
{
    const std::string data = WUMPET_BUILT_BUNDLE;
    // The hints file stands for the built bundle as a whole. Without it the test is skipped rather
    // than failed, since the bundle is a separate build target.
    struct stat info = {};
    if (stat((data + "/maps/hints.bin").c_str(), &info) != 0)
        GTEST_SKIP() << "no built bundle in " << data << ": make it with `cmake --build <build> --target bundle`";
    testsupport::TempDir scratch;
    // A candy on a short rope over the creature's mouth, cut once the creature has appeared.
    const std::string hung = "<level><layer><map width=\"320\" height=\"480\"/>"
                             "<target targetType=\"basic\" x=\"160\" y=\"400\"/>"
                             "<candy candyNumber=\"first\" x=\"160\" y=\"100\"/>"
                             "<grab x=\"160\" y=\"40\" radius=\"-1\" length=\"30\" candyNumber=\"first\"/>";
    // The candy drops straight down from x 160. A star at x 40 is out of its way and gives a win
    // with 0 stars; one at x 160 is on its way and gives 1.
    testsupport::writeFile(scratch.file("off.xml"), hung + "<star x=\"40\" y=\"250\"/></layer></level>");
    testsupport::writeFile(scratch.file("on.xml"), hung + "<star x=\"160\" y=\"250\"/></layer></level>");
    // The rope hangs at x 320 in doubled units, and the swipe goes from 240 through 320 to 400. It
    // starts at frame 150, which is 2.5 s at the fixed step.
    testsupport::writeFile(scratch.file("cut.txt"), "150 down 240 140\n151 move 320 140\n152 move 400 140\n153 up 400 140\n");
    // Level 1:3 won as a player might: the first rope cut at once, the second a little late.
    testsupport::writeFile(scratch.file("late.txt"), "21 down 122 202\n22 move 158 202\n23 up 158 202\n"
                                                     "114 down 438 527\n115 move 449 493\n116 up 449 493\n");
    struct Case {
        std::vector<std::string> args;
        int frames;
        std::string won;
    };
    const Case cases[] = {
        {{"--map", scratch.file("off.xml"), "--touches", scratch.file("cut.txt")}, 500, "won stars 0 "},
        {{"--map", scratch.file("on.xml"), "--touches", scratch.file("cut.txt")}, 500, "won stars 1 "},
        {{"--level", "1:3", "--touches", scratch.file("late.txt")}, 420, "level 1:3 won stars 2 "},
    };
    for (const Case& c : cases) {
        // A new profile for each case, so progress saved by one win can't change what the next
        // run's panel offers.
        testsupport::TempDir profile;
        std::vector<std::string> args = {"--data",     data,      "--profile", profile.path(), "--headless",
                                         "--fixed-dt", "--trace", "--no-draw", "--frames", std::to_string(c.frames)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const std::string out = scratch.file("out.txt");
        // The program runs as a separate process with its output in a file. The last line is read
        // from there, and a crash fails this case without ending the other tests.
        EXPECT_EQ(PROGRAM_EXIT_OK, testsupport::finishProgram(testsupport::startProgram(testsupport::builtProgram(), args, out)))
            << c.won;
        const std::string said = testsupport::readFile(out);
        // The search starts at size - 2 to step over the closing newline and stops at the one
        // before the last line.
        const size_t last = said.rfind('\n', said.size() - 2);
        const std::string outcome = said.substr(last == std::string::npos ? 0 : last + 1);
        EXPECT_EQ(0u, outcome.find("level ")) << outcome;
        EXPECT_NE(std::string::npos, outcome.find(c.won)) << outcome;
        // The outcome alone would pass even if the panel had not come up. This event shows that
        // the run got as far as the hint offer.
        EXPECT_NE(std::string::npos, said.find("\nevent CUSTOM_HINTPROMORESULT_SHOWN ")) << c.won;
    }
}

// The level is drawn once as it loads so that its first frame shows at once; a run that paints no
// frame skips that too, and nothing goes to GL (no shader is made, no picture uploaded).
TEST_F(LevelRunProgramTest, AnUnpaintedRunUploadsNoPicture)
{
    // Counts the live textures that have a GL name, which is those that were uploaded. The lock is
    // held for the whole walk, so the linked list can't change under it.
    const auto uploaded = [] {
        int n = 0;
        utility::lock_guard<utility::mutex> hold(Texture2D::liveTexturesLock());
        for (Texture2D* t = Texture2D::root; t; t = t->next)
            n += t->glName != NO_TEXTURE_NAME;
        return n;
    };
    for (const bool painted : {true, false}) {
        std::vector<std::string> args = {"--level", "2:2"};
        if (!painted)
            args.push_back("--no-draw");
        int atFirstFrame = -1;
        int atLastFrame = -1;
        // Frame 0 fills the first number and later frames overwrite the second. As the callback
        // runs before the frame's events, the number at frame 0 comes from loading and not from a
        // painted frame. Both start at -1, so a callback that never ran fails the checks.
        const LevelRunResult run = program(args, 3, [&](GameController*, int frame) {
            (frame == 0 ? atFirstFrame : atLastFrame) = uploaded();
        });
        EXPECT_EQ(PROGRAM_EXIT_OK, run.exit) << run.err;
        if (painted) {
            EXPECT_GT(atFirstFrame, 0) << "the level's pictures went up as it loaded";
        } else {
            EXPECT_EQ(0, atFirstFrame);
            EXPECT_EQ(0, atLastFrame);
        }
    }
}

TEST_F(LevelRunProgramTest, ASwipeFromTheTouchFeedDecidesTheLevel)
{
    // The won map's candy hung in a V from two grabs (level 4, so no appearance holds the first
    // touches back); the feed's swipe runs along y 150, across both ropes or the left one only.
    struct Case {
        const char* what;
        const char* feed;
        const char* end;
    };
    // Doubled, the grabs are at x 276 and 596 and the candy at 436, so each rope leans inwards. A
    // swipe from 40 to 600 passes both ropes, one to 380 ends between the left grab and the candy,
    // and one to 250 stops short of the left grab. The held fingers stay at y 900, well away from
    // the ropes. The last two cases fix the limit at five touches at once: the fifth still cuts,
    // the sixth does nothing.
    const Case cases[] = {
        {"across both ropes", "20 down 40 150\n21 move 600 150\n22 up 600 150\n", "level 2:4 won"},
        {"across the left rope", "20 down 40 150\n21 move 380 150\n22 up 380 150\n", "level 2:4 playing"},
        {"ending short of the left rope", "20 down 40 150\n21 move 250 150\n22 up 250 150\n", "level 2:4 playing"},
        {"four fingers held, a fifth across both ropes",
         "20 down 20 900 0\n20 down 60 900 1\n20 down 100 900 2\n20 down 140 900 3\n"
         "21 down 40 150 4\n22 move 600 150 4\n23 up 600 150 4\n",
         "level 2:4 won"},
        {"five fingers held, a sixth across both ropes",
         "20 down 20 900 0\n20 down 60 900 1\n20 down 100 900 2\n20 down 140 900 3\n20 down 180 900 4\n"
         "21 down 40 150 5\n22 move 600 150 5\n23 up 600 150 5\n",
         "level 2:4 playing"},
    };
    testsupport::TempDir elsewhere;
    for (const Case& c : cases) {
        testsupport::writeFile(elsewhere.file("feed.txt"), c.feed);
        const std::vector<std::string> args = {"--level", "2:4", "--touches", elsewhere.file("feed.txt"), "--no-draw"};
        const LevelRunResult run = program(args, 300);
        EXPECT_EQ(PROGRAM_EXIT_OK, run.exit) << run.err;
        const std::string last = lastLine(run.out);
        // Compared as a beginning, because a won line goes on with its stars, score and time.
        EXPECT_EQ(0u, last.find(c.end)) << c.what << ": " << last;
        // The second run has to repeat the whole line, score and time included, so the same feed
        // must give the same result. It shares the first run's profile, so saved progress must not
        // change the outcome either.
        EXPECT_EQ(last, lastLine(program(args, 300).out)) << c.what << ": the same feed again";
    }
}

// The tap point of button `id` in a trace line "popup pause 6@X,Y 3@X,Y ...", as "X Y".
std::string tapOf(const std::string& out, const std::string& prefix, int id)
{
    // Looks at the first line that holds the prefix. For "popup pause 6@10,20 3@30,40" and id 6
    // the result is "10 20", the form a touch feed takes. A missing line or button gives an empty
    // string.
    const size_t line = out.find(prefix);
    if (line == std::string::npos)
        return "";
    const std::string text = out.substr(line, out.find('\n', line) - line);
    // The space in front and the @ behind keep id 3 from matching inside 13@.
    const std::string mark = " " + std::to_string(id) + "@";
    const size_t at = text.find(mark);
    if (at == std::string::npos)
        return "";
    // For the last button of the line there is no space to find. The length then comes out very
    // large, and substr stops at the end of the text.
    std::string point = text.substr(at + mark.size(), text.find(' ', at + mark.size()) - at - mark.size());
    point[point.find(',')] = ' ';
    return point;
}

TEST_F(LevelRunProgramTest, TheBackKeyPausesAndTheMenuButtonEndsTheRun)
{
    testsupport::TempDir elsewhere;
    // The first press opens the pause popup and the second closes it, so the level is still
    // playing when the 60 frames are over.
    testsupport::writeFile(elsewhere.file("pause.txt"), "10 key escape\n30 key escape\n");
    const LevelRunResult paused = program({"--level", "2:4", "--trace", "--touches", elsewhere.file("pause.txt")}, 60);
    EXPECT_EQ(PROGRAM_EXIT_OK, paused.exit) << paused.err;
    EXPECT_NE(std::string::npos, paused.out.find("screen game\n")) << paused.out;
    EXPECT_FALSE(tapOf(paused.out, "view game", 4).empty()) << paused.out;
    EXPECT_NE(std::string::npos, paused.out.find("\npopup pause 6@")) << paused.out;
    EXPECT_NE(std::string::npos, paused.out.find("\npopup pause closed\n")) << paused.out;
    EXPECT_EQ("level 2:4 playing", lastLine(paused.out));

    EXPECT_FALSE(tapOf(paused.out, "popup pause ", 3).empty()) << paused.out;

    // On the result panel the back key is the menu button: the run ends there, with its win.
    testsupport::writeFile(elsewhere.file("menu.txt"), "200 key escape\n");
    const LevelRunResult left = program({"--level", "2:2", "--trace", "--touches", elsewhere.file("menu.txt")}, 600);
    EXPECT_EQ(PROGRAM_EXIT_OK, left.exit) << left.err;
    // The win's events are said between the panel and the end.
    EXPECT_TRUE(std::regex_search(left.out, std::regex("\nscreen result\n(event [^\n]*\n)*game exit 0\n"))) << left.out;
    EXPECT_EQ("level 2:2 won stars 1 score 3904 time 0.967", lastLine(left.out));

    testsupport::writeFile(elsewhere.file("bad.txt"), "10 key escape\n12 key enter\n");
    const LevelRunResult refused = program({"--level", "2:4", "--touches", elsewhere.file("bad.txt")});
    EXPECT_EQ(PROGRAM_EXIT_USAGE, refused.exit);
    EXPECT_NE(std::string::npos, refused.err.find("line 2")) << refused.err;
}

TEST_F(LevelRunProgramTest, ALostLevelRestartsAndStaysLost)
{
    // At 300 frames, or 5 s, there is time for the loss, the game's exit and the restart. The last
    // line still has to report the loss, whatever the restarted level is doing by then.
    const LevelRunResult lost = program({"--level", "2:3", "--trace", "--no-draw"}, 300);
    EXPECT_EQ(PROGRAM_EXIT_OK, lost.exit) << lost.err;
    EXPECT_NE(std::string::npos, lost.out.find("\ngame exit 5\n")) << lost.out;
    EXPECT_EQ("level 2:3 lost", lastLine(lost.out));
}

TEST_F(LevelRunProgramTest, WhatCannotBeFoundIsAUsageErrorOfOneLine)
{
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    // The list has two packs of four levels, so 1:9 and 3:1 are past its ends, while 1:4 is in it
    // without a file. /tmp exists but is a folder, so opening a path is not enough to count as
    // reading it.
    const Case cases[] = {
        {{"--level", "1:9"}, "wumpet: the game's data has no level 1:9\n"},
        {{"--level", "3:1"}, "wumpet: the game's data has no level 3:1\n"},
        {{"--level", "1:4"}, "wumpet: the game's data has no level 1:4\n"}, // listed, no file
        {{"--map", "/no/such/map.xml"}, "wumpet: /no/such/map.xml: cannot read the file\n"},
        {{"--map", "/tmp"}, "wumpet: /tmp: cannot read the file\n"},
    };
    for (const Case& c : cases) {
        const LevelRunResult run = program(c.args);
        EXPECT_EQ(PROGRAM_EXIT_USAGE, run.exit) << c.args[1];
        // The whole of stderr is compared, so a second line of any kind fails the case.
        EXPECT_EQ(c.said, run.err) << c.args[1];
        EXPECT_EQ("", run.out);
    }
    // The dash makes the level unreadable to the parser, so this one is refused before the bundle
    // is looked at.
    EXPECT_EQ(PROGRAM_EXIT_USAGE, program({"--level", "1-2"}).exit);
}

TEST_F(LevelRunProgramTest, ARefusedMapSaysItsErrorsAsTheLinterDoes)
{
    LevelRunResult run = program({"--level", "1:3"});
    EXPECT_EQ(PROGRAM_EXIT_FAILED, run.exit);
    // The linter also warns that this map has no basic creature. A refused run prints the errors
    // alone, and the exact comparison holds it to that. For a bundle level the path is given
    // relative to the bundle.
    EXPECT_EQ("maps/0_03.xml:3: error: the map's \"width\" must be above 0\n"
              "maps/0_03.xml:4: error: \"x\" \"1e9\" is beyond the map's numbers (at most 100000 either way)\n",
              run.err);
    EXPECT_EQ("", run.out);

    // The same file named with --map goes by the path as it was typed.
    run = program({"--map", bundle->file("maps/0_03.xml")});
    EXPECT_EQ(PROGRAM_EXIT_FAILED, run.exit);
    EXPECT_EQ(0u, run.err.find(bundle->file("maps/0_03.xml") + ":3: error: ")) << run.err;
}

TEST_F(LevelRunProgramTest, AMapAtEveryLimitOfTheCheckLoadsAndPlays)
{
    const std::string file = profile.file("heavy.xml");
    // The check's limits and what the game can step have to agree: a map that just passes the
    // check must also load and run. Raising a limit makes this map heavier too if the helper
    // follows it.
    testsupport::writeFile(file, testsupport::mapAtTheLimits("<hiddenElement x=\"{x}\" y=\"{y}\" path=\"RC20\" "
                                                             "moveSpeed=\"20\"/>"));
    const LevelRunResult run = program({"--map", file});
    EXPECT_EQ(PROGRAM_EXIT_OK, run.exit) << run.err;
    EXPECT_EQ("level " + file + " playing", lastLine(run.out));
}

TEST(MapLinterProgram, SaysEachFilesVerdictAndExitsZeroOnlyWhenAllAreOk)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("good.xml"), GOOD_MAP);
    testsupport::writeFile(dir.file("warned.xml"), "<level>\n<layer>\n<map width=\"1\" height=\"1\"/>\n<balloon/>\n"
                                                   "</layer>\n</level>\n");
    testsupport::writeFile(dir.file("bad.xml"), BAD_MAP);
    testsupport::writeFile(dir.file("broken.xml"), "<level>\n<layer>\n</level>\n");
    // The bundle's two lists of maps lie beside the maps: named, not checked, no failure.
    testsupport::writeFile(dir.file("sortedlist.xml"),
                           "<maps>\n  <pack id=\"0\">\n    <level short=\"good.xml\"/>\n  </pack>\n</maps>\n");
    testsupport::writeFile(dir.file("allmaps.xml"), "<maps>\n  <map short=\"good.xml\"/>\n</maps>\n");

    // Goes through programMain, so the parsing of --check-map and the exit code are tested along
    // with the check. The files are taken by value and outlive the pointers made from them.
    auto lint = [](std::vector<std::string> files, std::string& out) {
        std::vector<const char*> argv = {"wumpet", "--check-map"};
        for (const std::string& f : files)
            argv.push_back(f.c_str());
        testing::internal::CaptureStdout();
        const int exit = programMain(static_cast<int>(argv.size()), argv.data(),
                                     [] { return std::make_unique<MainAppDelegate>(); });
        out = testing::internal::GetCapturedStdout();
        return exit;
    };
    std::string out;
    EXPECT_EQ(PROGRAM_EXIT_OK, lint({dir.file("allmaps.xml"), dir.file("good.xml"), dir.file("sortedlist.xml"),
                                     dir.file("warned.xml")},
                                    out));
    // The verdicts come in the order of the arguments. The warned map counts 1 element, its map,
    // since the ignored balloon is left out. Warnings alone do not change the exit code.
    EXPECT_EQ(dir.file("allmaps.xml") + ": skipped: a list of maps, not a map\n" + dir.file("good.xml") +
                  ": ok (3 elements)\n" + dir.file("sortedlist.xml") + ": skipped: a list of maps, not a map\n" +
                  dir.file("warned.xml") + ":4: warning: unknown object \"balloon\" is ignored\n" +
                  dir.file("warned.xml") + ": warning: no basic creature (\"target\" of \"targetType\" \"basic\")\n" +
                  dir.file("warned.xml") + ": ok (1 elements)\n",
              out);

    EXPECT_EQ(PROGRAM_EXIT_FAILED,
              lint({dir.file("bad.xml"), dir.file("broken.xml"), dir.file("none.xml"), dir.file("good.xml")}, out));
    // One bad file does not stop the rest: the unreadable one and the good one after it still get
    // their verdicts, though the exit code is already decided.
    EXPECT_EQ(dir.file("bad.xml") + ":3: error: the map's \"width\" must be above 0\n" + dir.file("bad.xml") +
                  ":4: error: \"x\" \"1e9\" is beyond the map's numbers (at most 100000 either way)\n" +
                  dir.file("bad.xml") + ": warning: no basic creature (\"target\" of \"targetType\" \"basic\")\n" +
                  dir.file("broken.xml") + ":3: error: malformed document: Error reading end tag\n" +
                  dir.file("none.xml") + ": error: cannot read the file\n" + dir.file("good.xml") +
                  ": ok (3 elements)\n",
              out);
}

TEST(MapLinterProgram, EveryRefusalSaysWhyAndAMapTooHeavyToStepNamesItsCountAndTheLimit)
{
    testsupport::TempDir dir;
    // Left open so that ropes or bubbles can be added before the closing tags. It adds three
    // elements to every count, which is why 1000 grabs are reported as 1003 elements and 20000
    // bubbles as 20003.
    const std::string head = "<level><layer><map width=\"320\" height=\"480\"/>"
                             "<target targetType=\"basic\" x=\"160\" y=\"400\"/>"
                             "<candy candyNumber=\"first\" x=\"160\" y=\"100\"/>";
    std::string ropes, bubbles;
    // The remainder keeps x between 0 and 319, inside the map's width, so the positions add no
    // errors of their own and the counts alone are refused.
    for (int i = 0; i < 1000; i++)
        ropes += "<grab x=\"" + std::to_string(i % 320) + "\" y=\"10\" radius=\"-1\" length=\"100\" candyNumber=\"first\"/>";
    for (int i = 0; i < 20000; i++)
        bubbles += "<bubble x=\"" + std::to_string(i % 320) + "\" y=\"300\"/>";
    struct Case {
        const char* file;
        std::string map;
        std::string said; // stdout, with FILE for the file's path
    };
    const Case cases[] = {
        {"doctype.xml",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE level [\n<!ENTITY a \"aaaaaaaaaa\">\n<!ENTITY b \"&a;&a;&a;&a;&a;\">\n"
         "<!ENTITY c \"&b;&b;&b;&b;&b;\">\n]>\n<level><layer><tutorialText x=\"1\" y=\"1\" text=\"&c;\"/></layer></level>\n",
         "FILE:2: error: document type declarations are not read\n"},
        {"comment.xml", "<!-- nothing but this -->\n", "FILE: error: the document has no root element\n"},
        {"ropes.xml", head + ropes + "</layer></level>",
         "FILE: error: 1003 elements: the game steps at most 500 in a frame\n"
         "FILE: error: 1000 grabs: the game steps the ropes of at most 60 in a frame\n"
         "FILE: error: 1000 ropes may hold candy \"first\" (ropes made at load or shot at it, and every grab that ties "
         "one when it comes near): the game steps at most 30 on one in a frame\n"},
        {"bubbles.xml", head + bubbles + "</layer></level>",
         "FILE: error: 20003 elements: the game steps at most 500 in a frame\n"},
    };
    for (const Case& c : cases) {
        const std::string file = dir.file(c.file);
        testsupport::writeFile(file, c.map);
        std::vector<const char*> argv = {"wumpet", "--check-map", file.c_str()};
        testing::internal::CaptureStdout();
        const int exit = programMain(static_cast<int>(argv.size()), argv.data(),
                                     [] { return std::make_unique<MainAppDelegate>(); });
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(PROGRAM_EXIT_FAILED, exit) << c.file;
        std::string expected = c.said;
        // The search goes on behind the path just put in, so a path that itself contains FILE is
        // not replaced again and the loop ends.
        for (size_t at = expected.find("FILE"); at != std::string::npos; at = expected.find("FILE", at + file.size()))
            expected.replace(at, 4, file);
        EXPECT_EQ(expected, out) << c.file;
    }
}

TEST_F(LevelRunProgramTest, ARecordedSolutionReplaysBehindItsFireflyUpToTheWin)
{
    testsupport::TempDir elsewhere;
    testsupport::writeFile(elsewhere.file("cut.txt"), "20 down 40 150\n21 move 600 150\n22 up 600 150\n");
    // Records the swipe that cuts both ropes of the V map. The solution is written to hints.bin in
    // the profile folder.
    const LevelRunResult recorded =
        program({"--level", "2:4", "--record", "--touches", elsewhere.file("cut.txt"), "--no-draw", "--trace"}, 300);
    ASSERT_EQ(PROGRAM_EXIT_OK, recorded.exit) << recorded.err;
    const std::string won = lastLine(recorded.out);
    ASSERT_EQ(0u, won.find("level 2:4 won stars ")) << won;
    EXPECT_NE(std::string::npos, recorded.out.find("hints written 1 levels\n"));
    HintMap hints;
    ASSERT_TRUE(HintsFile::loadFile(profile.file("hints.bin"), hints).complete);
    ASSERT_EQ(1u, hints.size());
    // The key counts pack and level from 0, so level 2:4 is stored as 1 and 3.
    EXPECT_EQ(std::make_pair(1u, 3u), hints.begin()->first);
    const LevelHint& solution = hints.begin()->second;
    EXPECT_EQ(2u, solution.version);
    ASSERT_EQ(3u, solution.touches.size()) << "down, move, up";
    // The three touches of the one finger are kept as they came and also summed up as a single
    // swipe, which the replay shows as its target.
    ASSERT_EQ(1u, solution.replayEvents.size());
    EXPECT_EQ(LevelHint::EVENT_SWIPE, solution.replayEvents.begin()->second.type);

    testsupport::TempDir keep;
    // The copy lies outside the profile that the later runs share, so they are given a file that
    // none of them writes to.
    std::filesystem::copy_file(profile.file("hints.bin"), keep.file("hints.bin"));
    const std::vector<std::string> replay = {"--level", "2:4", "--hint", "--no-draw", "--trace"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = replay;
        args.insert(args.end(), more.begin(), more.end());
        return program(args, 300);
    };
    const LevelRunResult followed = with({"--hints", keep.file("hints.bin"), "--follow-hint"});
    EXPECT_EQ(PROGRAM_EXIT_OK, followed.exit) << followed.err;
    // The whole line is compared, so the replay has to reach the same stars, score and time as the
    // recording, not just a win.
    EXPECT_EQ(won, lastLine(followed.out));
    EXPECT_NE(std::string::npos, followed.out.find("hint replay\n"));
    EXPECT_NE(std::string::npos, followed.out.find("hint target swipe "));
    EXPECT_NE(std::string::npos, followed.out.find("hint target answered\n"));
    EXPECT_TRUE(std::regex_search(followed.out, std::regex("event GAME_LEVEL_COMPLETED .*reason=hint")));

    // Without --follow-hint nothing answers the firefly, so the replay stands still there for all
    // 300 frames.
    const LevelRunResult waiting = with({"--hints", keep.file("hints.bin")});
    EXPECT_EQ("level 2:4 playing", lastLine(waiting.out)) << "the replay waits at its firefly";

    // The second --level replaces the one in the shared arguments. The file holds 2:4 alone, so
    // 2:2 has nothing to replay.
    const LevelRunResult none = with({"--hints", keep.file("hints.bin"), "--level", "2:2"});
    EXPECT_EQ(2, none.exit);
    EXPECT_NE(std::string::npos, none.err.find("level 2:2 has no recorded solution")) << none.err;

    // The recorded file as the bundle's own.
    std::filesystem::copy_file(keep.file("hints.bin"), bundle->file("maps/hints.bin"));
    const LevelRunResult shipped = with({"--follow-hint"});
    std::filesystem::remove(bundle->file("maps/hints.bin"));
    EXPECT_EQ(won, lastLine(shipped.out)) << shipped.err;
}

// A replay's firefly may sit under the head-up display's hint button (level 4:5's first one does):
// the finger that answers it must reach the level, not buy the hint again, which restarted the
// replay for as long as the stock lasted.
TEST_F(LevelRunProgramTest, AReplayTargetUnderTheHintButtonIsAnsweredNotTakenForASecondHint)
{
    const std::string built = WUMPET_BUILT_BUNDLE;
    struct stat info = {};
    if (stat((built + "/maps/hints.bin").c_str(), &info) != 0)
        GTEST_SKIP() << "no built bundle in " << built << ": make it with `cmake --build <build> --target bundle`";
    data = built;
    // 900 frames are 15 s at the fixed step, enough for the level to be won behind its replay.
    const LevelRunResult replay =
        program({"--level", "4:5", "--hint", "--follow-hint", "--no-draw", "--trace"}, 900, [](GameController*, int frame) {
            // Puts hints in stock before the first frame, so a touch that reached the hint button
            // could really buy one and would show up in the trace.
            if (frame == 0)
                MainPreferences::shared()->alterHintsCount(5);
        });
    EXPECT_NE(std::string::npos, replay.out.find("hint target answered\n")) << replay.out;
    EXPECT_EQ(std::string::npos, replay.out.find("LEVSCR_HINTBT_PRESSED")) << replay.out;
    EXPECT_EQ(0u, lastLine(replay.out).find("level 4:5 won stars 3 ")) << replay.out;
}

// --hint with no solution to play, from a file whose every solution is refused or that lacks the
// level's: a usage error said before any window, never a replay that waits for ever.
TEST_F(LevelRunProgramTest, AHintWithNoSolutionToReplayIsAUsageError)
{
    testsupport::TempDir elsewhere;
    HintMap beyond;
    // The x of 1e9 is beyond what the reader accepts, so both levels are dropped when the file is
    // loaded and none is left. The key {1, 0} is level 2:1.
    beyond[{0u, 0u}].addTouch(0.5f, 0, 1e9f, 100, 0);
    beyond[{1u, 0u}].addTouch(0.5f, 0, 1e9f, 100, 0);
    const std::vector<unsigned char> refused = HintsFile::write(beyond);
    // Built from the byte range and not from a C string, so zero bytes in the file do not cut it
    // short.
    testsupport::writeFile(elsewhere.file("refused.bin"), std::string(refused.begin(), refused.end()));
    HintMap other;
    // A valid solution, but for level 2:2, which none of the cases asks for.
    other[{1u, 1u}].addTouch(0.5f, 0, 100, 100, 0);
    const std::vector<unsigned char> elsewhereOnly = HintsFile::write(other);
    testsupport::writeFile(elsewhere.file("other.bin"), std::string(elsewhereOnly.begin(), elsewhereOnly.end()));
    const std::string map = bundle->file("maps/0_01.xml");
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    const Case cases[] = {
        {{"--map", map, "--hints", elsewhere.file("refused.bin")},
         "wumpet: " + map + " has no recorded solution in " + elsewhere.file("refused.bin")},
        {{"--level", "2:1", "--hints", elsewhere.file("refused.bin")},
         "wumpet: level 2:1 has no recorded solution in " + elsewhere.file("refused.bin")},
        {{"--map", map, "--hints", elsewhere.file("other.bin")},
         "wumpet: " + map + " has no recorded solution in " + elsewhere.file("other.bin")},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--hint", "--follow-hint", "--no-draw", "--trace"});
        const LevelRunResult run = program(args, 60);
        EXPECT_EQ(PROGRAM_EXIT_USAGE, run.exit) << c.said;
        EXPECT_NE(std::string::npos, run.err.find(c.said + "\n")) << run.err;
        // For the refused file the user also has to learn why the solution is missing, so the
        // reader's reason must stand beside the usage error.
        if (c.args.back().find("refused") != std::string::npos) {
            EXPECT_NE(std::string::npos, run.err.find("a coordinate beyond the level's reach; the level is dropped"))
                << run.err;
        }
        // The error has to come before the replay starts, so the trace must not mention one.
        EXPECT_EQ(std::string::npos, run.out.find("hint replay")) << run.out;
    }
}

} // namespace
