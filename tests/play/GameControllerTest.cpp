// The game screen over a map loader in memory and a fresh save: the exit codes of its buttons and
// calls, what a win leaves in the save data, the white fade, touches the scene must not get and
// those it shares with the head-up buttons, and a map that cannot be loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "framework/YDictionary.h"
#include "framework/YSet.h"
#include "framework/YString.h"
#include "game/elements/Grab.h"
#include "graphics/YGLBatch.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/app/View.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/ToggleButton.h"
#include "framework/Touch.h"
#include "platform/host/Trace.h"
#include "play/GameController.h"
#include "play/ResultScreen.h"
#include "framework/YNumber.h"
#include "platform/system/Alerts.h"
#include "platform/system/LinkOpener.h"
#include "platform/system/RecordingLauncher.h"
#include "play/GamePromotion.h"
#include "play/HintsFile.h"
#include "play/HintsPopup.h"
#include "progress/Achievement.h"
#include "progress/AchievementPreferences.h"
#include "progress/Challenge.h"
#include "progress/EventLogger.h"
#include "progress/LeaderbordManager.h"
#include "progress/PeriodicalUpdateDispatcher.h"
#include "scene/Curtains.h"
#include "scene/GameScene.h"
#include "scene/StarSystem.h"
#include "scene/SuperpowerSystem.h"
#include "scene/SystemTestAccess.h"
#include "support/GlobalServices.h"
#include "support/MapLoaderDoubles.h"
#include "support/RecordingGameService.h"
#include "support/RecordingSoundMgr.h"
#include "support/SaveDataFixture.h"
#include "support/UnlimitedStock.h"
#include "play/ChallengeStatusPopup.h"
#include "scene/SceneAccess.h"
#include "scene/SuperpowerSystemTestAccess.h"

using testsupport::S;

namespace {

// The smallest level the tests need: a target and a candy with no rope, so nothing holds the candy
// up. Once it leaves the screen the scene locks its input, which is why tests that press buttons
// needing a live scene clear `inputLocked` first.
const char* const MAP = "<level><layer><map width=\"320\" height=\"480\"/>"
                        "<target targetType=\"basic\" x=\"160\" y=\"400\"/>"
                        "<candy candyNumber=\"first\" x=\"160\" y=\"100\"/></layer></level>";

class EventRecorder : public EventLogger {
public:
    void logEventWithParams(YString* name, YDictionary* params, int mask) override
    {
        // An event becomes one line, its name followed by the "reason" parameter or, without one,
        // by "method", as in "GAME_LEVEL_COMPLETED win". An event with neither, or with values
        // that are not strings, is just its name.
        std::string line = name->asUtf8();
        YString* value = params ? dynamic_cast<YString*>(params->objectForKey(S("reason"))) : nullptr;
        if (!value && params)
            value = dynamic_cast<YString*>(params->objectForKey(S("method")));
        if (value)
            line += " " + value->asUtf8();
        events.push_back(line);
    }
    std::vector<std::string> events;
};

class GameControllerTest : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        // The sink is global and writes into this fixture's vector, so TearDown has to remove it
        // before the fixture goes. The same holds for the event logger, which points at a member.
        platform::trace::setSink([this](const std::string& line) { trace.push_back(line); });
        platform::trace::setEnabled(true);
        EventLogger::setShared(&events);
        game = GameController::alloc();
        game->initWithParentAndPack(nullptr, 0);
        // The controller and the loader know each other: the loader delivers its maps to `game`,
        // and the controller asks this loader when it wants one. Maps therefore arrive from
        // memory, with no files read for the levels played.
        loader = testsupport::MemoryMapLoader::make(game);
        game->mapLoader = loader;
        std::string list = "<maps><pack id=\"0\">";
        for (int i = 0; i < 15; ++i)
            list += "<level short=\"l" + std::to_string(i) + ".xml\"/>";
        list += "</pack></maps>";
        loader->sortedMaps = list;
        // Pack 0 gets fifteen levels, l0.xml to l14.xml, so index 14 is the last one, which the
        // skip and win tests rely on. All start with the same map text; a test that needs another
        // replaces its entry before it loads the level.
        for (int i = 0; i < 15; ++i)
            loader->maps.push_back({"l" + std::to_string(i) + ".xml", MAP});
        // A map of width 0, which the controller refuses. It is not in the list of levels, so a
        // test has to ask for it by name.
        loader->maps.push_back({"broken.xml", "<level><layer><map width=\"0\" height=\"20\"/></layer></level>"});
    }
    void TearDown() override
    {
        loader->release();
        game->release();
        EventLogger::setShared(nullptr);
        platform::trace::setEnabled(false);
        platform::trace::setSink(nullptr);
        SaveDataTest::TearDown();
    }
    // Level `level` of pack 0 loaded and its first frame past.
    void play(int level)
    {
        loader->loadMap(0, level);
        game->activate();
        // One frame has to pass because the screen takes no touches on the first frame after a
        // load. The trace and the events are emptied afterwards, so that a test sees just what its
        // own actions cause and can count lines exactly.
        game->update(1.0f / 60);
        trace.clear();
        events.events.clear();
    }
    bool exited(int code) const
    {
        for (const std::string& line : trace)
            if (line == "game exit " + std::to_string(code))
                return true;
        return false;
    }
    int exits() const
    {
        int n = 0;
        for (const std::string& line : trace)
            n += line.rfind("game exit ", 0) == 0;
        // rfind with position 0 is a starts-with test, and its bool adds 0 or 1. Counting exits
        // with any code lets a test prove that the screen ended once, while exited() looks for one
        // particular code.
        return n;
    }
    void win(int stars, bool superpowers = false)
    {
        // Plants the result in the scene and calls the controller's completion directly, skipping
        // the scene's own decision and the wait before the panel. The score is fixed by the stars,
        // 2 stars giving 2500, and since no 2500 comes from another count, stored scores can be
        // traced to their win.
        GameScene* s = game->gameScene;
        StarSystemTestAccess::setStarsCollected(sceneSystem<StarSystem>(s), stars);
        levelCore(s).score = 1000 * stars + 500;
        SuperpowerSystemTestAccess::setUsed(sceneSystem<SuperpowerSystem>(s), superpowers);
        game->onComplete(stars);
    }
    // Reads through stored() and not through `preferences`, so a value that was set but not yet
    // saved does not pass for a recorded one.
    int storedInt(const char* key) { return stored().integerForKey(key); }
    enum Phase { DOWN, MOVE, UP };
    // One finger's touch handed to the game screen, as the window hands it.
    void send(Phase phase, float x, float y, int finger = 0)
    {
        // The finger number goes into the touch's index, by which the scene keeps its touch slots.
        // The set comes from alloc and is released here; the touch and the event come from their
        // create functions and are not.
        YUITouch* t = YUITouch::createWithXY(x, y);
        t->index = finger;
        YSet<YUITouch>* set = YSet<YUITouch>::alloc()->initWithObjectscount(&t, 1);
        if (phase == DOWN)
            game->touchesBeganwithEvent(set, YUIEvent::create());
        else if (phase == MOVE)
            game->touchesMovedwithEvent(set, YUIEvent::create());
        else
            game->touchesEndedwithEvent(set, YUIEvent::create());
        set->release();
    }

    GameController* game = nullptr;
    testsupport::MemoryMapLoader* loader = nullptr;
    std::vector<std::string> trace;
    EventRecorder events;
};

TEST_F(GameControllerTest, ButtonsAndCallsEndTheLevelWithTheirCodes)
{
    struct Case {
        const char* what;
        std::vector<int> presses;
        bool afterWin;
        int state;
        int exit; // -1: the screen stays
    };
    // A row gives the presses, the state they leave and the exit code they announce. The two can
    // differ: a restart after the win keeps the state of a finished level and announces nothing,
    // since that button belongs to play and the panel has its own restart.
    const Case cases[] = {
        {"restart while playing", {GAME_BUTTON_RESTART}, false, GAME_EXIT_RESTART, GAME_EXIT_RESTART},
        {"restart after the win", {GAME_BUTTON_RESTART}, true, GAME_EXIT_LEVEL_DONE, -1},
        {"result restart", {GAME_BUTTON_RESULT_RESTART}, true, GAME_EXIT_RESULT_RESTART, GAME_EXIT_RESULT_RESTART},
        {"menu in pause", {GAME_BUTTON_PAUSE, GAME_BUTTON_MENU}, false, GAME_EXIT_MENU, GAME_EXIT_MENU},
        {"menu on the result", {GAME_BUTTON_MENU}, true, GAME_EXIT_MENU, GAME_EXIT_MENU},
        {"next on the result", {GAME_BUTTON_NEXT}, true, GAME_EXIT_LEVEL_DONE, GAME_EXIT_LEVEL_DONE},
        {"skip, next level locked", {GAME_BUTTON_PAUSE, GAME_BUTTON_SKIP}, false, GAME_EXIT_PLAYING, -1},
        {"pause, pause, resume", {GAME_BUTTON_PAUSE, GAME_BUTTON_PAUSE, GAME_BUTTON_RESUME}, false, GAME_EXIT_PLAYING, -1},
        {"silent pause while paused", {GAME_BUTTON_PAUSE, GAME_BUTTON_PAUSE_SILENT}, false, GAME_EXIT_PLAYING, -1},
        {"unused ids", {8, 15, 16, 18, -1}, false, GAME_EXIT_PLAYING, -1},
    };
    for (const Case& c : cases) {
        // Wins open the level after 3; level 10's next stays locked.
        play(c.afterWin ? 3 : 10);
        if (c.afterWin)
            win(2);
        // Cleared again after the win, so that the exits counted below come from the presses
        // alone.
        trace.clear();
        for (int id : c.presses)
            game->onButtonPressed(id);
        EXPECT_EQ(game->state, c.state) << c.what;
        if (c.exit < 0)
            EXPECT_EQ(exits(), 0) << c.what;
        else
            EXPECT_TRUE(exited(c.exit) && exits() == 1) << c.what;
    }
}

TEST_F(GameControllerTest, PauseOpensOnceAndResumeGivesTheSceneBack)
{
    play(3);
    game->onButtonPressed(GAME_BUTTON_PAUSE);
    EXPECT_TRUE(game->isPauseMenuShowing());
    EXPECT_FALSE(game->gameScene->updateable);
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0].rfind("popup pause 6@", 0), 0u) << trace[0];
    game->onButtonPressed(GAME_BUTTON_PAUSE);
    EXPECT_EQ(trace.size(), 1u) << "a second press is ignored";
    game->onButtonPressed(GAME_BUTTON_RESUME);
    // The scene runs again at once, while the menu still plays its closing. That is why the menu
    // is asked about only after 20 more frames, a third of a second.
    EXPECT_TRUE(game->gameScene->updateable);
    EXPECT_EQ(trace.back(), "popup pause closed");
    for (int i = 0; i < 20; ++i)
        game->update(1.0f / 60);
    EXPECT_FALSE(game->isPauseMenuShowing());
    // The keys: back pauses and resumes; on the result panel it is the menu button.
    EXPECT_TRUE(game->backButtonPressed());
    EXPECT_TRUE(game->isPauseMenuShowing());
    game->backButtonPressed();
    EXPECT_TRUE(game->gameScene->updateable);
}

TEST_F(GameControllerTest, ThePauseButtonClicksTheSilentPauseDoesNotAndResumeRestartsTheMusic)
{
    testsupport::GlobalServices services;
    auto* sounds = services.setSoundMgr(testsupport::RecordingSoundMgr::alloc());
    struct Case {
        int pause;
        int clicks; // taps heard when the menu opens
    };
    for (const Case& c : {Case{GAME_BUTTON_PAUSE, 1}, Case{GAME_BUTTON_PAUSE_SILENT, 0}}) {
        play(3);
        // Loading the level may play sounds of its own, so the counts start here. A click is 359
        // or 360, and the sum accepts either. Resume clicks too, so the ordinary pause ends at 2
        // clicks and the silent one at 1.
        sounds->playCounts.clear();
        game->onButtonPressed(c.pause);
        EXPECT_TRUE(game->isPauseMenuShowing());
        EXPECT_EQ(sounds->plays(359) + sounds->plays(360), c.clicks) << c.pause;
        game->onButtonPressed(GAME_BUTTON_RESUME);
        EXPECT_EQ(sounds->plays(84), 1) << "the game music starts again";
        EXPECT_EQ(sounds->plays(359) + sounds->plays(360), c.clicks + 1);
    }
}

TEST_F(GameControllerTest, SkipMovesOnOnlyToAnOpenNextLevel)
{
    play(3);
    game->updateSkipButton();
    BaseElement* skip = game->pauseBackground()->getChildWithName(S("skipButton"));
    ASSERT_NE(skip, nullptr);
    EXPECT_FLOAT_EQ(skip->color.a, 0.4f);
    // The status is changed behind the controller's back. canSkipLevel() reads it afresh, but the
    // button keeps its 0.4 alpha until updateSkipButton() is called again.
    preferences->setLevelStatus(0, 4, LEVEL_OPEN);
    EXPECT_TRUE(game->canSkipLevel());
    game->updateSkipButton();
    EXPECT_FLOAT_EQ(skip->color.a, 1.0f);
    game->onButtonPressed(GAME_BUTTON_SKIP);
    EXPECT_EQ(game->state, GAME_EXIT_LEVEL_DONE);
    EXPECT_TRUE(exited(GAME_EXIT_LEVEL_DONE));

    // The pack's last level has nothing to skip to; neither has a map file.
    play(14);
    // Level 15 does not exist in a pack of fifteen, yet its status is set to open. The answer must
    // still be no, so the size of the pack has to count and not just the status of the next
    // number.
    preferences->setLevelStatus(0, 15, LEVEL_OPEN);
    EXPECT_FALSE(game->canSkipLevel());
    loader->switchToManualMode();
    loader->loadMap(S("l2.xml"));
    preferences->setLevelStatus(0, 3, LEVEL_OPEN);
    EXPECT_FALSE(game->canSkipLevel());
    // A map picked by name is known by its file name, where the same map played from the pack
    // would be called "1-3".
    EXPECT_EQ(game->getLevelName(), "l2.xml");
}

TEST_F(GameControllerTest, AWinIsRecordedAndSavedBeforeThePanelShows)
{
    struct Case {
        const char* what;
        int level;
        int firstStars; // 0: no earlier win
        int stars;
        bool superpowers;
        // A win with n stars sets bit n and leaves the earlier bits alone: 1 star is 0b10, 2 stars
        // 0b100. One star and then three, or three and then one, both end at 0b1010, so a poorer
        // win takes nothing away.
        int starBits;
        bool nextOpened;
        // True only for a win that beats an earlier one. A first win has nothing to beat and
        // counts as false, as does one star after three.
        bool improved;
        const char* reason;
    };
    const Case cases[] = {
        {"first win of level 0", 0, 0, 1, false, 0b10, true, false, "win"},
        {"last level of the pack", 14, 0, 2, false, 0b100, false, false, "win"},
        {"three stars after one", 5, 1, 3, false, 0b1010, true, true, "win"},
        {"fewer stars than before", 6, 3, 1, false, 0b1010, true, false, "win"},
        {"with superpowers", 7, 0, 2, true, 0b100, true, false, "sp"},
    };
    for (const Case& c : cases) {
        if (c.firstStars) {
            play(c.level);
            win(c.firstStars);
        }
        play(c.level);
        win(c.stars, c.superpowers);
        // The keys have the form prefix, pack, level with an underscore before each number, so the
        // prefix's own underscore makes a double one: "PREFS_STARS__0_5". A status of 2 is a won
        // level and 1 an open one; for the last level the next number is checked to stay 0.
        const std::string at = "_0_" + std::to_string(c.level);
        EXPECT_EQ(storedInt(("PREFS_STARS_" + at).c_str()), c.starBits) << c.what;
        EXPECT_EQ(storedInt(("PREFS_STATUS_" + at).c_str()), 2) << c.what;
        EXPECT_EQ(storedInt(("PREFS_STATUS__0_" + std::to_string(c.level + 1)).c_str()), c.nextOpened ? 1 : 0) << c.what;
        EXPECT_EQ(game->resultScreen->resultImproved, c.improved) << c.what;
        EXPECT_EQ(game->state, GAME_EXIT_LEVEL_DONE) << c.what;
        EXPECT_TRUE(game->resultScreen->isEnabled()) << c.what;
        EXPECT_FALSE(game->gameScene->updateable) << c.what;
        EXPECT_TRUE(game->gameScene->visible) << c.what;
        EXPECT_EQ(events.events.back(), std::string("GAME_LEVEL_COMPLETED ") + c.reason) << c.what;
        EXPECT_NE(std::find(trace.begin(), trace.end(), "screen result"), trace.end()) << c.what;
    }
}

TEST_F(GameControllerTest, AWinReachesTheDiskTheMomentItIsDecidedAndOnlyThen)
{
    play(5);
    win(1);
    const int firstScore = storedInt("PREFS_SCORES__0_5");
    ASSERT_EQ(firstScore, 1500);

    // Won again with three stars, decided by the scene: on the disk before the panel's 2 s.
    play(5);
    GameScene* s = game->gameScene;
    StarSystemTestAccess::setStarsCollected(sceneSystem<StarSystem>(s), 3);
    // The scene works out the score itself when it decides the win, so a play time is set here and
    // the test compares against the scene's score, not a fixed number. It only has to beat the
    // 1500 of the first win.
    levelCore(s).levelTime = 5;
    s->gameWonIm();
    EXPECT_EQ(storedInt("PREFS_STARS__0_5"), 0b1010);
    EXPECT_EQ(storedInt("PREFS_SCORES__0_5"), levelCore(s).score);
    EXPECT_GT(levelCore(s).score, firstScore);
    EXPECT_EQ(storedInt("PREFS_STATUS__0_6"), 1) << "the next level opens with it";
    EXPECT_EQ(game->state, GAME_EXIT_PLAYING) << "the panel still waits";
    EXPECT_FALSE(game->resultScreen->isEnabled());

    // The panel shows the win as it was decided: an improvement on the save before it.
    game->onComplete(3);
    EXPECT_EQ(game->state, GAME_EXIT_LEVEL_DONE);
    EXPECT_TRUE(game->resultScreen->isEnabled());
    EXPECT_TRUE(game->resultScreen->resultImproved);
    EXPECT_EQ(storedInt("PREFS_SCORES__0_5"), levelCore(s).score);

    // Decided in a map picked by name: nothing is recorded, at the decision or later.
    loader->switchToManualMode();
    loader->loadMap(S("l7.xml"));
    game->activate();
    // l7.xml is also level 7 of the pack, but a map loaded by name has no place in the save. Both
    // routes to recording are tried, the decision and the panel, and the stars of level 7 must
    // stay 0.
    StarSystemTestAccess::setStarsCollected(sceneSystem<StarSystem>(game->gameScene), 2);
    game->gameScene->gameWonIm();
    game->onComplete(2);
    EXPECT_EQ(storedInt("PREFS_STARS__0_7"), 0);
}

TEST_F(GameControllerTest, AWinReportsThePacksSumAndItsStars)
{
    testsupport::AchievementRecord record;
    // The leaderboard checks the shipped map of pack 0 level 0, whatever the screen played.
    testsupport::MemoryMapLoader* shipped = testsupport::MemoryMapLoader::make(nullptr);
    shipped->sortedMaps = "<maps><pack id=\"0\"><level short=\"0_01.xml\"/><level short=\"0_02.xml\"/></pack></maps>";
    // Level 0 gets the real map text from the source tree, while level 1 gets a bare element that
    // matches no real map. So a win on level 0 can be reported and one on level 1 cannot, although
    // the screen plays the fixture's own map in both.
    shipped->maps = {{"0_01.xml", testsupport::readFile(WUMPET_SOURCE_DIR "/data/maps/0_01.xml")},
                     {"0_02.xml", "<level/>"}};
    LeaderbordManager::sharedELM()->setMapLoader(shipped);
    shipped->release();
    auto& scores = record.service().scores;

    play(0);
    win(2);
    ASSERT_EQ(1u, scores.size());
    EXPECT_EQ(std::make_pair(LeaderbordManager::leaderboardId(0), int64_t{2500}), scores[0]);
    // Two stars of the box's 45 make about 4.44 percent. At the end of the test two levels hold
    // three stars each, and 6 of 45 make about 13.33.
    EXPECT_DOUBLE_EQ(2 * 100.0 / 45, AchievementPreferences::getAchievementPercent(acBoxCompletedPerfect[0]->id()));

    play(0);
    win(3, true);
    EXPECT_EQ(1u, scores.size()) << "a superpower win reports nothing";

    play(0);
    // The flag is set by hand around the win and taken off again, so the level loads as an
    // ordinary one and only its result counts as a replay. Its 3500 points are not recorded, which
    // shows in the reported sum: it is still the 2500 of the first win.
    game->isHintReplay = true;
    win(3);
    game->isHintReplay = false;
    ASSERT_EQ(2u, scores.size()) << "a hint win records nothing but reports the pack";
    EXPECT_EQ(2500, scores[1].second);

    play(1);
    win(3);
    EXPECT_EQ(2u, scores.size()) << "a map that is not the shipped one";
    // Three stars in each level now: the superpower win kept its stars.
    EXPECT_DOUBLE_EQ(6 * 100.0 / 45, AchievementPreferences::getAchievementPercent(acBoxCompletedPerfect[0]->id()));

    // The leaderboard manager is shared by the process, so the loader is taken out again before
    // other tests play their wins.
    LeaderbordManager::sharedELM()->setMapLoader(nullptr);
}

TEST_F(GameControllerTest, AWinOverAnEditedSaveReportsNothing)
{
    testsupport::AchievementRecord record;
    testsupport::MemoryMapLoader* shipped = testsupport::MemoryMapLoader::make(nullptr);
    shipped->sortedMaps = "<maps><pack id=\"0\"><level short=\"0_01.xml\"/></pack></maps>";
    shipped->maps = {{"0_01.xml", testsupport::readFile(WUMPET_SOURCE_DIR "/data/maps/0_01.xml")}};
    LeaderbordManager::sharedELM()->setMapLoader(shipped);
    shipped->release();
    auto& scores = record.service().scores;

    // Added as 32-bit ints, INT_MIN and -147483648 make -2294967296, which wraps to 2,000,000,000.
    // The last row pairs these scores with a fresh digest, so a matching digest is not enough for
    // a report: the scores themselves have to be refused.
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> edits; // level, best score
        bool digestRemade;
        bool reported;
    } cases[] = {
        {"a save as the game left it", {}, false, true},
        {"a best score raised by hand", {{1, 6000}}, false, false},
        {"negative scores that sum round to 2,000,000,000", {{1, INT_MIN}, {2, -147483648}}, false, false},
        {"the same behind a digest made to match", {{1, INT_MIN}, {2, -147483648}}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from a fresh save and first proves that an unedited win reports 3500.
        // Clearing the list then makes the second win's report, or its absence, the only thing
        // counted.
        preferences->resetToDefaults();
        play(0);
        win(3);
        ASSERT_EQ(1u, scores.size());
        EXPECT_EQ(3500, scores[0].second);
        scores.clear();
        for (const auto& edit : c.edits)
            preferences->setLevelScore(0, edit.first, edit.second);
        if (c.digestRemade)
            preferences->saveScoresHash();

        // A win with fewer stars improves nothing, so nothing recorded it looked at the digest.
        play(0);
        // One star scores 1500, below the stored 3500, so in the unedited row the sum reported is
        // still 3500.
        win(1);
        ASSERT_EQ(c.reported ? 1u : 0u, scores.size());
        if (c.reported) {
            EXPECT_EQ(3500, scores[0].second);
        }
        scores.clear();
    }
    LeaderbordManager::sharedELM()->setMapLoader(nullptr);
}

TEST_F(GameControllerTest, AMapFileRunWritesNothing)
{
    // l0.xml is the first level of the pack as well, but asked for by name it is played outside
    // the pack. The win is still logged as an event, while the save keeps what a fresh profile
    // has.
    loader->switchToManualMode();
    loader->loadMap(S("l0.xml"));
    game->activate();
    win(3);
    EXPECT_NE(storedInt("PREFS_STATUS__0_0"), 2) << "a fresh save only opens the first level";
    EXPECT_EQ(storedInt("PREFS_STARS__0_0"), 0);
    EXPECT_EQ(events.events.back(), "GAME_LEVEL_COMPLETED win");
}

TEST_F(GameControllerTest, ALostLevelFadesThroughWhiteBeforeTheSameMapLoadsAgain)
{
    play(3);
    game->onLost();
    EXPECT_EQ(game->state, GAME_EXIT_LOST);
    EXPECT_TRUE(exited(GAME_EXIT_LOST));
    EXPECT_EQ(events.events.front(), "GAME_LEVEL_STARTED restart");

    // Delivers the map as the root would after the loss. Because the state is GAME_EXIT_LOST, the
    // controller parks it in `pendingMap` and keeps the old state; the level starts when the white
    // has covered the screen, so the swap is not seen.
    loader->reloadMap();
    ASSERT_NE(game->pendingMap, nullptr) << "the map waits for the fade";
    EXPECT_EQ(game->state, GAME_EXIT_LOST);
    game->activate();
    // Frames of 0 s and 10 s: the fade ends once, the map loads once.
    game->update(0);
    game->update(0.1f);
    EXPECT_NE(game->pendingMap, nullptr);
    // The step of 0.1 s above ends within the fade and must not load the map. This one of 10 s
    // runs far past its end and must still load it once, then start timeline 1 of the white
    // rectangle, which uncovers the new level.
    game->update(10.0f);
    EXPECT_EQ(game->pendingMap, nullptr);
    EXPECT_EQ(game->state, GAME_EXIT_PLAYING);
    EXPECT_TRUE(game->fadeRect->isTimelineAtIndexPlaying(1));
    EXPECT_EQ(game->lastOutcome, 2) << "the restart plays undecided; the level's last word is the loss";
}

TEST_F(GameControllerTest, TouchesReachTheSceneOnlyWhileALevelIsPlayed)
{
    auto touch = [this](int slot) {
        send(DOWN, 160, 300, slot);
        // The scene has five slots, 0 to 4. For finger 5 the lambda looks at slot 0 instead, which
        // is still empty because the first touch was refused; so a sixth finger is also shown not
        // to land in another finger's slot.
        return levelCore(game->gameScene).touchActive[slot < 5 ? slot : 0];
    };
    // Loads the level without play(), which would already run the frame this first check is about.
    loader->loadMap(0, 3);
    game->activate();
    EXPECT_FALSE(touch(0)) << "not on the first frame after a load";
    game->update(1.0f / 60);
    EXPECT_FALSE(touch(5)) << "no slot beyond the fifth";
    EXPECT_TRUE(touch(1));
    game->onButtonPressed(GAME_BUTTON_PAUSE);
    EXPECT_FALSE(touch(2)) << "not while paused";
    game->onButtonPressed(GAME_BUTTON_RESUME);
    game->onLost();
    EXPECT_FALSE(touch(3)) << "not once the level has ended";
}

// The head-up buttons answer a finger and the level gets it all the same: a hook's drag that
// starts where the pause button takes taps moves the hook, and only a finger that lifts on the
// button pauses. So a level's gadget near a button is not cut off from the fingers.
TEST_F(GameControllerTest, AFingerOnTheHeadUpDisplayStillReachesTheLevel)
{
    // The vertical movable hook stands at (285, 70) in map units. The screen is 640 pixels wide
    // for a map of 320, so that is (570, 140) in the scene, close enough to the pause button for
    // one finger to touch both.
    loader->maps[3].second = "<level><layer><map width=\"320\" height=\"480\"/>"
                             "<target targetType=\"basic\" x=\"40\" y=\"400\"/>"
                             "<candy candyNumber=\"first\" x=\"200\" y=\"160\"/>"
                             "<grab x=\"285\" y=\"70\" radius=\"-1\" length=\"100\" candyNumber=\"first\" "
                             "moveLength=\"100\" moveVertical=\"true\"/></layer></level>";
    testsupport::GlobalServices services;
    services.mapScreen(640, 960); // where a candy leaves the screen
    struct Case {
        const char* what;
        float liftY;
        float hookY; // where the hook ends, in scene pixels
        bool pauses;
    };
    const Case cases[] = {
        {"dragged down off the button", 245, 245, false},
        {"lifted where it went down", 85, 140, true},
    };
    for (const Case& c : cases) {
        play(3);
        // The creature's start, which needs its art, is over.
        levelCore(game->gameScene).sceneState = SceneState::Play;
        // The bundle's pause button, an 84-pixel square about (590, 52); this test loads no art.
        Button* pause = game->pauseButton;
        // The square runs from (548, 10) to (632, 94), so the finger at (580, 85) is on it. The
        // same point is 10 pixels across and 55 up from the hook, a distance of about 56, within
        // the hook's reach of 60.
        pause->x = 548;
        pause->y = 10;
        pause->width = pause->height = 84;
        calculateTopLeftRecursively(pause);
        pause->touchMatrix = matrixIdentity(); // as an undistorted draw leaves it
        // Within the hook's reach (60 pixels about it) and on the pause button.
        send(DOWN, 580, 85);
        EXPECT_EQ(pause->state, 1) << c.what << ": the button holds the finger";
        // The drag sends moves at 85, 105 and so on to 225, then one at 245, which is well below
        // the button's edge at 94, so the lift there must not press it. In the second row the loop
        // does not run, and the finger lifts where it landed.
        for (float y = 85; y < c.liftY; y += 20)
            send(MOVE, 580, y);
        send(MOVE, 580, c.liftY);
        send(UP, 580, c.liftY);
        Grab* hook = levelCore(game->gameScene).grabs->objectAtIndex(0);
        EXPECT_FLOAT_EQ(hook->y, c.hookY) << c.what;
        const bool paused = std::any_of(trace.begin(), trace.end(),
                                        [](const std::string& l) { return l.rfind("popup pause ", 0) == 0; });
        EXPECT_EQ(paused, c.pauses) << c.what;
        if (c.pauses)
            game->onButtonPressed(GAME_BUTTON_RESUME);
    }
}

TEST_F(GameControllerTest, AMapThatCannotBeLoadedEndsTheScreenOnceAndIsNotAskedForAgain)
{
    // The level is lost first so that the state is GAME_EXIT_LOST when the load fails. The failure
    // has to put it back to GAME_EXIT_PLAYING, or the root would take it as a request to load the
    // same map again.
    play(3);
    game->onLost();
    trace.clear();
    testing::internal::CaptureStderr();
    game->xmlLoaderFinished(nullptr, S("l3.xml"), false);
    const std::string unread = testing::internal::GetCapturedStderr();
    EXPECT_EQ(unread, "game: the map l3.xml could not be read; the level is not loaded\n");
    EXPECT_EQ(game->state, GAME_EXIT_PLAYING) << "no route of the root loads a map again on this code";
    EXPECT_TRUE(game->mapFailed);
    EXPECT_EQ(exits(), 1);

    play(4);
    game->onButtonPressed(GAME_BUTTON_RESTART);
    trace.clear();
    testing::internal::CaptureStderr();
    loader->switchToManualMode();
    loader->loadMap(S("broken.xml"));
    // The restart state makes the controller hold the map until the fade is over, so the refusal
    // comes during this frame and not inside loadMap. A refused map must not stay pending, or the
    // next frame would try it again.
    game->update(1.0f);
    const std::string refused = testing::internal::GetCapturedStderr();
    EXPECT_NE(refused.find("game: the map broken.xml was refused; the level is not loaded\n"), std::string::npos)
        << refused;
    EXPECT_EQ(game->state, GAME_EXIT_PLAYING);
    EXPECT_TRUE(exited(GAME_EXIT_PLAYING));
    EXPECT_EQ(game->pendingMap, nullptr);
}

TEST_F(GameControllerTest, LevelNamesAndCountersFollowTheirRules)
{
    EXPECT_EQ(GameController::levelNameFor(0, 0), "1-1");
    // Pack and level count from 0 in the code and from 1 in the name, so (11, 19) reads "12-20".
    EXPECT_EQ(GameController::levelNameFor(11, 19), "12-20");
    EXPECT_EQ(GameController::levelNameFor(2, 9), "3-10");
    struct Case {
        int count;
        const char* text;
        float scale;
    };
    // The scale follows the number of digits so that the text fits its place: 0.5 up to two
    // digits, 0.42 for three and 0.3 for four. A stock of zero or less shows no text and keeps
    // 0.5.
    const Case cases[] = {{0, "", 0.5f}, {-3, "", 0.5f}, {99, "99", 0.5f}, {100, "100", 0.42f}, {1000, "1000", 0.3f}};
    for (const Case& c : cases) {
        EXPECT_EQ(GameController::counterText(c.count), c.text);
        EXPECT_FLOAT_EQ(GameController::counterScale(c.count), c.scale);
    }
}

TEST_F(GameControllerTest, TheCountersShowTheCheckedStocksAndABoughtHint)
{
    preferences->alterSPCount(120);
    preferences->alterHintsCount(5);
    play(2);
    BaseElement* hud = game->hud();
    auto text = [&](const char* name) {
        // The fallback "(none)" keeps a missing text element apart from one that shows an empty
        // string, which is a valid result for an empty stock.
        Text* t = dynamic_cast<Text*>(hud->getChildWithName(S(name)));
        return t && t->string ? t->string->asUtf8() : std::string("(none)");
    };
    auto shown = [&](const char* name) { return hud->getChildWithName(S(name))->isEnabled(); };
    EXPECT_EQ(text("superpowersText"), "120");
    EXPECT_FLOAT_EQ(hud->getChildWithName(S("superpowersText"))->scaleX, 0.42f);
    EXPECT_EQ(text("hintsText"), "5");
    EXPECT_FALSE(shown("infSp"));
    EXPECT_FALSE(shown("infHints"));
    EXPECT_FALSE(shown("checkHint"));
    EXPECT_TRUE(shown("hintsText"));

    // The hint of this level is paid for: a tick in place of the stock; other levels keep the count.
    preferences->setLevelHint(0, 2, true);
    game->updateHintsCounter(false);
    EXPECT_TRUE(shown("checkHint"));
    EXPECT_FALSE(shown("hintsText"));
    play(3);
    EXPECT_FALSE(shown("checkHint"));
    EXPECT_TRUE(shown("hintsText"));

    // A stock written past its digest is no stock at all.
    preferences->setIntForKey(50, S("PREFS_SUPERPOWERS_COUNT"), false);
    preferences->setIntForKey(50, S("PREFS_HINTS_COUNT"), false);
    game->updateSpCounter(false);
    game->updateHintsCounter(false);
    EXPECT_EQ(text("superpowersText"), "");
    EXPECT_EQ(text("hintsText"), "");
}

TEST_F(GameControllerTest, TheHeadUpRestartButtonFollowsTheSaveDataSetting)
{
    // A fresh profile is a first start, which hides it.
    EXPECT_EQ(game->restartButton, nullptr);
    // Whether there is a restart button is settled when the screen is built, so the changed
    // setting is tried on a second controller and not on the fixture's.
    preferences->setBooleanForKey(false, S("PREFS_SHOULD_HIDE_RESTART_BUTTON"), false);
    GameController* other = GameController::alloc();
    other->initWithParentAndPack(nullptr, 0);
    EXPECT_NE(other->restartButton, nullptr);
    other->release();
}

} // namespace

class CountingUpdates : public PeriodicalUpdateDispatcherDelegate {
public:
    Y_OBJECT_ALLOC(CountingUpdates)
    void firePeriodicalUpdate() override { ++fired; }
    int fired = 0;
};

// A map that loads asks for the periodic updates (a pushed gift may be due); one refused does not.
TEST_F(GameControllerTest, ALoadedMapAsksForThePeriodicUpdates)
{
    // The process's dispatcher keeps what registers for good: one counter for every run of this case.
    static CountingUpdates* updates = [] {
        CountingUpdates* made = CountingUpdates::alloc();
        PeriodicalUpdateDispatcher::sharedInstance()->registerForPeriodicalUpdates(made);
        return made;
    }();
    // The counter outlives a single run of this test, so the checks compare with its value at the
    // start rather than with 0.
    const int before = updates->fired;
    YString* key = S("PREFS_LAST_PERIODICAL_UPDATE");
    // A last update at time 0 makes the next one due. The refused map must leave it due, and the
    // good one fires it exactly once and writes a new time over the 0.
    preferences->setDoubleForKey(0, key, false);

    testing::internal::CaptureStderr();
    loader->loadMap(S("broken.xml"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(before, updates->fired);
    play(0);
    EXPECT_EQ(before + 1, updates->fired);
    EXPECT_GT(preferences->getDoubleForKey(key), 0.0);
}

namespace {

TEST_F(GameControllerTest, AWinWithoutSuperpowersCountsForTheActiveChallenge)
{
    struct Recorder : Challenge {
        void onChallengeAction(const ChallengeAction& a) override { actions.push_back(a); }
        std::vector<ChallengeAction> actions;
    } challenge;
    // The challenge lives on the stack and the rewards object is shared, so the active one is set
    // back to null before the test ends. The win with superpowers comes second: a single recorded
    // action, for level 3 with 2 as its stars, shows that it was left out.
    Rewards::sharedRewards()->setActiveChallenge(&challenge);
    play(3);
    win(2);
    play(4);
    win(3, true);
    Rewards::sharedRewards()->setActiveChallenge(nullptr);
    ASSERT_EQ(1u, challenge.actions.size());
    const ChallengeAction& a = challenge.actions[0];
    EXPECT_EQ(CHALLENGE_ACTION_LEVEL_WON, a.type);
    EXPECT_EQ(0, a.pack);
    EXPECT_EQ(3, a.level);
    EXPECT_EQ(2, a.value);
}

// A challenge whose end the test decides.
struct TimedChallenge : Challenge {
    bool isExpired() override { return expired; }
    bool expired = false;
};

TEST_F(GameControllerTest, TheChallengeButtonShowsOnlyWhileAnActiveChallengeHasNotExpired)
{
    TimedChallenge challenge;
    play(2);
    EXPECT_EQ(Rewards::sharedRewards()->delegate, static_cast<RewardsDelegate*>(game)) << "the screen hears the layer";
    struct Case {
        const char* what;
        Challenge* active;
        bool expired;
        bool shown;
    };
    const Case cases[] = {
        {"none active", nullptr, false, false},
        {"active", &challenge, false, true},
        {"active, expired", &challenge, true, false},
    };
    for (const Case& c : cases) {
        challenge.expired = c.expired;
        Rewards::sharedRewards()->setActiveChallenge(c.active);
        // The update goes through the delegate that loading a level has set, the way the rewards
        // layer would send it. The button has to change both its visibility and its touch mode, or
        // a hidden button would still take taps.
        Rewards::sharedRewards()->delegate->onChallengeUpdated();
        EXPECT_EQ(game->challengeButton->visible, c.shown) << c.what;
        EXPECT_EQ(game->challengeButton->getTouchModeValue(YTOUCH_TOUCHABLE), c.shown) << c.what;
    }
    Rewards::sharedRewards()->setActiveChallenge(nullptr);
    game->onButtonPressed(GAME_BUTTON_MENU);
    EXPECT_EQ(Rewards::sharedRewards()->delegate, nullptr) << "a screen that ended is told nothing";

    // The next level's view line names the button when it shows, so that a touch script can press it.
    auto viewLine = [this] {
        // Returns the first view line since the trace was cleared. The searches below use " 1@"
        // with the space in front, so that the entries of buttons 10, 11 or 12 are not taken for
        // button 1.
        for (const std::string& line : trace)
            if (line.rfind("view game ", 0) == 0)
                return line;
        return std::string();
    };
    challenge.expired = false;
    Rewards::sharedRewards()->setActiveChallenge(&challenge);
    trace.clear();
    loader->loadMap(0, 3);
    game->activate();
    game->update(1.0f / 60);
    game->update(1.0f / 60);
    EXPECT_NE(viewLine().find(" 1@"), std::string::npos) << viewLine();
    Rewards::sharedRewards()->setActiveChallenge(nullptr);
    trace.clear();
    loader->loadMap(0, 4);
    game->activate();
    game->update(1.0f / 60);
    game->update(1.0f / 60);
    EXPECT_EQ(viewLine().find(" 1@"), std::string::npos) << viewLine();
}

TEST_F(GameControllerTest, TheChallengeButtonShowsTheStatusOverAPausedLevel)
{
    play(2);
    // No challenge: nothing opens and the level goes on.
    game->onButtonPressed(GAME_BUTTON_CHALLENGE);
    EXPECT_EQ(game->getChallengePopup(), nullptr);
    EXPECT_TRUE(game->gameScene->updateable);

    TimedChallenge challenge;
    Rewards::sharedRewards()->setActiveChallenge(&challenge);
    game->onButtonPressed(GAME_BUTTON_CHALLENGE);
    VRLPopup* popup = game->getChallengePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->delegate, static_cast<VRLPopupDelegate*>(game));
    EXPECT_FALSE(game->gameScene->updateable);
    // The key is reported as handled even though nothing opens, so the caller does not go on to
    // act on it itself.
    EXPECT_TRUE(game->menuButtonPressed());
    EXPECT_FALSE(game->isPauseMenuShowing()) << "the menu key leaves the popup alone";

    // The back key closes it; once gone, the level goes on and the button is refreshed.
    for (int i = 0; i < 10; ++i)
        game->update(0.1f);
    game->backButtonPressed();
    // The challenge runs out while the popup is still on its way out. The button was visible
    // before, so finding it hidden at the end proves that it was brought up to date when the popup
    // closed.
    challenge.expired = true;
    for (int i = 0; i < 10 && game->getChallengePopup(); ++i)
        game->update(0.1f);
    EXPECT_EQ(game->getChallengePopup(), nullptr);
    EXPECT_TRUE(game->gameScene->updateable);
    EXPECT_FALSE(game->challengeButton->visible);
    EXPECT_FALSE(game->isPauseMenuShowing());
    Rewards::sharedRewards()->setActiveChallenge(nullptr);
}

TEST_F(GameControllerTest, TheRewardsLayerHearsOfEveryLevelEndAndItsInterstitialEndsOne)
{
    play(2);
    game->onButtonPressed(GAME_BUTTON_RESTART);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "rewards challenge value=0 show=0"), trace.end())
        << "no challenge active: the layer is asked for one";

    // Its interstitial hidden: over a level that ended behind it, the screen ends; else the level resumes.
    play(2);
    game->pauseScene();
    game->onHideChallengeInterstitial();
    EXPECT_TRUE(game->gameScene->updateable);
    EXPECT_EQ(exits(), 0);
    // Sets up by hand a level that was lost while the interstitial covered it. Hiding the
    // interstitial must then announce the exit that had been held back, with the code still in
    // `state`, and clear the flag so that it is not announced twice.
    game->state = GAME_EXIT_LOST;
    game->challengeInterstitialPending = true;
    game->onHideChallengeInterstitial();
    EXPECT_FALSE(game->challengeInterstitialPending);
    EXPECT_TRUE(exited(GAME_EXIT_LOST));
}

} // namespace
// --- superpowers, hints and recorded solutions ---

class GameControllerHintsTest : public GameControllerTest {
protected:
    // Level `level` of pack 0 given a recorded tap at 1 s.
    void giveSolution(int level)
    {
        // Solutions are looked up by pack and level, both from 0. The two records are the finger
        // going down, phase 0, and lifting, phase 2, 0.1 s later at the same point. It has to be
        // called before the level loads for the hint button to appear.
        LevelHint& hint = game->hints[{0u, static_cast<unsigned>(level)}];
        hint.addTouch(1.0f, 0, 160, 240, 0);
        hint.addTouch(1.1f, 2, 160, 240, 0);
    }
    std::string hudText(const char* name)
    {
        Text* t = dynamic_cast<Text*>(game->hud()->getChildWithName(S(name)));
        return t && t->string ? t->string->asUtf8() : std::string("(none)");
    }
    void pressSuperpowers()
    {
        // A real tap flips the toggle before the controller hears of it, so the helper does the
        // same. Without it, the checks that a refused press leaves the toggle off would pass even
        // if the controller did nothing.
        game->superpowersButton->toggle();
        game->onButtonPressed(GAME_BUTTON_SUPERPOWERS);
    }
};

TEST_F(GameControllerHintsTest, ASuperpowerPressSpendsOneOrNothingWhenTheSceneRefuses)
{
    // alterSPCount adds a difference, so this brings the stock to exactly 1 whatever a fresh save
    // starts with. One press then has to empty it.
    preferences->alterSPCount(1 - preferences->getSPCount());
    play(2);
    // This fixture's candy leaves the unsized screen at the first step, which locks the level.
    levelCore(game->gameScene).inputLocked = false;
    pressSuperpowers();
    EXPECT_NE(game->gameScene->getSuperpowerState(), 0);
    EXPECT_EQ(preferences->getSPCount(), 0);
    EXPECT_EQ(hudText("superpowersText"), "");
    EXPECT_FLOAT_EQ(game->hud()->getChildWithName(S("superpowersText"))->scaleX, 0.5f);
    EXPECT_FALSE(game->superpowersButton->visible) << "the shine stands in its place";
    EXPECT_TRUE(preferences->getBooleanForKey(S("PREFS_SUPERPOWERS_TUTORIAL_SHOWN")));
    EXPECT_EQ(events.events.front(), "LEVSCR_SUPERON_PRESSED");
    pressSuperpowers();
    EXPECT_EQ(preferences->getSPCount(), 0) << "already on: nothing happens";

    // A level already decided: the scene refuses, the stock stays, the toggle goes off.
    preferences->alterSPCount(3);
    play(3);
    levelCore(game->gameScene).inputLocked = true;
    pressSuperpowers();
    EXPECT_EQ(game->gameScene->getSuperpowerState(), 0);
    EXPECT_EQ(preferences->getSPCount(), 3);
    EXPECT_FALSE(game->superpowersButton->on());

    // An empty stock only clicks.
    preferences->alterSPCount(-3);
    play(4);
    pressSuperpowers();
    EXPECT_EQ(game->gameScene->getSuperpowerState(), 0);
    EXPECT_FALSE(game->superpowersButton->on());
}

// The head-up display's trace line names every button that takes taps, the toggles included, and
// comes again when that set changes; so a touch script can aim at the toggles once they answer.
TEST_F(GameControllerHintsTest, TheViewLineNamesEveryButtonThatTakesTaps)
{
    preferences->alterSPCount(3);
    auto viewLines = [this] {
        std::vector<std::string> lines;
        for (const std::string& line : trace)
            if (line.rfind("view game", 0) == 0)
                lines.push_back(line);
        return lines;
    };
    auto names = [](const std::string& line, int id) {
        // Looks for the id between a space and an @, so that 1 does not match in the entry of
        // button 11.
        return line.find(" " + std::to_string(id) + "@") != std::string::npos;
    };
    struct Case {
        const char* what;
        int level;
        bool solution;
        std::vector<int> listed, left;
    };
    const Case cases[] = {
        {"a level without a solution: no hint toggle", 3, false, {4, 9}, {1, 10, 11, 12}},
        {"a level with one", 2, true, {4, 9, 12}, {1, 10, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.solution)
            giveSolution(c.level);
        trace.clear();
        loader->loadMap(0, c.level);
        game->activate();
        game->update(1.0f / 60);
        game->update(1.0f / 60);
        const std::vector<std::string> lines = viewLines();
        // Two frames have run and still one line is expected: the line is written when the set of
        // buttons changes, not once a frame.
        ASSERT_EQ(1u, lines.size()) << "one line as the level starts, none while nothing changes";
        for (int id : c.listed)
            EXPECT_TRUE(names(lines[0], id)) << id << ": " << lines[0];
        for (int id : c.left)
            EXPECT_FALSE(names(lines[0], id)) << id << ": " << lines[0];
    }

    // On that level, a toggle that stops taking taps leaves the line, and comes back to it.
    trace.clear();
    // Taking the hint toggle out of play changes the set, so a new line comes without button 12,
    // and giving it back brings a second line with it. Button 9 must be in both, as nothing
    // happened to it.
    game->disableHintButton(true);
    game->update(1.0f / 60);
    ASSERT_EQ(1u, viewLines().size());
    EXPECT_FALSE(names(viewLines()[0], 12)) << viewLines()[0];
    EXPECT_TRUE(names(viewLines()[0], 9)) << viewLines()[0];
    game->disableHintButton(false);
    game->update(1.0f / 60);
    ASSERT_EQ(2u, viewLines().size());
    EXPECT_TRUE(names(viewLines()[1], 12)) << viewLines()[1];

    // The pause menu hides them all: no line; back from it, the same buttons are not said again.
    trace.clear();
    game->onButtonPressed(GAME_BUTTON_PAUSE);
    for (int i = 0; i < 30; ++i)
        game->update(1.0f / 60);
    game->onButtonPressed(GAME_BUTTON_RESUME);
    for (int i = 0; i < 30; ++i)
        game->update(1.0f / 60);
    // gtest evaluates what is streamed to an assertion only when it fails, so front() is not
    // reached on an empty list.
    EXPECT_TRUE(viewLines().empty()) << viewLines().front();
}

TEST_F(GameControllerHintsTest, AnUnlimitedStockShowsTheInfinityMarksAndIsNeverSpent)
{
    preferences->release();
    // Swapped in before the level is loaded, so that the counters are filled from the unlimited
    // stock. The count itself is still 0 there, which is why the presses below would be refused if
    // the controller looked at the number alone.
    preferences = testsupport::UnlimitedStock::alloc()->init();
    giveSolution(2);
    play(2);
    auto shown = [this](const char* name) { return game->hud()->getChildWithName(S(name))->isEnabled(); };
    EXPECT_TRUE(shown("infSp"));
    EXPECT_FALSE(shown("superpowersText"));
    EXPECT_TRUE(shown("infHints"));
    EXPECT_FALSE(shown("hintsText"));
    EXPECT_FALSE(shown("checkHint"));

    // An empty count does not stop either press, and neither spends.
    levelCore(game->gameScene).inputLocked = false;
    pressSuperpowers();
    EXPECT_NE(game->gameScene->getSuperpowerState(), 0);
    EXPECT_EQ(preferences->getSPCount(), 0);
    EXPECT_EQ(preferences->getSPUsedCount(), 1) << "the use still counts";
    EXPECT_TRUE(shown("infSp"));
    game->onButtonPressed(GAME_BUTTON_HINT);
    EXPECT_TRUE(game->isHintReplay);
    EXPECT_EQ(preferences->getHintsCount(), 0);
    EXPECT_EQ(preferences->getHintsUsedCount(), 0);
    // Once the level's hint is paid for (here: taken), its tick stands in place of the mark.
    EXPECT_TRUE(shown("checkHint"));
    EXPECT_FALSE(shown("infHints"));
}

TEST_F(GameControllerHintsTest, AHintIsPaidOnceAndReloadsTheLevelAsAReplay)
{
    // Leaves exactly one hint, so the replay asked for later from the result panel can only go
    // through because this level's hint is already paid for.
    preferences->alterHintsCount(1 - preferences->getHintsCount());
    giveSolution(2);
    play(2);
    EXPECT_TRUE(game->hintButton->visible) << "the level has a solution";
    game->onButtonPressed(GAME_BUTTON_HINT);
    EXPECT_TRUE(game->isHintReplay);
    EXPECT_EQ(game->state, GAME_EXIT_HINT);
    EXPECT_TRUE(exited(GAME_EXIT_HINT));
    EXPECT_EQ(preferences->getHintsCount(), 0);
    EXPECT_TRUE(preferences->isLevelHintBought(0, 2));
    EXPECT_EQ(events.events.front(), "LEVSCR_HINTBT_PRESSED");
    EXPECT_EQ(events.events.back(), "LEVSCR_HINT_USED");

    // The head-up display's hint waits for the white fade; the curtains frame the replay.
    loader->reloadMap();
    // The hint from the head-up display interrupts a visible level, so its map is held back for
    // the fade like the one after a loss. From the result panel, further down, the same reload
    // starts the replay at once and nothing is left pending.
    EXPECT_NE(game->pendingMap, nullptr);
    game->activate();
    game->update(0);
    game->update(10.0f);
    EXPECT_EQ(game->state, GAME_EXIT_PLAYING);
    EXPECT_TRUE(levelCore(game->gameScene).curtains->shown());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "hint replay"), trace.end());
    EXPECT_TRUE(game->hintButton->visible);
    EXPECT_FALSE(game->hintButton->getTouchModeValue(YTOUCH_TOUCHABLE)) << "the replay takes no second press";

    // The second hint of the level is free even with no stock; from the result panel it loads at once.
    win(2);
    game->onButtonPressed(GAME_BUTTON_RESULT_HINT);
    EXPECT_EQ(game->state, GAME_EXIT_RESULT_HINT);
    // One more event follows the press of the panel's button, so the press is the last but one.
    EXPECT_EQ(events.events[events.events.size() - 2], "CUSTOM_HINTPROMORESULT_PRESSED");
    loader->reloadMap();
    EXPECT_EQ(game->pendingMap, nullptr);
    EXPECT_EQ(game->state, GAME_EXIT_PLAYING);
    EXPECT_TRUE(game->isHintReplay);
}

TEST_F(GameControllerHintsTest, AReplayAsksForItsFirstTouchEvenWhenItFallsInTheLoadsOwnStep)
{
    // A solution that starts with a swipe in the level's first step, which the load itself takes.
    LevelHint& solution = game->hints[{0u, 9u}];
    solution.addTouch(1.0f / 60, 0, 100, 200, 0);
    solution.addTouch(2.0f / 60, 1, 140, 200, 0);
    solution.addTouch(3.0f / 60, 2, 140, 200, 0);
    preferences->alterHintsCount(3);
    auto afterTheFade = [this] {
        // Follows the order the root uses: the map is delivered and held, the screen is activated,
        // and the frames then run the fade to its end, where the load takes place. The result
        // panel's row skips this because its reload is immediate.
        loader->reloadMap();
        game->activate();
        game->update(0);
        game->update(10.0f);
    };
    struct Case {
        const char* what;
        bool replaying; // the level is already a replay
        std::function<void()> startReplay;
    };
    const Case cases[] = {
        {"the head-up display's hint", false,
         [&] {
             game->onButtonPressed(GAME_BUTTON_HINT);
             afterTheFade();
         }},
        {"the result panel's hint", false,
         [&] {
             win(1);
             game->onButtonPressed(GAME_BUTTON_RESULT_HINT);
             loader->reloadMap();
         }},
        {"the replay again after a loss", true,
         [&] {
             game->onLost();
             afterTheFade();
         }},
    };
    for (const Case& c : cases) {
        // Sets up the run before the level loads. The third argument marks it as a replay; the
        // first two rows pass false and turn into a replay through the hint press, and the last is
        // one from the start and has to stay one through the loss.
        game->startRun(false, false, c.replaying, false, "");
        play(9);
        c.startReplay();
        ASSERT_EQ(game->state, GAME_EXIT_PLAYING) << c.what;
        EXPECT_TRUE(game->isHintReplay) << c.what;
        // The replay has to stop at its first touch and ask for it, with the swipe named by its
        // starting point, 100 200. If the load's own step swallowed that touch, neither the
        // waiting flag nor the trace line would appear.
        EXPECT_TRUE(levelCore(game->gameScene).replayWaiting) << c.what;
        EXPECT_NE(std::find(trace.begin(), trace.end(), "hint target swipe 100 200"), trace.end()) << c.what;
        game->onButtonPressed(GAME_BUTTON_MENU);
    }
}

TEST_F(GameControllerHintsTest, NoStockOrNoSolutionChargesNothing)
{
    preferences->alterHintsCount(-preferences->getHintsCount());
    giveSolution(3);
    play(3);
    const float x = game->hintButton->x;
    // Pressed twice because the shake moves the button itself. A shake that took its rest position
    // from a button not yet back in place would drift, so after each press `x` must differ at 0.1
    // s and equal the starting value at 0.6 s.
    for (int press = 0; press < 2; ++press) {
        game->hintButton->toggle();
        game->onButtonPressed(GAME_BUTTON_HINT);
        EXPECT_FALSE(game->isHintReplay) << "an empty stock spends nothing";
        EXPECT_FALSE(game->hintButton->on());
        EXPECT_EQ(game->state, GAME_EXIT_PLAYING);
        // The refusal shows: the button shakes and comes to rest where it stood, at every press.
        game->hintButton->update(0.1f);
        EXPECT_NE(game->hintButton->x, x) << "press " << press;
        game->hintButton->update(0.5f);
        EXPECT_FLOAT_EQ(game->hintButton->x, x) << "press " << press;
    }

    preferences->alterHintsCount(2);
    play(4);
    EXPECT_FALSE(game->hintButton->visible) << "a level without a solution shows no hint";
    // The button is hidden, but the press is sent all the same: the controller has to notice that
    // there is nothing to replay before it takes a hint or marks the level as paid for.
    game->onButtonPressed(GAME_BUTTON_HINT);
    EXPECT_FALSE(game->isHintReplay);
    EXPECT_EQ(preferences->getHintsCount(), 2);
    EXPECT_FALSE(preferences->isLevelHintBought(0, 4));
    EXPECT_FALSE(game->resultScreen->levelHasRecordedSolution(0, 4));
    EXPECT_TRUE(game->resultScreen->levelHasRecordedSolution(0, 3));
}

TEST_F(GameControllerHintsTest, AReplayedWinStoresStarsButNoScoreAndALossReplaysAgain)
{
    giveSolution(5);
    // Starts the run as a replay without any hint being bought, so the win below is judged on the
    // flag alone.
    game->startRun(false, false, true, false, "");
    play(5);
    game->onLost();
    EXPECT_TRUE(game->isHintReplay) << "a loss keeps the replay";
    loader->reloadMap();
    game->activate();
    game->update(0);
    game->update(10.0f);
    win(3);
    EXPECT_EQ(events.events.back(), "GAME_LEVEL_COMPLETED hint");
    EXPECT_EQ(storedInt("PREFS_STATUS__0_5"), 2);
    // The level counts as won and keeps its three stars, but the 3500 points that win() planted
    // must not become its best score.
    EXPECT_EQ(preferences->getLevelBestScores(0, 5), 0);
    EXPECT_EQ(preferences->getLevelBestStars(0, 5), 3);
    // Leaving ends it.
    game->onButtonPressed(GAME_BUTTON_NEXT);
    EXPECT_FALSE(game->isHintReplay);
}

TEST_F(GameControllerHintsTest, ARecordedWinWritesEverySolutionToTheSaveFolder)
{
    // Level 7 gets a solution that this recording does not touch. Finding two levels in the file
    // shows that the new one is added to those already known and does not replace them.
    giveSolution(7);
    play(1);
    game->onButtonPressed(GAME_BUTTON_RECORD_ALL);
    EXPECT_TRUE(game->isRecording());
    EXPECT_FALSE(game->hintButton->visible);
    game->update(1.0f / 60);
    YUITouch* touch = YUITouch::createWithXY(100, 200);
    YSet<YUITouch>* touches = YSet<YUITouch>::alloc()->initWithObjectscount(&touch, 1);
    // Down and up arrive with no frame between them, so both carry the same time. That is why the
    // recorded touches have a single time with two entries under it.
    game->touchesBeganwithEvent(touches, YUIEvent::create());
    game->touchesEndedwithEvent(touches, YUIEvent::create());
    touches->release();
    win(1);
    EXPECT_FALSE(game->isRecording());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "hints written 2 levels"), trace.end());
    HintMap written;
    ASSERT_TRUE(HintsFile::loadFile(dir.file("hints.bin"), written).complete);
    ASSERT_EQ(written.size(), 2u);
    const LevelHint& recorded = written.begin()->second;
    EXPECT_EQ(written.begin()->first, std::make_pair(0u, 1u));
    EXPECT_EQ(recorded.version, 2u);
    EXPECT_TRUE(recorded.hasCandyRecords);
    ASSERT_EQ(recorded.touches.size(), 1u);
    EXPECT_EQ(recorded.touches.begin()->second.size(), 2u);
    EXPECT_EQ(recorded.replayEvents.size(), 1u);

    // A restart ends a recording as it ends a replay.
    play(2);
    game->onButtonPressed(GAME_BUTTON_RECORD_TOUCHES);
    ASSERT_TRUE(game->isRecording());
    // Besides ending the recording, the restart has to switch the record toggle off, or the button
    // would show a recording that no longer runs.
    game->onButtonPressed(GAME_BUTTON_RESTART);
    EXPECT_FALSE(game->isRecording());
    EXPECT_FALSE(game->recordTouchesButton->on());
}

TEST_F(GameControllerHintsTest, TheFourthRestartOfALevelWithASolutionOffersTheGift)
{
    preferences->alterHintsCount(-preferences->getHintsCount());
    auto offer = [this] { return game->activeView()->getChildWithName(S("hints_popup")); };
    play(8);
    for (int i = 0; i < 4; ++i) {
        game->onButtonPressed(GAME_BUTTON_RESTART);
        game->onRestart();
    }
    EXPECT_EQ(offer(), nullptr) << "a level with nothing to replay is offered nothing";

    giveSolution(6);
    play(6);
    for (int i = 0; i < 4; ++i) {
        // Checked before every restart, so the offer is shown to come after the fourth and not
        // earlier.
        ASSERT_EQ(offer(), nullptr) << i;
        // As the root does: the map asked for again, the screen activated, then the restart told.
        game->onButtonPressed(GAME_BUTTON_RESTART);
        loader->reloadMap();
        game->activate();
        game->onRestart();
        game->update(10.0f);
    }
    HintsPopup* popup = dynamic_cast<HintsPopup*>(offer());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->type, HintsPopup::TYPE_GIFT);
    // The stock was emptied at the start, so the 2 hints are the gift itself, there before any
    // button is pressed. Using the offer then pays for the replay from them and leaves 1.
    EXPECT_EQ(preferences->getHintsCount(), 2) << "the gift is given at once";
    EXPECT_NE(std::find(trace.begin(), trace.end(), "popup hints_popup"), trace.end());
    EXPECT_FALSE(game->gameScene->updateable) << "the level waits behind the offer, loaded after it or not";
    popup->onButtonPressed(HintsPopup::BUTTON_USE);
    EXPECT_TRUE(game->isHintReplay);
    EXPECT_EQ(game->state, GAME_EXIT_HINT);
    EXPECT_EQ(preferences->getHintsCount(), 1);
    EXPECT_EQ(events.events.back(), "CUSTOM_HINTPRESENT_USED");
}

TEST_F(GameControllerHintsTest, TakingTheGiftPlaysTheReplayWhateverTheLengthOfTheFrameAfterThePress)
{
    // The frame after the press runs as long as the press made it (the save is written then). The
    // offer's hide lasts 0.3 s from the press and the white fade 0.25 s from the reload after that
    // frame: over the lengths from 1/60 s to 0.2 s, the two end in either order, in one frame or
    // in frames next to each other.
    giveSolution(6);
    // From 2/120 to 24/120 s. The fade ends 0.25 s after that frame and the hide 0.3 s after the
    // press, so they meet when the frame lasts 0.05 s, at 6 ticks. Shorter frames end the fade
    // first, longer ones the hide, and the steps of 1/120 s also catch the near misses.
    for (int ticks = 2; ticks <= 24; ++ticks) { // of 1/120 s
        const float afterPress = ticks / 120.0f;
        game->hintOffers() = HintOffers{}; // a new run
        // The gift is also remembered outside the controller's own counters, so both have to be
        // cleared, or the second pass would wait in vain for the offer.
        HintOffers::forgetGift();
        play(6);
        for (int i = 0; i < 4; ++i) {
            game->onButtonPressed(GAME_BUTTON_RESTART);
            loader->reloadMap();
            game->activate();
            game->onRestart();
            game->update(10.0f);
        }
        HintsPopup* popup = dynamic_cast<HintsPopup*>(game->activeView()->getChildWithName(S("hints_popup")));
        ASSERT_NE(popup, nullptr) << afterPress;
        // One second lets the offer finish opening before it is pressed.
        for (int frame = 0; frame < 60; ++frame)
            game->update(1.0f / 60);
        trace.clear();
        popup->onButtonPressed(HintsPopup::BUTTON_USE);
        // As the root does once the screen has ended: the map asked for again, the screen activated.
        game->update(afterPress);
        loader->reloadMap();
        game->activate();
        game->onRestart();
        for (int frame = 0; frame < 30; ++frame)
            game->update(1.0f / 60);
        EXPECT_NE(std::find(trace.begin(), trace.end(), "hint replay"), trace.end()) << afterPress;
        EXPECT_EQ(game->activeView()->getChildWithName(S("hints_popup")), nullptr) << afterPress;
        // Both the hide and the replay's load touch the scene's running and touch state, so
        // whichever comes last could undo the other. After half a second, well past both, the
        // scene must be running and taking touches.
        EXPECT_TRUE(game->gameScene->updateable) << afterPress;
        EXPECT_TRUE(game->gameScene->getTouchModeValue(YTOUCH_TOUCHABLE)) << afterPress;
        game->onButtonPressed(GAME_BUTTON_MENU);
    }
}

// --- links, interstitials and cross-promotion ---

// A promotion that has one interstitial banner to show, with the link and id a test gives it.
class OneBannerPromotion : public GamePromotion {
public:
    BaseElement* createInterstitial(InterstitialBannerDelegate* delegate) override
    {
        // Counts the requests, so a test can tell that a due interstitial was asked for exactly
        // once. The banner itself is a plain rectangle, as the tests do not look at it.
        made++;
        return RectangleElement::create();
    }
    BaseElement* createPauseCurtainBanner(PromoBannerDelegate* delegate) override
    {
        // Returning null stands for a promotion without a curtain, and the pause menu must then be
        // built without one. With a curtain, the element and the delegate are kept so that a test
        // can compare them with what the menu holds.
        if (!curtain)
            return nullptr;
        curtainDelegate = delegate;
        madeCurtain = RectangleElement::create();
        return madeCurtain;
    }
    int bannerId(BaseBanner*) override { return 41; }
    YString* bannerLink(BaseBanner*) override { return link ? S(link) : nullptr; }
    const char* link = nullptr;
    int made = 0;
    bool curtain = false;
    BaseElement* madeCurtain = nullptr;
    PromoBannerDelegate* curtainDelegate = nullptr;
};

class GameControllerLinksTest : public GameControllerHintsTest {
protected:
    void SetUp() override
    {
        GameControllerHintsTest::SetUp();
        platform::system::setLauncher(&launcher);
        platform::system::Alerts::clear();
        GamePromotion::install(&promotion);
        // From here on events go to `params`, and the base fixture's `events` stays empty. The
        // base has already built the controller, so its pause menu was made before this promotion
        // was installed.
        EventLogger::setShared(&params);
    }
    void TearDown() override
    {
        EventLogger::setShared(&events);
        GamePromotion::install(nullptr);
        platform::system::Alerts::clear();
        platform::system::setLauncher(nullptr);
        GameControllerHintsTest::TearDown();
    }
    struct ParamRecorder : EventLogger {
        void logEventWithParams(YString* name, YDictionary* p, int mask) override
        {
            names.push_back(name->asUtf8());
            if (p)
                p->retain();
            // The new dictionary is retained before the old one is released, so being handed the
            // same dictionary twice does not destroy it in between. Null parameters clear the last
            // ones, so a test cannot read values left from an earlier event.
            if (last)
                last->release();
            last = p;
            lastMask = mask;
        }
        ~ParamRecorder() override
        {
            if (last)
                last->release();
        }
        int intParam(const char* k)
        {
            YNumber* n = last ? dynamic_cast<YNumber*>(last->objectForKey(S(k))) : nullptr;
            // -999 stands for a missing parameter or one that is not a number. It has to differ
            // from -1, which is a real value here: it is the banner id reported when there is no
            // banner.
            return n ? n->intValue() : -999;
        }
        std::vector<std::string> names;
        YDictionary* last = nullptr;
        int lastMask = 0;
    };
    testsupport::RecordingLauncher launcher;
    OneBannerPromotion promotion;
    ParamRecorder params;
};

TEST_F(GameControllerLinksTest, LinksOpenOnlyWhatTheOpenerTakes)
{
    play(2);
    game->openInternalLink(S("lk:app:123"));
    ASSERT_EQ(platform::system::Alerts::pending().size(), 1u) << "the store notice";
    EXPECT_NE(platform::system::Alerts::pending()[0].message.find("123"), std::string::npos);
    platform::system::Alerts::clear();
    // The same link form with a letter among the digits is not taken as an app id, so no notice
    // appears. The level is paused even so, which the next check relies on.
    game->openInternalLink(S("lk:app:12a"));
    EXPECT_TRUE(platform::system::Alerts::pending().empty());
    EXPECT_FALSE(game->gameScene->updateable) << "a link leaves the game paused";

    // The superpower link with no stock: nothing but the pause.
    preferences->alterSPCount(-preferences->getSPCount());
    game->openInternalLink(S("lk:sp20"));
    EXPECT_FALSE(game->activateSuperpowersOnRestart);
    EXPECT_EQ(game->state, GAME_EXIT_PLAYING);
    EXPECT_FALSE(game->gameScene->updateable);

    // From an interstitial: "javascript:" and "file:" open nothing, a web address does.
    for (const char* link : {"javascript:x", "file:///etc/passwd"}) {
        promotion.link = link;
        // A null banner is enough because this promotion ignores the argument and answers with its
        // own link and id.
        game->interstitialActionPressed(nullptr);
    }
    EXPECT_TRUE(launcher.calls.empty());
    promotion.link = "https://example.com/a";
    game->interstitialActionPressed(nullptr);
    EXPECT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(params.names.back(), "ADS_AD_PRESSED");
    EXPECT_EQ(params.intParam("banner_id"), 41);

    // The cartoons link leaves even a level being played.
    game->resumeGame();
    promotion.link = "lk:cartoons";
    game->interstitialActionPressed(nullptr);
    EXPECT_EQ(game->state, GAME_EXIT_CARTOONS);
    EXPECT_TRUE(exited(GAME_EXIT_CARTOONS));
}

TEST_F(GameControllerLinksTest, ThePauseMenuHangsThePromotionsCurtainBanner)
{
    auto common = [](GameController* g) { return g->pauseBackground()->getChildWithName(S("commonContainer")); };
    EXPECT_EQ(common(game)->childrenCount(), 1) << "built before the promotion came: no curtain";
    promotion.curtain = true;
    // The curtain is asked for while the pause menu is being built, so a second controller is
    // needed to see it. It has to register itself as the banner's delegate, since the open and
    // close calls then arrive at that controller.
    GameController* other = GameController::alloc();
    other->initWithParentAndPack(nullptr, 0);
    ASSERT_EQ(common(other)->childrenCount(), 2);
    EXPECT_EQ(common(other)->getChild(1), promotion.madeCurtain);
    EXPECT_EQ(promotion.curtainDelegate, static_cast<PromoBannerDelegate*>(other));
    // The curtain opening and closing moves the menu's buttons down and back up.
    BaseElement* main = common(other)->getChildWithName(S("mainContainer"));
    other->promoBannerOpen();
    EXPECT_TRUE(main->isTimelineAtIndexPlaying(0));
    other->promoBannerClose();
    EXPECT_TRUE(main->isTimelineAtIndexPlaying(1));
    other->release();
}

TEST_F(GameControllerLinksTest, AdEventsReportLevelAndPackPlusTwo)
{
    play(2);
    // The level on screen is pack 0, level 2, but the last played one is set to pack 2, level 7.
    // The event then carries pack 4 and level 9, so both numbers come from the save, with 2 added,
    // and not from the running level.
    preferences->setLastPlayedLevel(2, 7);
    game->interstitialOpened(nullptr);
    EXPECT_EQ(params.names.back(), "ADS_AD_SHOWN");
    EXPECT_EQ(params.intParam("level"), 9);
    EXPECT_EQ(params.intParam("pack"), 4);
    EXPECT_EQ(params.lastMask, 7);
    EXPECT_FALSE(game->gameScene->updateable);
    game->interstitialClosed(nullptr);
    EXPECT_TRUE(game->gameScene->updateable);
    game->interstitialShown();
    EXPECT_EQ(params.intParam("banner_id"), -1);
}

TEST_F(GameControllerLinksTest, ADueInterstitialShowsAtTheNextFrameAndLeavingGoesToTheBoxes)
{
    play(2);
    game->interstitialPending = true;
    game->update(1.0f / 60);
    // The flag is used up by the frame that shows the interstitial, so one request gives one
    // banner, and the level is paused behind it.
    EXPECT_EQ(promotion.made, 1);
    EXPECT_FALSE(game->interstitialPending);
    EXPECT_FALSE(game->gameScene->updateable);
    GamePromotion::install(nullptr);
    // With the test's promotion gone, the same flag meets one that has nothing to show, and the
    // frame has to get through that too.
    game->interstitialPending = true;
    game->update(1.0f / 60);
    EXPECT_FALSE(game->createVrl2Promo()) << "the default promotion shows nothing";
    game->showBoxSelect();
    EXPECT_EQ(game->state, GAME_EXIT_BOX_SELECT);
    EXPECT_TRUE(exited(GAME_EXIT_BOX_SELECT));
}
