// The superpower tutorial of a level (the gift, the blackout, the finger at the button, the press)
// and the level's analytics: its parameters, its loss event and the chains' challenge action.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/Preferences.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "framework/YValuable.h"
#include "game/elements/Grab.h"
#include "game/elements/Tutorials.h"
#include "game/physics/Bungee.h"
#include "graphics/element/BlackoutElement.h"
#include "graphics/timeline/Timeline.h"
#include "progress/EventLogger.h"
#include "progress/MainPreferences.h"
#include "progress/Challenge.h"
#include "resources/ResourceTestSupport.h"
#include "scene/Creatures.h"
#include "scene/HiddenElementSystem.h"
#include "scene/StepFixture.h"
#include "scene/SuperpowerSystem.h"
#include "scene/SystemTestAccess.h"
#include "scene/SceneAccess.h"
#include "scene/TutorialSystem.h"
#include "support/YStrings.h"

namespace {

using namespace sceneres;
using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::candyOverCreature;
using scenetest::mapOf;

using testsupport::str;

// The locale matches the language the fixture selects, and special 4 is the value a later test
// expects on a finger shown without this element.
const char* const FINGER = "<tutorial10 x=\"60\" y=\"90\" locale=\"en\" special=\"4\"/>";

// Each test builds a map, loads it and plays the game screen's part through press(), while the
// recording screen lists the calls the scene makes on it.
class SPTutorial : public scenetest::StepTest {
protected:
    // Member initialisers run before this body, so the button already exists when the screen gets
    // its pointer.
    SPTutorial() { screen.superpowerButton = button; }
    // Gives back the reference taken by alloc() in the member initialiser.
    ~SPTutorial() override { button->release(); }

    // Passing false leaves out the finger alone, so the two maps differ in nothing else.
    std::string map(bool withTutorial = true)
    {
        std::vector<std::string> objects = {MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"100\" y=\"200\"/>"};
        if (withTutorial)
            objects.push_back(FINGER);
        return mapOf(objects);
    }
    int stock() { return prefs->getIntForKey(str("PREFS_SUPERPOWERS_COUNT")); }
    // The image sits one level down, as the first child of its holder. The result is null when
    // there is no holder or its child is of another type, so callers assert before using it. No
    // reference is taken for the caller.
    static TutorialImage* finger(GameScene* s)
    {
        BaseElement* holder = sceneSystem<TutorialSystem>(s).tutorialImages()->objectAtIndex(0);
        return holder ? dynamic_cast<TutorialImage*>(holder->getChild(0)) : nullptr;
    }
    // The game screen's superpower button: it charges one, marks the tutorial shown, calls the
    // handler and switches superpowers on.
    void press(GameScene* s)
    {
        // The mark is set before the handler runs, and a load that comes after it shows no
        // tutorial.
        prefs->setBooleanForKey(true, str("PREFS_SUPERPOWERS_TUTORIAL_SHOWN"), false);
        if (screen.superPowersActivateHandler)
            screen.superPowersActivateHandler();
        // A null scene runs the handler alone, which lets a test repeat a press without switching
        // the superpowers back.
        if (s)
            s->toggleSuperpowers();
    }
    int calls(const std::string& call)
    {
        // Counts exact matches only, since each comparison adds 0 or 1.
        int n = 0;
        for (const std::string& c : screen.calls)
            n += c == call;
        return n;
    }

    restest::LanguageScope language{"en"};
    BaseElement* button = BaseElement::alloc()->init();
};

TEST_F(SPTutorial, TheFirstLoadGivesThreeSuperpowersDarkensTheFieldAndLocksTheLevel)
{
    GameScene* scene = loaded(map());
    EXPECT_EQ(3, stock());
    EXPECT_TRUE(MainPreferences::shared()->getStuckSP(2));
    EXPECT_EQ(1, calls("counter animated"));
    EXPECT_EQ(1, calls("superpower tutorial")) << "the button shines";
    EXPECT_TRUE(sceneSystem<TutorialSystem>(scene).tutorialActive());
    EXPECT_NE(nullptr, sceneSystem<TutorialSystem>(scene).tutorialBlackout());
    EXPECT_EQ(SceneState::Locked, levelCore(scene).sceneState) << "the creature's start leaves the level locked";

    ASSERT_EQ(1, sceneSystem<TutorialSystem>(scene).tutorialImages()->count());
    BaseElement* holder = sceneSystem<TutorialSystem>(scene).tutorialImages()->objectAtIndex(0);
    // The holder carries the position, which is not the map's own 60, 90, while the image inside
    // it keeps an x of 0.
    EXPECT_FLOAT_EQ(110.0f, holder->x);
    EXPECT_FLOAT_EQ(110.0f, holder->y);
    TutorialImage* image = finger(scene);
    ASSERT_NE(nullptr, image);
    // The quad is one less than the number in the element's name: 10 gives 9.
    EXPECT_EQ(9, image->quadToDraw) << "the map's tutorial10";
    EXPECT_FLOAT_EQ(0.0f, image->x);
    EXPECT_FLOAT_EQ(20.0f, image->rotation);
    EXPECT_FLOAT_EQ(0.6f, image->scaleX);
    // The pivot is compared with the image's own width, so artwork of another size does not upset
    // the check.
    EXPECT_FLOAT_EQ(-image->width / 2, image->rotationCenterX);
    // Timeline 1 is the tapping and timeline 0 the map's fade. The assertion also guards the
    // pointer used next.
    ASSERT_TRUE(image->isTimelineAtIndexPlaying(1));
    Timeline* tap = image->getTimeline(1);
    EXPECT_FLOAT_EQ(7.5f, tap->getLength()) << "one cycle";
    EXPECT_EQ(-1, tap->loopsCount) << "until the button is pressed";
    EXPECT_FALSE(image->isTimelineAtIndexPlaying(0)) << "the map's fade waits";

    // The finger taps on: still there after three cycles, and the level still locked.
    for (int i = 0; i < 3 * 450; i++)
        scene->update(1.0f / 60);
    // 3 * 450 steps of 1/60 s make 22.5 s, which is three cycles of 7.5 s.
    EXPECT_TRUE(image->isTimelineAtIndexPlaying(1));
    EXPECT_EQ(SceneState::Locked, levelCore(scene).sceneState);
}

TEST_F(SPTutorial, PressingTheButtonHidesTheFingerOnceAndSuperpowersUnlockTheLevel)
{
    GameScene* scene = loaded(map());
    TutorialImage* image = finger(scene);
    ASSERT_NE(nullptr, image);
    // Three seconds fall inside the first cycle of 7.5 s, so the press interrupts a running tap.
    scene->update(3.0f);
    press(scene);
    // The timeline is removed and not merely stopped, so asking for it gives null.
    EXPECT_EQ(nullptr, image->getTimeline(1)) << "its tapping is gone";
    EXPECT_FLOAT_EQ(0.0f, image->color.a);
    EXPECT_EQ(5, scene->getSuperpowerState());
    EXPECT_FALSE(sceneSystem<TutorialSystem>(scene).tutorialActive());
    EXPECT_EQ(SceneState::Play, levelCore(scene).sceneState);

    // The finger is made visible by hand: were it hidden a second time, its alpha would fall back
    // to 0.
    image->color = RGBAColor{1, 1, 1, 1};
    press(nullptr);
    EXPECT_FLOAT_EQ(1.0f, image->color.a) << "a second press leaves the finger alone";
}

TEST_F(SPTutorial, ASwipeCutsNothingUntilTheButtonIsPressed)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"100\" y=\"200\"/>",
                                     "<grab x=\"100\" y=\"140\" radius=\"-1\" length=\"60\" candyNumber=\"first\"/>",
                                     FINGER}));
    // The grab at y 140 with a length of 60 reaches the candy at y 200, straight below it.
    Bungee* rope = levelCore(scene).grabs->objectAtIndex(0)->rope;
    // The same stroke cuts the rope in the second run, so its failure in the first comes from the
    // lock and not from a poor aim.
    const std::string swipe = "2 down 150 340\n3 move 200 340\n4 move 250 340\n5 up 250 340\n";
    {
        // The block ends the first run before the press, so two runs never drive the scene at
        // once.
        testsupport::SceneRun run(scene, &screen);
        ASSERT_TRUE(run.setFeed(swipe));
        // Eight steps go past the last entry of the feed, which is numbered 5.
        run.run(8);
    }
    // A cut of -1 means the rope is whole.
    EXPECT_EQ(-1, rope->cut) << "locked";
    press(scene);
    testsupport::SceneRun run(scene, &screen);
    ASSERT_TRUE(run.setFeed(swipe));
    run.run(8);
    EXPECT_NE(-1, rope->cut);
}

TEST_F(SPTutorial, ReloadingBeforeThePressShowsItAgainWithoutASecondGift)
{
    GameScene* scene = loaded(map());
    ASSERT_EQ(3, stock());
    // Nothing was pressed, so the shown mark is still unset when the map loads again.
    ASSERT_TRUE(load(scene, map()));
    EXPECT_EQ(3, stock());
    EXPECT_EQ(1, calls("counter animated"));
    EXPECT_TRUE(sceneSystem<TutorialSystem>(scene).tutorialActive());
    EXPECT_NE(nullptr, finger(scene));
    // The gift and the tutorial are remembered apart: the stock stays at 3 instead of reaching 6,
    // while the tutorial is announced once per load.
    EXPECT_EQ(2, calls("superpower tutorial"));

    // A player who had the gift once has it on no level again, even with the tutorial unseen.
    GameScene* other = loaded(map());
    EXPECT_EQ(3, stock());
    EXPECT_TRUE(sceneSystem<TutorialSystem>(other).tutorialActive());
}

TEST_F(SPTutorial, OnceShownTheMapPlaysWithoutIt)
{
    // Set before loading, because the load decides whether the tutorial starts. The gift goes with
    // it, hence the stock of 0.
    prefs->setBooleanForKey(true, str("PREFS_SUPERPOWERS_TUTORIAL_SHOWN"), false);
    GameScene* scene = loaded(map());
    EXPECT_EQ(0, stock());
    EXPECT_FALSE(sceneSystem<TutorialSystem>(scene).tutorialActive());
    EXPECT_EQ(nullptr, sceneSystem<TutorialSystem>(scene).tutorialBlackout());
    EXPECT_EQ(0, sceneSystem<TutorialSystem>(scene).tutorialImages()->count());
    EXPECT_EQ(SceneState::Play, levelCore(scene).sceneState);
    EXPECT_EQ(0, calls("superpower tutorial"));
}

TEST_F(SPTutorial, APressAfterTheLevelWasReloadedWithoutTheTutorialTouchesNothingGone)
{
    GameScene* scene = loaded(map());
    ASSERT_TRUE(load(scene, map(false)));
    EXPECT_FALSE(sceneSystem<TutorialSystem>(scene).tutorialActive());
    EXPECT_EQ(nullptr, sceneSystem<TutorialSystem>(scene).tutorialBlackout());
    // The finger of the level before is held by the handler only now.
    YAutoReleasePool::instance()->performAutorelease();
    // The handler set by the first load is still in place and must work on a finger that the scene
    // no longer lists, then let the superpowers switch on as usual.
    press(scene);
    EXPECT_EQ(5, scene->getSuperpowerState());

    // And after the scene cleared its level.
    ASSERT_TRUE(load(scene, map()));
    scene->clearScene();
    YAutoReleasePool::instance()->performAutorelease();
    // The level is gone, so only the handler is run and the scene is not asked to toggle anything.
    press(nullptr);
}

TEST_F(SPTutorial, TheIntrosEndLeavesTheLevelLockedButTheButtonAnswers)
{
    playLevel(0, 0);
    GameScene* scene = newScene(0);
    ASSERT_TRUE(load(scene, map()));
    ASSERT_TRUE(levelCore(scene).firstMapLoad == false && sceneSystem<TutorialSystem>(scene).tutorialActive());
    // Emptied so that the list below holds only what the end of the intro causes.
    screen.calls.clear();
    // The end of the creature's appearance is reported directly instead of being played out.
    scene->timelineFinished(
        sceneSystem<Creatures>(scene).basicWumpet()->currentPack->getTimeline(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_APPEAR));
    EXPECT_EQ(SceneState::Locked, levelCore(scene).sceneState);
    // The whole list is compared, so any further call to the screen would fail the test.
    EXPECT_EQ(std::vector<std::string>{"superpower on"}, screen.calls) << "the hint button stays off";
    press(scene);
    EXPECT_EQ(SceneState::Play, levelCore(scene).sceneState);
}

TEST_F(SPTutorial, TheFingerCanBeShownOnceMoreForOneCycle)
{
    GameScene* scene = loaded(map(false));
    // Asked for directly: the map has no finger element, and no press is involved.
    sceneSystem<TutorialSystem>(scene).showSPFingerAnim();
    TutorialImage* image = finger(scene);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(4, image->special);
    EXPECT_EQ(9, image->quadToDraw);
    EXPECT_EQ(1, image->getTimeline(1)->loopsCount);
    // The parts add up to 7.2 s, a little less than the tap's cycle of 7.5 s.
    EXPECT_FLOAT_EQ(0.5f + 1 + 5.2f + 0.5f, image->getTimeline(0)->getLength()) << "a level past the first";
    EXPECT_FALSE(image->isTimelineAtIndexPlaying(0));
    EXPECT_FALSE(sceneSystem<TutorialSystem>(scene).tutorialActive()) << "the level is not locked for it";
    for (int i = 0; i < 460; i++)
        scene->update(1.0f / 60);
    // 460 steps of 1/60 s are about 7.67 s, just past the single cycle of 7.5 s.
    EXPECT_FALSE(image->isTimelineAtIndexPlaying(1)) << "one cycle only";
}

// ---- the level's analytics

struct Event {
    std::string name;
    int mask;
    std::map<std::string, std::string> params;
};

class RecordingLog : public EventLogger {
public:
    void logEventWithParams(YString* name, YDictionary* params, int mask) override
    {
        Event e{name->asUtf8(), mask, {}};
        // Walks the dictionary's linked pairs; null parameters give an event with an empty map.
        // The casts are unchecked and need string keys and YValuable values. Numbers are stored as
        // text, so 20 is compared as "20".
        for (YDictionary::KeyValuePair* p = params ? params->firstPair() : nullptr; p; p = p->next)
            e.params[static_cast<YString*>(p->key)->asUtf8()] =
                static_cast<YValuable*>(p->object)->YStringValue()->asUtf8();
        events.push_back(e);
    }
    std::vector<Event> events;
};

class RecordingChallenge : public Challenge {
public:
    void onChallengeAction(const ChallengeAction& a) override { actions.push_back(a); }
    std::vector<ChallengeAction> actions;
};

class LevelAnalytics : public scenetest::StepTest {
protected:
    // The members are built before this body runs, so the shared logger points at a living object.
    LevelAnalytics() { EventLogger::setShared(&log); }
    ~LevelAnalytics() override
    {
        // Both shared pointers are reset here, before the log and the challenge they point at are
        // destroyed.
        EventLogger::setShared(nullptr);
        Rewards::sharedRewards()->setActiveChallenge(nullptr);
    }
    static std::map<std::string, std::string> params(GameScene* s)
    {
        // A local log serves only to turn the dictionary into a map, so the fixture's own log
        // stays empty unless the game writes to it.
        RecordingLog l;
        l.logEventWithParams(str("params"), s->getLevelEventParams(), 0);
        return l.events[0].params;
    }

    RecordingLog log;
    RecordingChallenge challenge;
};

TEST_F(LevelAnalytics, TheParametersNameTheLevelFromOneItsBestStarsAndItsTries)
{
    // Packs and levels count from zero here and from one in the parameters: 11 and 19 become "12"
    // and "20".
    playLevel(11, 19);
    // The stored value is 2 + 4 + 16 = 22, yet best_result is "2", so the parameter is decoded
    // from it and not passed on as it stands.
    MainPreferences::shared()->setLevelStarsEncoded(11, 19, (1 << 1) | (1 << 2) | 16);
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE}));
    const std::map<std::string, std::string> first = {
        {"level", "20"}, {"pack", "12"}, {"level_pack", "20_12"}, {"best_result", "2"}, {"tries", "1"}};
    EXPECT_EQ(first, params(scene)) << "a first load after a fresh install counts one try";
    ASSERT_TRUE(load(scene, mapOf({MAP_SIZE, CREATURE})));
    EXPECT_EQ("2", params(scene)["tries"]);
    EXPECT_TRUE(log.events.empty()) << "asking logs nothing";
}

TEST_F(LevelAnalytics, ALossLogsTheCutsAndTheCandiesOfItsOwnAttemptOnly)
{
    playLevel(2, 4);
    GameScene* scene = loaded(mapOf(candyOverCreature()));
    // The first attempt is won on purpose, to leave an eaten candy behind that the next attempt
    // must not count.
    testsupport::SceneRun win(scene, &screen);
    cutRope(scene, 0);
    ASSERT_TRUE(win.runToResult(600));
    ASSERT_TRUE(win.won());
    EXPECT_TRUE(log.events.empty()) << "the win's event is the game screen's";

    // The next level: the candy falls past the creature. The candy eaten on the level before is
    // not this attempt's.
    playLevel(2, 5);
    ASSERT_TRUE(load(scene, mapOf(candyOverCreature(20))));
    // Set after the load, as counts of this attempt. The two ropes here and the one cut below give
    // the "3" in ropes_cut.
    levelCore(scene).ropesCut = 2;
    levelCore(scene).chainsCut = 1;
    HiddenElementSystemTestAccess::setBlueStarTaken(sceneSystem<HiddenElementSystem>(scene), true);
    // Both runs share the screen, so the win's value is overwritten before the second one starts.
    screen.completedStars = -1;
    testsupport::SceneRun loss(scene, &screen);
    cutRope(scene, 0);
    ASSERT_TRUE(loss.runToResult(600));
    ASSERT_TRUE(loss.lost());
    ASSERT_EQ(1u, log.events.size());
    const Event& e = log.events[0];
    EXPECT_EQ("GAME_LEVEL_COMPLETED", e.name);
    EXPECT_EQ(2, e.mask);
    const std::map<std::string, std::string> expected = {
        {"level", "6"},       {"pack", "3"},      {"level_pack", "6_3"}, {"best_result", "0"},
        {"tries", "1"},       {"reason", "fail"}, {"result", std::to_string(scene->starsCollected())},
        {"ropes_cut", "3"},   {"candies_eaten", "0"}, {"blue_star", "1"}};
    // Whole maps are compared, so an extra key fails too; the chain cut above has none among the
    // parameters.
    EXPECT_EQ(expected, e.params);
    EXPECT_EQ("lost", screen.calls.back()) << "the game screen hears first";
}

TEST_F(LevelAnalytics, TheChainsCutGoToAnActiveChallengeOnly)
{
    struct Case {
        int chains;
        bool active;
        bool sent;
    };
    playLevel(6, 3);
    // An action is due only with an active challenge and at least one chain: 0 and 1 test that
    // boundary, and 4 shows that one action carries the total.
    for (const Case& c : {Case{0, true, false}, Case{1, false, false}, Case{1, true, true}, Case{4, true, true}}) {
        SCOPED_TRACE(std::to_string(c.chains) + (c.active ? " active" : " none"));
        // The challenge belongs to the fixture and would otherwise keep the actions of the case
        // before.
        challenge.actions.clear();
        Rewards::sharedRewards()->setActiveChallenge(c.active ? &challenge : nullptr);
        GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE}));
        levelCore(scene).chainsCut = c.chains;
        scene->postLevelAnalytics();
        // This also guards the access to the first action below.
        ASSERT_EQ(c.sent ? 1u : 0u, challenge.actions.size());
        if (c.sent) {
            const ChallengeAction& a = challenge.actions[0];
            EXPECT_EQ(3, a.type);
            // Pack and level keep the zero-based numbers given to playLevel, unlike the logged
            // parameters, which start from one.
            EXPECT_EQ(6, a.pack);
            EXPECT_EQ(3, a.level);
            EXPECT_EQ(c.chains, a.value);
        }
    }
}

TEST_F(LevelAnalytics, ALevelsEndWonOrLostReportsItsChains)
{
    Rewards::sharedRewards()->setActiveChallenge(&challenge);
    GameScene* scene = loaded(mapOf(candyOverCreature(20)));
    // Set by hand, as the map has no chain to cut; the report must then come from the level's end
    // itself, with no direct call to postLevelAnalytics.
    levelCore(scene).chainsCut = 2;
    testsupport::SceneRun run(scene, &screen);
    cutRope(scene, 0);
    ASSERT_TRUE(run.runToResult(600));
    // Exactly one action, so the end of the level does not report its chains twice.
    ASSERT_EQ(1u, challenge.actions.size());
    EXPECT_EQ(2, challenge.actions[0].value);
}

} // namespace
