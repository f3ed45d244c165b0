// The creatures act out the level: the loss's immediate handling, the named delayed animations,
// and the two timeline callbacks that chain one animation into the next.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/YString.h"
#include "game/DelayedDispatcher.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/timeline/Timeline.h"
#include "resources/ElementScenes.h"
#include "scene/Creatures.h"
#include "scene/StepFixture.h"
#include "scene/SceneAccess.h"
#include "scene/ShieldTriggerSystem.h"
#include "scene/SuperpowerSystem.h"
#include "scene/SuperpowerSystemTestAccess.h"
#include "scene/SystemTestAccess.h"

namespace {

using namespace sceneres;
using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;

// Drives the creatures' animation code by hand instead of waiting for frames. A test builds a
// level with both creatures, forces the state it needs through the test access classes, and calls
// one entry point directly: gameLoseIm, Creatures::playDelayedAnimation, or one of the scene's
// timeline callbacks. It then reads which timeline plays, what waits on the dispatcher, and which
// sounds and screen calls were recorded. Those records belong to the fixture and outlive a scene,
// so tests that compare them clear them after building the level and before the call.
const std::string ANCESTOR = "<target targetType=\"special\" x=\"60\" y=\"400\"/>";
// The viking's animations by role (idle, excited, mouth open, mouth close, puzzled, fail, chew, chew
// to sleep, sleep, chat) and its sounds.
constexpr int VIKING_FAIL_SOUND = 190;
// With the fail sound, these are the first, fifth and ninth entries of the sound list
// CreaturesTest.cpp expects for element 185. They hold only while level() gives the ancestor a
// look built on that element.
constexpr int VIKING_EXCITED_SOUND = 187;
constexpr int VIKING_CHAT_SOUND = 194;

// The static helpers work on the costume a creature is wearing. They read through basicWumpet()
// and ancestorWumpet() unchecked, so the map must hold both creatures, as the one in level() does.
class SceneAnimations : public scenetest::StepTest {
protected:
    // Ten because the animation list for this element uses the indexes 0 to 9.
    SceneAnimations() { res()->add(185, RES_TYPE_ELEMENT, scenetest::namedTree(185, 10)); }

    // A level with both creatures and a candy far from both, its first step done.
    GameScene* level()
    {
        // A rope of length 10 from (300, 5) holds the candy near the top, while the ancestor
        // stands at y 400, so the candy does not disturb the animations a test sets up.
        return loaded(mapOf({MAP_SIZE, CREATURE, ANCESTOR, "<candy candyNumber=\"first\" x=\"300\" y=\"10\"/>",
                             "<grab x=\"300\" y=\"5\" radius=\"-1\" length=\"10\" candyNumber=\"first\"/>"}));
    }
    static FlashAnimation* basic(GameScene* s) { return sceneSystem<Creatures>(s).basicWumpet()->currentPack; }
    static FlashAnimation* ancestor(GameScene* s) { return sceneSystem<Creatures>(s).ancestorWumpet()->currentPack; }
    // Whatever the load left running is stopped first. Many rows expect the idle next, and an idle
    // still playing from the load would let them pass without the callback having done anything.
    static void playOnly(FlashAnimation* look, int scene)
    {
        look->stopAllTimelines();
        look->playTimeline(scene);
    }
    // The scene's callback for the end of the creature's scene.
    static void finish(GameScene* s, FlashAnimation* look, int scene) { s->timelineFinished(look->getTimeline(scene)); }
    // Reports a key frame without the timeline getting there. The key frame object is null, so
    // handlers reached this way have only the timeline and the index to go by. The default index 1
    // is the one that counts idles and breaths.
    static void keyFrame(GameScene* s, FlashAnimation* look, int scene, int index = 1)
    {
        s->timelinereachedKeyFramewithIndex(look->getTimeline(scene), nullptr, index);
    }
    // Delayed calls pending on the scene's dispatcher with that parameter.
    static std::vector<float> pending(GameScene* s, YObject* param)
    {
        std::vector<float> delays;
        for (int i = 0; i < levelCore(s).dispatcher->dispatches->count(); i++) {
            // A slot of the list can be null, hence the check below. The parameter is compared by
            // pointer, so callers pass the very string constant the call was queued with.
            Dispatch* d = levelCore(s).dispatcher->dispatches->objectAtIndex(i);
            if (d && d->param == param)
                delays.push_back(d->delay);
        }
        return delays;
    }
};

// The creature fails at once, while the ancestor's failure is only queued, so the two are checked
// in different ways. Each row after the first excuses one of them, by sleep or by the shield, and
// expects the other to fail regardless.
TEST_F(SceneAnimations, ALossFailsTheCreaturesThatAreAwakeAndUnshielded)
{
    struct Case {
        const char* what;
        std::function<void(GameScene*)> setUp;
        bool basicFails;
        bool ancestorFails;
    };
    // Shielded target 0 is the basic creature and 1 the ancestor.
    const Case cases[] = {
        {"both awake", [](GameScene*) {}, true, true},
        {"the creature asleep", [](GameScene* s) { playOnly(basic(s), FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SLEEP); },
         false, true},
        {"the creature behind the shield", [](GameScene* s) { ShieldTriggerSystemTestAccess::setShieldedTarget(sceneSystem<ShieldTriggerSystem>(s), 0); }, false, true},
        {"the ancestor asleep",
         [](GameScene* s) { playOnly(ancestor(s), sceneSystem<Creatures>(s).ancestorAnims()[ANCESTOR_ANIM_SLEEP]); }, true, false},
        {"the ancestor behind the shield", [](GameScene* s) { ShieldTriggerSystemTestAccess::setShieldedTarget(sceneSystem<ShieldTriggerSystem>(s), 1); }, true, false},
    };
    for (const Case& c : cases) {
        // A fresh level per row, since the call below locks the scene and leaves animations and
        // delayed calls behind.
        GameScene* scene = level();
        sound.sounds->playCounts.clear();
        c.setUp(scene);
        scene->gameLoseIm();
        // Input is locked in every row, including those where a creature is spared.
        EXPECT_TRUE(levelCore(scene).inputLocked) << c.what;
        EXPECT_EQ(SceneState::Locked, levelCore(scene).sceneState) << c.what;
        EXPECT_EQ(c.basicFails, basic(scene)->isTimelineAtIndexPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_FAIL)) << c.what;
        // The sad sound goes with the creature's own failure and stays silent when it is asleep or
        // shielded.
        EXPECT_EQ(c.basicFails ? 1 : 0, plays(SET_SND_MONSTER_SAD)) << c.what;
        const std::vector<float> fail = pending(scene, Creatures::DELAYED_ANIM_WUMPET_ANCESTOR_FAIL);
        // Has to stop the test on a mismatch, because fail[0] is read next and an empty list has
        // no such element.
        ASSERT_EQ(c.ancestorFails ? 1u : 0u, fail.size()) << c.what;
        if (c.ancestorFails) {
            // The delay is checked as a range, not as one value: anything from 0.2 to 0.4 s will
            // do.
            EXPECT_GE(fail[0], 0.2f);
            EXPECT_LE(fail[0], 0.4f);
        }
    }
}

// Hands each name straight to playDelayedAnimation, as if its delay had just run out, and checks
// the effect. Names listed more than once are tried with and without the condition that holds them
// back: the shield, no chat pending, or superpowers on.
TEST_F(SceneAnimations, TheDelayedAnimationsByName)
{
    // The name doubles as the label of the row in a failure. setUp is called without a check in
    // this test, so a row with nothing to prepare carries an empty lambda, not null.
    struct Case {
        YString* name;
        std::function<void(GameScene*)> setUp;
        std::function<void(GameScene*)> check;
    };
    const Case cases[] = {
        {Creatures::DELAYED_ANIM_WUMPET_APPEAR, [](GameScene* s) { basic(s)->visible = false; },
         [](GameScene* s) {
             // Hidden in setUp, so being visible here is the work of the call.
             EXPECT_TRUE(basic(s)->visible);
             EXPECT_TRUE(basic(s)->isTimelineAtIndexPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_APPEAR));
         }},
        {Creatures::DELAYED_ANIM_WUMPET_DISAPPEAR, [](GameScene*) {},
         [this](GameScene* s) {
             EXPECT_TRUE(basic(s)->isTimelineAtIndexPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_DISAPPEAR));
             // The whole list is compared: the level's own calls were cleared, and these two must
             // come in this order with nothing else.
             EXPECT_EQ((std::vector<std::string>{"hint off", "superpower off"}), screen.calls);
         }},
        {Creatures::DELAYED_ANIM_WUMPET_SPIRAL, [](GameScene*) {},
         [](GameScene* s) {
             // A failing ASSERT leaves only this lambda, which is enough to keep the lines after
             // it from reading through null.
             ASSERT_NE(nullptr, sceneSystem<Creatures>(s).spiralFlash());
             EXPECT_FLOAT_EQ(sceneSystem<Creatures>(s).basicWumpet()->x - 15, sceneSystem<Creatures>(s).spiralFlash()->x);
             // The spiral is placed relative to the creature, 15 to the left and 120 above it.
             EXPECT_FLOAT_EQ(sceneSystem<Creatures>(s).basicWumpet()->y - 120, sceneSystem<Creatures>(s).spiralFlash()->y);
         }},
        {Creatures::DELAYED_ANIM_WUMPET_SCREEN_FLASH, [](GameScene*) {},
         [](GameScene* s) {
             ASSERT_NE(nullptr, sceneSystem<Creatures>(s).screenFlash());
             EXPECT_FLOAT_EQ(ScreenSizeMgr::FULL_SCREEN.x, sceneSystem<Creatures>(s).screenFlash()->width);
             EXPECT_EQ(0.0f, sceneSystem<Creatures>(s).screenFlash()->color.a) << "white for 0.1 s, from clear";
         }},
        {Creatures::DELAYED_ANIM_WUMPET_SOUND_APPEAR, [](GameScene*) {},
         [this](GameScene*) { EXPECT_EQ(1, plays(SET_SND_MONSTER_SPIRAL_OUT)); }},
        {Creatures::DELAYED_ANIM_WUMPET_SOUND_DISAPPEAR, [](GameScene*) {},
         [this](GameScene*) { EXPECT_EQ(1, plays(SET_SND_MONSTER_SPIRAL_IN)); }},
        {Creatures::DELAYED_ANIM_WUMPET_ANCESTOR_FAIL, [](GameScene*) {},
         [this](GameScene* s) {
             // The ancestor's timelines are found by role through ancestorAnims(), since their
             // indexes differ from look to look.
             EXPECT_TRUE(ancestor(s)->isTimelineAtIndexPlaying(sceneSystem<Creatures>(s).ancestorAnims()[ANCESTOR_ANIM_FAIL]));
             EXPECT_EQ(1, plays(VIKING_FAIL_SOUND));
         }},
        {Creatures::DELAYED_ANIM_WUMPET_ANCESTOR_EXCITED, [](GameScene*) {},
         [this](GameScene* s) {
             EXPECT_TRUE(ancestor(s)->isTimelineAtIndexPlaying(sceneSystem<Creatures>(s).ancestorAnims()[ANCESTOR_ANIM_EXCITED]));
             EXPECT_EQ(1, plays(VIKING_EXCITED_SOUND));
         }},
        {Creatures::DELAYED_ANIM_WUMPET_ANCESTOR_EXCITED, [](GameScene* s) { ShieldTriggerSystemTestAccess::setShieldedTarget(sceneSystem<ShieldTriggerSystem>(s), 1); },
         [this](GameScene* s) { EXPECT_EQ(0, plays(VIKING_EXCITED_SOUND)) << "behind the shield"; }},
        {Creatures::DELAYED_ANIM_WUMPET_ANCESTOR_CHAT, [](GameScene* s) { CreaturesTestAccess::setChatPending(sceneSystem<Creatures>(s), true); },
         [this](GameScene* s) {
             // Playing the chat uses the flag up, so a second call finds nothing pending, which is
             // the case of the row after this one.
             EXPECT_FALSE(sceneSystem<Creatures>(s).chatPending());
             EXPECT_TRUE(ancestor(s)->isTimelineAtIndexPlaying(sceneSystem<Creatures>(s).ancestorAnims()[ANCESTOR_ANIM_CHAT]));
             EXPECT_EQ(1, plays(VIKING_CHAT_SOUND));
         }},
        {Creatures::DELAYED_ANIM_WUMPET_ANCESTOR_CHAT, [](GameScene*) {},
         [this](GameScene*) { EXPECT_EQ(0, plays(VIKING_CHAT_SOUND)) << "no chat pending"; }},
        {Creatures::DELAYED_ANIM_WUMPET_ORIGINAL_CHAT,
         [](GameScene* s) {
             CreaturesTestAccess::setChatPending(sceneSystem<Creatures>(s), true);
             // Direction 3 selects the chat towards the top, checked below.
             CreaturesTestAccess::setChatDirection(sceneSystem<Creatures>(s), 3);
         },
         [this](GameScene* s) {
             EXPECT_FALSE(sceneSystem<Creatures>(s).chatPending());
             EXPECT_TRUE(basic(s)->isTimelineAtIndexPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHAT_TOP));
             EXPECT_EQ(1, plays(SET_SND_MONSTER_GREETING));
         }},
        {Creatures::DELAYED_ANIM_WUMPET_ORIGINAL_CHAT,
         [](GameScene* s) {
             CreaturesTestAccess::setChatPending(sceneSystem<Creatures>(s), true);
             CreaturesTestAccess::setChatDirection(sceneSystem<Creatures>(s), 1);
             // With powers on, the call must return before it clears the flag; the chat is put
             // off, not lost.
             SuperpowerSystemTestAccess::setPowers(sceneSystem<SuperpowerSystem>(s), 1);
         },
         [](GameScene* s) { EXPECT_TRUE(sceneSystem<Creatures>(s).chatPending()) << "not with superpowers on"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name->asUtf8());
        GameScene* scene = level();
        // Cleared after level(), whose load may add records of its own, and before setUp and the
        // call, so the counts below belong to this row.
        screen.calls.clear();
        sound.sounds->playCounts.clear();
        c.setUp(scene);
        Creatures::playDelayedAnimation(scene, c.name);
        c.check(scene);
    }
}

// Plays one scene, reports its end and expects the scene that follows. Read as chains, the rows
// give mouth close, puzzled, idle, and chew, chew to sleep, sleep, with the SP_ scenes having a
// chew chain of their own. The last part checks ends that change more than the animation.
TEST_F(SceneAnimations, TheCreaturesAnimationsChainIntoOneAnother)
{
    struct Case {
        int ended;
        std::function<void(GameScene*)> setUp;
        int next;
    };
    // A row whose next equals its ended expects no change: after a win, the end of the chew starts
    // nothing and the chew stays the playing scene. The hat scene has two rows, as its successor
    // depends on the sleepAfterHat flag.
    const Case cases[] = {
        {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_EXCITED, nullptr, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE},
        {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE2, nullptr, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE},
        {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE3, nullptr, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE},
        {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_PUZZLED, nullptr, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE},
        {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_GREETING, nullptr, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE},
        {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_ENVY, nullptr, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE},
        {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHAT_DOWN, nullptr, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE},
        {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_MOUTH_CLOSE, nullptr, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_PUZZLED},
        {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW_TO_SLEEP, nullptr, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SLEEP},
        {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW, nullptr, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW_TO_SLEEP},
        {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_CHEW, nullptr, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_CHEW_TO_SLEEP},
        {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW, [](GameScene* s) { levelCore(s).levelWon = true; },
         FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW},
        {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_MOUTH_CLOSE, nullptr, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_IDLE2},
        {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_IDLE, nullptr, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_IDLE2},
        {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_HAT_ON_IDLE, nullptr, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_IDLE2},
        {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_HAT_ON_IDLE, [](GameScene* s) { CreaturesTestAccess::setSleepAfterHat(sceneSystem<Creatures>(s), true); },
         FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP},
        {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_CHEW_TO_SLEEP, nullptr, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP},
        {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP2, nullptr, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.ended));
        GameScene* scene = level();
        // An empty std::function throws when called, and most rows here leave setUp null.
        if (c.setUp)
            c.setUp(scene);
        // The scene has to be playing before its end is reported, or the rows that expect no
        // change would find nothing playing.
        playOnly(basic(scene), c.ended);
        finish(scene, basic(scene), c.ended);
        EXPECT_TRUE(basic(scene)->isTimelineAtIndexPlaying(c.next));
    }

    // Envy ends with the mouth shut; DISAPPEAR's end brings the result 2 s later.
    GameScene* scene = level();
    CreaturesTestAccess::setBasicMouthOpen(sceneSystem<Creatures>(scene), true);
    // No playOnly before this: the callback goes by the timeline it is given, not by the one that
    // plays.
    finish(scene, basic(scene), FX_WUMPET_ORIGINAL_CHAR_ANIMATION_ENVY);
    EXPECT_FALSE(sceneSystem<Creatures>(scene).basicMouthOpen());
    finish(scene, basic(scene), FX_WUMPET_ORIGINAL_CHAR_ANIMATION_DISAPPEAR);
    // Counts the whole dispatcher, so nothing may be left waiting from the load or from the ENVY
    // end above.
    ASSERT_EQ(1, levelCore(scene).dispatcher->dispatches->count());
    // The queued function is compared by address; gameWon itself is not run here.
    EXPECT_EQ(GameScene::gameWon, levelCore(scene).dispatcher->dispatches->objectAtIndex(0)->function);
    EXPECT_FLOAT_EQ(2.0f, levelCore(scene).dispatcher->dispatches->objectAtIndex(0)->delay);
}

// The same check for the ancestor, written in roles because its timeline indexes depend on the
// look. Its chew differs from the creature's: it leads to sleep only if ancestorAte is set, and
// otherwise back to idle.
TEST_F(SceneAnimations, TheAncestorsAnimationsChainIntoOneAnother)
{
    struct Case {
        int ended; // role
        std::function<void(GameScene*)> setUp;
        int next; // role
    };
    const Case cases[] = {
        {ANCESTOR_ANIM_EXCITED, nullptr, ANCESTOR_ANIM_IDLE},
        {ANCESTOR_ANIM_PUZZLED, nullptr, ANCESTOR_ANIM_IDLE},
        {ANCESTOR_ANIM_CHAT, nullptr, ANCESTOR_ANIM_IDLE},
        {ANCESTOR_ANIM_MOUTH_CLOSE, nullptr, ANCESTOR_ANIM_PUZZLED},
        {ANCESTOR_ANIM_CHEW_TO_SLEEP, nullptr, ANCESTOR_ANIM_SLEEP},
        {ANCESTOR_ANIM_CHEW, nullptr, ANCESTOR_ANIM_IDLE},
        {ANCESTOR_ANIM_CHEW, [](GameScene* s) { CreaturesTestAccess::setAncestorAte(sceneSystem<Creatures>(s), true); }, ANCESTOR_ANIM_CHEW_TO_SLEEP},
        {ANCESTOR_ANIM_CHEW,
         [](GameScene* s) {
             // Both flags are set, so the win is the only difference from the row before, and it
             // alone keeps the chew from moving on to sleep.
             CreaturesTestAccess::setAncestorAte(sceneSystem<Creatures>(s), true);
             levelCore(s).levelWon = true;
         },
         ANCESTOR_ANIM_CHEW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("role " + std::to_string(c.ended));
        GameScene* scene = level();
        if (c.setUp)
            c.setUp(scene);
        // Role to index: for a look with the usual order, for example, the ancestorAnims() entry
        // gives the timeline that both playOnly and finish need.
        playOnly(ancestor(scene), sceneSystem<Creatures>(scene).ancestorAnims()[c.ended]);
        finish(scene, ancestor(scene), sceneSystem<Creatures>(scene).ancestorAnims()[c.ended]);
        EXPECT_TRUE(ancestor(scene)->isTimelineAtIndexPlaying(sceneSystem<Creatures>(scene).ancestorAnims()[c.next]));
    }
}

// When the appearance ends, play starts and the buttons come on, unless a finger is still down
// from before. In that case the scene waits and the buttons stay off. The greeting between the two
// creatures starts either way.
TEST_F(SceneAnimations, TheAppearanceHandsThePlayOverWhenNoOldTouchIsDown)
{
    for (bool touched : {false, true}) {
        GameScene* scene = level();
        // Set by hand, since this state is what an appearance leaves while it runs.
        levelCore(scene).sceneState = SceneState::Locked;
        // Slot 2 instead of the first, so looking at slot 0 alone would miss the touch.
        levelCore(scene).touchActive[2] = touched;
        screen.calls.clear();
        finish(scene, basic(scene), FX_WUMPET_ORIGINAL_CHAR_ANIMATION_APPEAR);
        EXPECT_EQ(touched ? SceneState::WaitingForTouchEnd : SceneState::Play, levelCore(scene).sceneState);
        const std::vector<std::string> buttonsOn = {"hint on", "superpower on"};
        // With a touch down, no button call at all may have been made.
        EXPECT_EQ(touched ? std::vector<std::string>() : buttonsOn, screen.calls);
        EXPECT_TRUE(sceneSystem<Creatures>(scene).chatPending()) << "the ancestor greets the creature";
        // The ancestor speaks at once and the creature's answer is queued, so one is checked as a
        // playing timeline and the other as a pending call.
        EXPECT_TRUE(ancestor(scene)->isTimelineAtIndexPlaying(sceneSystem<Creatures>(scene).ancestorAnims()[ANCESTOR_ANIM_CHAT]));
        EXPECT_EQ(1u, pending(scene, Creatures::DELAYED_ANIM_WUMPET_ORIGINAL_CHAT).size());
    }
}

// Follows one countdown through 2, 1 and its end, first with a greeting waiting, then without one,
// then after a win. The later parts build on the state the earlier ones leave.
TEST_F(SceneAnimations, IdleCyclesCountDownToAGreetingOrAVariation)
{
    GameScene* scene = level();
    CreaturesTestAccess::setGreetingPending(sceneSystem<Creatures>(scene), true);
    // Two rounds, so that one key frame can be seen to count without setting off the greeting.
    CreaturesTestAccess::setBasicIdleCountdown(sceneSystem<Creatures>(scene), 2);
    keyFrame(scene, basic(scene), FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE, 0);
    EXPECT_EQ(2, sceneSystem<Creatures>(scene).basicIdleCountdown()) << "only key frame 1 counts";
    keyFrame(scene, basic(scene), FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE);
    EXPECT_EQ(1, sceneSystem<Creatures>(scene).basicIdleCountdown());
    keyFrame(scene, basic(scene), FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE);
    // The count has run out: the flag is used up, the greeting plays, and a new count is drawn in
    // the same call, anywhere from 5 to 20.
    EXPECT_FALSE(sceneSystem<Creatures>(scene).greetingPending());
    EXPECT_TRUE(basic(scene)->isTimelineAtIndexPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_GREETING));
    EXPECT_GE(sceneSystem<Creatures>(scene).basicIdleCountdown(), 5);
    EXPECT_LE(sceneSystem<Creatures>(scene).basicIdleCountdown(), 20);

    // Without a chat the creature varies its idle; after the win nothing counts.
    CreaturesTestAccess::setBasicIdleCountdown(sceneSystem<Creatures>(scene), 1);
    keyFrame(scene, basic(scene), FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE);
    // Either variation is accepted, as the test does not fix which one is chosen.
    EXPECT_TRUE(basic(scene)->isTimelineAtIndexPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE2) ||
                basic(scene)->isTimelineAtIndexPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE3));
    levelCore(scene).levelWon = true;
    // Read before the key frame and compared after it, because the count in place is whatever was
    // drawn last.
    const int left = sceneSystem<Creatures>(scene).basicIdleCountdown();
    keyFrame(scene, basic(scene), FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE);
    EXPECT_EQ(left, sceneSystem<Creatures>(scene).basicIdleCountdown());
}

// Four breaths give two snores but four delayed calls, so each breath queues one whether or not it
// is heard.
TEST_F(SceneAnimations, ASleepingCreatureSnoresOnEverySecondBreath)
{
    GameScene* scene = level();
    for (int breath = 0; breath < 4; breath++)
        keyFrame(scene, basic(scene), FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SLEEP);
    // The three samples are added up, because which one is played for a snore is left open.
    EXPECT_EQ(2, plays(SET_SND_MONSTER_SLEEP01) + plays(SET_SND_MONSTER_SLEEP02) + plays(SET_SND_MONSTER_SLEEP03));
    // No step runs between the breaths, so the delays are all still at their starting value and
    // can be compared exactly.
    EXPECT_EQ((std::vector<float>{0.9322034f, 0.9322034f, 0.9322034f, 0.9322034f}),
              pending(scene, Creatures::STR_WUMPET_ORIGINAL));
}

} // namespace
