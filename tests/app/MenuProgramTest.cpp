// The main menu through the program: its title view says where its buttons take taps, play on a
// fresh game plays the intro (a tap ends it) and then the first level, the back key asks whether to leave and
// the exit button ends the program, the level select comes and goes, and a daily gift that a
// local configuration server announces is shown before the menu; its grant survives a kill right
// after the tap, and the same period is not offered again. Headless, with a fixed step.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/UserDefaults.h"
#include "resources/FixtureBundle.h"
#include "support/BundleProgramTest.h"
#include "support/LocalHttpServer.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::LocalHttpServer;
using testsupport::tapPoint;

using testsupport::kConfigPath;
const char* const kLists = "<vrl_wendrift_daily_gift><small_gift><gift type=\"superpower\" amount=\"2\"/></small_gift>"
                           "<big_gift><gift type=\"superpower\" amount=\"2\"/></big_gift></vrl_wendrift_daily_gift>";

std::string configWith(const char* ticket, int periods)
{
    return std::string("<config><gift_period time_ticket=\"") + ticket + "\" periods_passed=\"" +
           std::to_string(periods) + "\"/>" + kLists + "</config>";
}

// A frame after the start-up screen by which the gift screen's four boxes take taps.
constexpr int kBoxesFrame = 240;

bool has(const std::string& text, const std::string& line)
{
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

class MenuProgram : public testsupport::BundleProgramTest {
protected:
    void SetUp() override
    {
        BundleProgramTest::SetUp();
        if (IsSkipped())
            return;
        testsupport::localeWithoutAgeGate();
        config = configWith("t1", 3);
        server.on(kConfigPath, [this](const LocalHttpServer::Request&) {
            LocalHttpServer::Reply reply;
            reply.body = config;
            return reply;
        });
    }
    void TearDown() override { unsetenv("WUMPET_CONFIG_SERVER"); }

    std::vector<std::string> args(int frames, const std::string& touches = "")
    {
        std::vector<std::string> a = {"--data",     data,      "--profile", profile.path(), "--headless",
                                      "--fixed-dt", "--trace", "--frames",  std::to_string(startup + frames)};
        if (!paint)
            a.push_back("--no-draw");
        a.insert(a.end(), extra.begin(), extra.end());
        if (!touches.empty()) {
            const std::string script = scratch.file("touches.txt");
            std::ofstream(script) << touches;
            a.push_back("--touches");
            a.push_back(script);
        }
        return a;
    }
    std::string run(int frames, const std::string& touches = "")
    {
        const std::string out = scratch.file("out.txt");
        EXPECT_EQ(0, testsupport::finishProgram(testsupport::startProgram(binary, args(frames, touches), out)));
        return testsupport::readFile(out);
    }
    // Frames are counted from the menu's arrival, after the start-up screen.
    std::string tap(int frame, const std::string& point) const
    {
        frame += startup;
        return std::to_string(frame) + " down " + point + "\n" + std::to_string(frame + 1) + " up " + point + "\n";
    }
    platform::storage::UserDefaults save() const
    {
        return platform::storage::UserDefaults(profile.file("userdefaults.txt"));
    }
    std::string savedText(const char* key) const
    {
        std::string value = "<none>";
        save().stringForKey(key, value);
        return value;
    }

    testsupport::TempDir profile;
    testsupport::TempDir scratch;
    LocalHttpServer server;
    std::string config;
    std::string data = bundle ? bundle->path() : "";
    int startup = testsupport::STARTUP_FRAMES;
    bool paint = true;
    std::vector<std::string> extra; // more options for every run
};

TEST_F(MenuProgram, TheTitleViewSaysWhereItsButtonsTakeTaps)
{
    // The buttons need their art to be tapped: over the bundle the build made.
    data = WUMPET_BUILT_BUNDLE;
    startup = testsupport::BUILT_STARTUP_FRAMES;
    if (!testsupport::isBuiltBundle(data))
        GTEST_SKIP() << "no built bundle in " << data << ": make it with `cmake --build <build> --target bundle`";
    const std::string first = run(30);
    ASSERT_TRUE(has(first, "screen menu")) << first;
    EXPECT_TRUE(std::regex_search(first, std::regex("\nview title 0@[0-9]+,[0-9]+ 1@[0-9]+,[0-9]+ 3@[0-9]+,[0-9]+\n")))
        << first;
    EXPECT_EQ(std::string::npos, first.find("screen game")) << first;
    // Play itself: BuiltMenuProgram below.
}

TEST_F(MenuProgram, ADailyGiftGrantedBeforeAKillIsKeptAndNotOfferedAgain)
{
    setenv("WUMPET_CONFIG_SERVER", server.url("").c_str(), 1);
    // The first document names a ticket of three periods: no gift, the ticket kept.
    const std::string first = run(10);
    EXPECT_FALSE(has(first, "screen dailygift")) << first;
    EXPECT_TRUE(has(first, "screen menu")) << first;
    EXPECT_EQ("t1", savedText("DAILY_SPIN_TICKET"));

    // A new ticket of one period: the gift screen comes before the menu.
    config = configWith("t2", 1);
    const std::string second = run(kBoxesFrame + 5);
    ASSERT_TRUE(has(second, "screen dailygift")) << second;
    EXPECT_FALSE(has(second, "screen menu")) << second;
    const std::string box = tapPoint(second, "view dailygift", 0);
    ASSERT_NE("", box) << second;
    const int before = save().integerForKey("PREFS_SUPERPOWERS_COUNT");

    // A tap on box 0, and the program killed as soon as it says the grant.
    const std::string out = scratch.file("killed.txt");
    const pid_t pid = testsupport::startProgram(binary, args(100000, tap(kBoxesFrame + 5, box)), out);
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (said.find("event DAILYGIFT_GIFT_TAKEN") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        said = testsupport::readFile(out);
    }
    kill(pid, SIGKILL);
    testsupport::finishProgram(pid);
    said = testsupport::readFile(out);
    ASSERT_NE(std::string::npos, said.find("event DAILYGIFT_GIFT_TAKEN value=2 what=sp")) << said;
    EXPECT_EQ(std::string::npos, said.find("screen menu")) << "killed only after the gift screen closed";
    EXPECT_EQ(before + 2, save().integerForKey("PREFS_SUPERPOWERS_COUNT"));
    EXPECT_EQ("t2", savedText("DAILY_SPIN_TICKET"));

    // The same period is not offered again.
    const std::string next = run(10);
    EXPECT_FALSE(has(next, "screen dailygift")) << next;
    EXPECT_TRUE(has(next, "screen menu")) << next;
}

// The menu's runs over the bundle the build made: its art places the buttons, its films play.
class BuiltMenuProgram : public MenuProgram {
protected:
    void SetUp() override
    {
        MenuProgram::SetUp();
        if (IsSkipped())
            return;
        data = WUMPET_BUILT_BUNDLE;
        startup = testsupport::BUILT_STARTUP_FRAMES;
        if (!testsupport::isBuiltBundle(data))
            GTEST_SKIP() << "no built bundle in " << data << ": make it with `cmake --build <build> --target bundle`";
    }
    // The lines said, in their order, each found after the one before.
    static void expectInOrder(const std::string& out, const std::vector<std::string>& lines)
    {
        size_t at = 0;
        for (const std::string& line : lines) {
            const size_t found = ("\n" + out).find("\n" + line, at);
            ASSERT_NE(std::string::npos, found) << "missing or out of order: " << line << "\n" << out;
            at = found + line.size();
        }
    }
    std::string key(int frame) const { return std::to_string(startup + frame) + " key escape\n"; }
};

TEST_F(BuiltMenuProgram, PlayOnAFreshProfilePlaysTheIntroThenTheFirstLevel)
{
    const std::string first = run(30);
    const std::string play = tapPoint(first, "view title", 0);
    ASSERT_NE("", play) << first;
    // The intro lasts 20 s: its end, the loading screen and the game within 30 s.
    const std::string out = run(20 + 1800, tap(20, play));
    expectInOrder(out, {"screen menu", "view title", "movie intro", "movie intro finished", "screen loading",
                        "screen game"});
    EXPECT_EQ(std::string::npos, out.find("screen levelselect")) << out;
}

TEST_F(BuiltMenuProgram, WithoutPaintingTheIntroLastsItsTwentySecondsOfFramesAndTheFirstLevelStarts)
{
    paint = false;
    const std::string first = run(30);
    const std::string play = tapPoint(first, "view title", 0);
    ASSERT_NE("", play) << first;
    // Frames run far faster than the film decodes in real time: the film's clock still moves a
    // frame's step at a time, so it neither ends early nor stays on.
    const std::string playing = run(20 + 1150, tap(20, play));
    expectInOrder(playing, {"screen menu", "view title", "movie intro"});
    EXPECT_EQ(std::string::npos, playing.find("movie intro finished")) << playing;
    const std::string out = run(20 + 1800, tap(20, play));
    expectInOrder(out, {"screen menu", "view title", "movie intro", "movie intro finished", "screen loading",
                        "screen game"});
}

TEST_F(BuiltMenuProgram, WithoutPaintingTheRewardedVideoOfTheDailyGiftPlaysToItsEnd)
{
    paint = false;
    // The clock follows the frames, so the film's 20 s count as watched.
    extra = {"--now", "2024-03-01T10:00:00"};
    setenv("WUMPET_CONFIG_SERVER", server.url("").c_str(), 1);
    run(10);
    // Each run below is in a new gift period, so each opens the gift screen.
    config = configWith("t2", 1);
    const std::string gift = run(kBoxesFrame + 5);
    const std::string box = tapPoint(gift, "view dailygift", 0);
    ASSERT_NE("", box) << gift;
    config = configWith("t3", 1);
    const std::string offer = run(kBoxesFrame + 200, tap(kBoxesFrame + 5, box));
    const std::string watch = tapPoint(offer, "popup DailyRespinPopup", 1);
    ASSERT_NE("", watch) << offer;
    config = configWith("t4", 1);
    const std::string out = run(kBoxesFrame + 1700, tap(kBoxesFrame + 5, box) + tap(kBoxesFrame + 200, watch));
    EXPECT_TRUE(has(out, "video ready source=bundle")) << out;
    expectInOrder(out, {"screen dailygift", "popup DailyRespinPopup", "video started", "video finished watched=true",
                        "popup DailyRespinPopup closed"});
}

TEST_F(BuiltMenuProgram, ATapDuringTheIntroEndsItAndTheFirstLevelStarts)
{
    const std::string first = run(30);
    const std::string play = tapPoint(first, "view title", 0);
    ASSERT_NE("", play) << first;
    // The film starts within 20 frames of Play and lasts 20 s; the tap comes 1 s after Play, while
    // the film loads or plays, and the game is on well before the film would have ended.
    const std::string out = run(20 + 400, tap(20, play) + tap(80, "320 480"));
    expectInOrder(out, {"movie intro", "movie intro finished", "screen loading", "screen game"});
}

TEST_F(BuiltMenuProgram, EscapeAsksWhetherToLeaveAndTheExitButtonEndsTheProgram)
{
    const std::string first = run(80, key(20));
    const std::string exit = tapPoint(first, "popup exit_confirm_popup", 4);
    ASSERT_NE("", exit) << first;
    // Far more frames than the run needs: the exit button ends it.
    const pid_t pid = testsupport::startProgram(binary, args(1000000, key(20) + key(80) + key(140) + tap(200, exit)),
                                                scratch.file("exit.txt"));
    EXPECT_EQ(0, testsupport::finishProgram(pid));
    const std::string out = testsupport::readFile(scratch.file("exit.txt"));
    expectInOrder(out, {"screen menu", "popup exit_confirm_popup 4@", "popup exit_confirm_popup closed",
                        "popup exit_confirm_popup 4@"});
    EXPECT_TRUE(has(out, "popup exit_confirm_popup closed")) << out;
}

TEST_F(BuiltMenuProgram, TheLanguageChosenInTheSettingsIsSavedAndEscapeLeadsBackToTheMenu)
{
    // Each tap point read from the view the run before reached.
    const std::string title = run(30);
    const std::string settings = tapPoint(title, "view title", 1);
    ASSERT_NE("", settings) << title;
    const std::string inSettings = run(100, tap(20, settings));
    const std::string language = tapPoint(inSettings, "view settings", 5);
    ASSERT_NE("", language) << inSettings;
    const std::string inLanguage = run(180, tap(20, settings) + tap(100, language));
    const std::string ru = tapPoint(inLanguage, "view language", 1008);
    ASSERT_NE("", ru) << inLanguage;

    const std::string out = run(420, tap(20, settings) + tap(100, language) + tap(180, ru) + key(260) + key(340));
    expectInOrder(out, {"screen menu", "screen settings", "view settings ", "view language ", "language ru",
                        "view settings ", "screen menu"});
    EXPECT_EQ("ru", savedText("PREFS_LOCALE"));
}

// The daily gift's four boxes stand on the screen, two by two, at each screen shape; a box of the
// lower row takes the tap that picks it.
TEST_F(BuiltMenuProgram, TheDailyGiftsBoxesStandOnTheScreenAtEverySize)
{
    setenv("WUMPET_CONFIG_SERVER", server.url("").c_str(), 1);
    // The first document stores its ticket; the next one's gift is due at every run after it.
    run(10);
    config = configWith("t2", 1);
    std::string lastBox;
    for (const char* size : {"640x960", "768x1024", "1536x2048"}) {
        SCOPED_TRACE(size);
        const int width = std::stoi(size), height = std::stoi(std::strchr(size, 'x') + 1);
        std::vector<std::string> a = args(kBoxesFrame + 5);
        a.insert(a.end(), {"--size", size});
        const std::string out = scratch.file("out.txt");
        ASSERT_EQ(0, testsupport::finishProgram(testsupport::startProgram(binary, a, out)));
        const std::string said = testsupport::readFile(out);
        int x[4] = {}, y[4] = {};
        for (int box = 0; box < 4; ++box) {
            const std::string point = tapPoint(said, "view dailygift", box);
            ASSERT_EQ(2, std::sscanf(point.c_str(), "%d %d", &x[box], &y[box])) << said;
            EXPECT_TRUE(x[box] > 0 && x[box] < width && y[box] > 0 && y[box] < height)
                << "box " << box << " at " << point;
        }
        // Boxes 0 and 1 side by side above 2 and 3.
        EXPECT_LT(x[0], x[1]);
        EXPECT_LT(x[2], x[3]);
        EXPECT_EQ(y[0], y[1]);
        EXPECT_EQ(y[2], y[3]);
        EXPECT_LT(y[0], y[2]);
        lastBox = tapPoint(said, "view dailygift", 3);
    }
    // Box 3, at the largest screen, takes its tap.
    std::vector<std::string> a = args(kBoxesFrame + 60, tap(kBoxesFrame + 5, lastBox));
    a.insert(a.end(), {"--size", "1536x2048"});
    const std::string picked = scratch.file("picked.txt");
    ASSERT_EQ(0, testsupport::finishProgram(testsupport::startProgram(binary, a, picked)));
    EXPECT_NE(std::string::npos, testsupport::readFile(picked).find("event DAILYGIFT_GIFT_TAKEN"))
        << testsupport::readFile(picked);
}

// A profile whose first level is won and second open: play opens the level select.
class PastTheFirstLevel : public BuiltMenuProgram {
protected:
    void SetUp() override
    {
        BuiltMenuProgram::SetUp();
        if (IsSkipped())
            return;
        first = run(30);
        platform::storage::UserDefaults defaults = save();
        defaults.setInteger("PREFS_STATUS__0_0", 2);
        defaults.setInteger("PREFS_STATUS__0_1", 1);
        ASSERT_TRUE(defaults.synchronize());
    }
    std::string first;
};

TEST_F(PastTheFirstLevel, PlayOpensTheLevelSelectWhoseLevelViewEscapesBackToTheMenu)
{
    const std::string play = tapPoint(first, "view title", 0);
    ASSERT_NE("", play) << first;
    const std::string boxes = run(100, tap(20, play));
    const std::string card = tapPoint(boxes, "view boxes", 5);
    ASSERT_NE("", card) << boxes;
    const std::string out = run(400, tap(20, play) + tap(100, card) + key(200) + key(280));
    expectInOrder(out, {"screen menu", "screen levelselect", "view boxes", "view levels pack=1", "view boxes",
                        "screen menu"});
    EXPECT_EQ(std::string::npos, out.find("movie intro")) << out;
}

TEST_F(PastTheFirstLevel, ALevelTileOfTheLevelSelectStartsThatLevel)
{
    const std::string play = tapPoint(first, "view title", 0);
    const std::string boxes = run(100, tap(20, play));
    const std::string card = tapPoint(boxes, "view boxes", 5);
    ASSERT_NE("", card) << boxes;
    const std::string levels = run(200, tap(20, play) + tap(100, card));
    std::smatch tile;
    ASSERT_TRUE(std::regex_search(levels, tile, std::regex(" t2@(-?[0-9]+),(-?[0-9]+)"))) << levels;
    const std::string out = run(700, tap(20, play) + tap(100, card) + tap(200, std::string(tile[1]) + " " +
                                                                                  std::string(tile[2])));
    expectInOrder(out, {"screen levelselect", "view levels pack=1", "screen loading", "screen game"});
    EXPECT_EQ(std::string::npos, out.find("movie intro")) << out;
}

// 51 stars: pack 1 all at three stars, levels 1-2 of pack 2 at three, pack 3 (50 stars) still locked
// in the save, so the level select opens it by its threshold.
class FiftyOneStars : public BuiltMenuProgram {
protected:
    void SetUp() override
    {
        BuiltMenuProgram::SetUp();
        if (IsSkipped())
            return;
        first = run(30);
        platform::storage::UserDefaults defaults = save();
        const int threeStars = 2 | 4 | 8;
        for (int level = 0; level < 15; level++) {
            defaults.setInteger(levelKey(0, level).c_str(), 2);
            defaults.setInteger(("PREFS_STARS_" + suffix(0, level)).c_str(), threeStars);
        }
        for (int level = 0; level < 2; level++) {
            defaults.setInteger(levelKey(1, level).c_str(), 2);
            defaults.setInteger(("PREFS_STARS_" + suffix(1, level)).c_str(), threeStars);
        }
        defaults.setInteger(levelKey(1, 2).c_str(), 1);
        defaults.setInteger("PREFS_PACK_STATUS__1", 1);
        defaults.setInteger("PREFS_PACK_STATUS__2", 0);
        ASSERT_TRUE(defaults.synchronize());
        play = tapPoint(first, "view title", 0);
        ASSERT_NE("", play) << first;
    }
    static std::string suffix(int pack, int level) { return "_" + std::to_string(pack) + "_" + std::to_string(level); }
    static std::string levelKey(int pack, int level) { return "PREFS_STATUS_" + suffix(pack, level); }
    // A quick drag from right to left: the row turns one page on.
    std::string swipeLeft(int frame) const
    {
        frame += startup;
        std::string s;
        const int xs[] = {520, 420, 300, 180, 120};
        s += std::to_string(frame) + " down 520 480\n";
        for (int i = 1; i < 5; i++)
            s += std::to_string(frame + i) + " move " + std::to_string(xs[i]) + " 480\n";
        s += std::to_string(frame + 5) + " up 120 480\n";
        return s;
    }
    std::string pageKey(int frame, const char* which) const
    {
        return std::to_string(startup + frame) + " key " + which + "\n";
    }
    static int count(const std::string& out, const std::string& text)
    {
        int n = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
            n++;
        return n;
    }
    std::string first;
    std::string play;
};

TEST_F(FiftyOneStars, SwipingToPackThreeOpensItsGridAndItsFirstTileStartsTheLevel)
{
    // The card's place on screen is the same on every page: read on page 1.
    const std::string boxes = run(100, tap(20, play));
    const std::string card = tapPoint(boxes, "view boxes", 5);
    ASSERT_NE("", card) << boxes;
    // The first opening promotes pack 3 by its threshold and saves it: later runs log nothing more.
    EXPECT_EQ(1, count(boxes, "event MAP_PACK_UNLOCKED method=stars pack=3")) << boxes;
    const std::string grid = run(400, tap(20, play) + swipeLeft(100) + swipeLeft(170) + tap(300, card));
    std::smatch t1;
    ASSERT_TRUE(std::regex_search(grid, t1, std::regex("\nview levels pack=3 [^\n]* t1@(-?[0-9]+),(-?[0-9]+)")))
        << grid;
    const std::string out = run(900, tap(20, play) + swipeLeft(100) + swipeLeft(170) + tap(300, card) +
                                         tap(400, std::string(t1[1]) + " " + std::string(t1[2])));
    expectInOrder(out, {"screen levelselect", "page 2", "page 3", "view levels pack=3", "event GAME_LEVEL_STARTED",
                        "screen loading", "screen game"});
    EXPECT_TRUE(std::regex_search(out, std::regex("\nevent GAME_LEVEL_STARTED [^\n]*level=1 level_pack=1_3 "
                                                  "method=start pack=3[ \n]")))
        << out;
    EXPECT_EQ(0, count(grid + out, "MAP_PACK_UNLOCKED")) << out;
}

TEST_F(FiftyOneStars, TheRightKeyTurnsToPackFourWhoseCardSaysTheStarsItStillNeeds)
{
    const std::string keys = tap(20, play) + pageKey(100, "right") + pageKey(160, "right") + pageKey(220, "right");
    const std::string boxes = run(100, tap(20, play));
    const std::string card = tapPoint(boxes, "view boxes", 5);
    ASSERT_NE("", card) << boxes;
    const std::string out = run(450, keys + tap(350, card));
    // The popup and its event come together after the turn, in either order.
    expectInOrder(out, {"screen levelselect", "page 4", "popup cantUnlockPopup"});
    expectInOrder(out, {"page 4", "event BOXSEL_STARKEY_SHOWN"});
    EXPECT_EQ(std::string::npos, out.find("view levels pack=4")) << out;
}

} // namespace
