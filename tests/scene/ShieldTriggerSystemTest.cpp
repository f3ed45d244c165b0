// The shield trigger: candies entering it together switch the shield once, and a candy switches
// it again only after it has left and come back; which creature the shield covers and what a
// switch reports.
#include <gtest/gtest.h>

#include <string>

#include "framework/YString.h"
#include "game/effects/BreakParticles.h"
#include "game/elements/ShieldTrigger.h"
#include "game/elements/Wumpet.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "scene/Creatures.h"
#include "scene/GadgetRulesFixture.h"
#include "scene/GadgetStepFixture.h"
#include "scene/SceneAccess.h"
#include "scene/SceneFixture.h"
#include "scene/ShieldTriggerSystem.h"
#include "scene/SystemTestAccess.h"
#include "support/RecordingGameService.h"

namespace {

using namespace sceneres;
using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::firstIn;
using scenetest::mapOf;
using scenetest::times;

// Candies are put in place by hand and the scene is stepped once per placement, so that entering
// and leaving happen in known steps.
class ShieldTriggerSteps : public scenetest::GadgetStepTest {};

TEST_F(ShieldTriggerSteps, CandiesEnteringAShieldTriggerTogetherSwitchItOnce)
{
    GameScene* scene = level({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"20\" y=\"20\"/>",
                              "<candy candyNumber=\"second\" x=\"40\" y=\"20\"/>", "<shieldTrigger x=\"160\" y=\"100\"/>"});
    ShieldTrigger* trigger = sceneSystem<ShieldTriggerSystem>(scene).list()->objectAtIndex(0);
    // Puts the first candy d0 to the left of the trigger's centre and the second d1 to the right,
    // both at its height, then makes one step. The checks show that 39 still counts as inside and
    // 60 as outside.
    auto place = [&](float d0, float d1) {
        placeCandy(scene, 0, Vector{trigger->x - d0, trigger->y}, Vector{0, 2});
        placeCandy(scene, 1, Vector{trigger->x + d1, trigger->y}, Vector{0, 2});
        scene->update(1.0f / 60);
    };
    // Both candies come in during the same step, yet the switch is heard once, while each candy
    // gets its own inside flag.
    place(20, 39);
    EXPECT_EQ(1, plays(SET_SND_SHIELD_TRIGGER));
    EXPECT_TRUE(levelCore(scene).candies->objectAtIndex(0)->inShieldTrigger);
    EXPECT_TRUE(levelCore(scene).candies->objectAtIndex(1)->inShieldTrigger);
    EXPECT_TRUE(levelCore(scene).candies->objectAtIndex(0)->getChild(CANDY_CHILD_DOOR)->visible);
    place(10, 10);
    EXPECT_EQ(1, plays(SET_SND_SHIELD_TRIGGER)) << "still inside";
    // Only the second candy leaves. The first stays at 10 throughout, so the new switch shows that
    // a candy is judged by its own coming and going, without the trigger having to be empty first.
    place(10, 60);
    place(10, 10);
    EXPECT_EQ(2, plays(SET_SND_SHIELD_TRIGGER)) << "the second candy left and came back";
}

// ---- the shield

class ScenePushers : public scenetest::GadgetRulesTest {
protected:
    // Lives as long as the test, so unlocks from several scenes gather in it until clear() is
    // called.
    testsupport::AchievementRecord achievements;
};

class SceneShield : public ScenePushers {
protected:
    SceneShield()
    {
        // Pack 4's supports carry the shield: scene 0 closes it, scene 1 opens it.
        res()->add(235, RES_TYPE_ELEMENT, scenetest::namedTree(235, 2));
        // Done before any scene is made, because a new scene takes the loader that is current at
        // that moment.
        playLevel(4, 1);
    }
    // The map holds both creatures, which the shield's target numbers as 0 for the basic one and 1
    // for the special one. Pack 4 is passed explicitly because loaded() otherwise makes a scene of
    // pack 0.
    GameScene* withShields()
    {
        return loaded(mapOf({MAP_SIZE, "<target targetType=\"basic\" x=\"100\" y=\"400\"/>",
                             "<target targetType=\"special\" x=\"220\" y=\"400\"/>"}),
                      4);
    }
    // Takes the shield by position, so this and the two checks built on it are meant for pack 4's
    // supports only.
    static BaseElement* shield(Image* support) { return support->getChild(0); }
    static bool opens(Image* support) { return shield(support)->isTimelineAtIndexPlaying(FX_SUPPORT_05_ANI_OPEN); }
    static bool closes(Image* support)
    {
        return shield(support)->isTimelineAtIndexPlaying(FX_SUPPORT_05_ANI_CLOSE);
    }
    // A creature counts as hidden only when its own image, its current pack and the support's
    // shadow are all invisible.
    static bool hidden(Wumpet* w, Image* support)
    {
        return !w->visible && !w->currentPack->visible &&
               !support->getChildWithName(YString::createWithAscii("shadow", -1))->visible;
    }
};

TEST_F(SceneShield, TheShieldMovesFromOneCreatureToTheOther)
{
    GameScene* s = withShields();
    ShieldTriggerSystemTestAccess::setShieldedTarget(sceneSystem<ShieldTriggerSystem>(s), 0);
    // From 0 the target goes to 1: the shield opens at the basic creature that loses it and closes
    // over the ancestor, which is hidden.
    sceneSystem<ShieldTriggerSystem>(s).switchWumpetShield();
    EXPECT_EQ(1, sceneSystem<ShieldTriggerSystem>(s).shieldedTarget());
    EXPECT_TRUE(opens(sceneSystem<Creatures>(s).basicSupport()));
    EXPECT_TRUE(closes(sceneSystem<Creatures>(s).ancestorSupport()));
    EXPECT_TRUE(hidden(sceneSystem<Creatures>(s).ancestorWumpet(), sceneSystem<Creatures>(s).ancestorSupport()));

    sceneSystem<ShieldTriggerSystem>(s).switchWumpetShield();
    EXPECT_EQ(0, sceneSystem<ShieldTriggerSystem>(s).shieldedTarget());
    EXPECT_TRUE(opens(sceneSystem<Creatures>(s).ancestorSupport()));
    EXPECT_TRUE(closes(sceneSystem<Creatures>(s).basicSupport()));
    EXPECT_TRUE(hidden(sceneSystem<Creatures>(s).basicWumpet(), sceneSystem<Creatures>(s).basicSupport()));

    // With -1 no creature is shielded, and the next switch picks 0. It is heard and counted like
    // the others, so three switches give three sounds and three achievement steps.
    ShieldTriggerSystemTestAccess::setShieldedTarget(sceneSystem<ShieldTriggerSystem>(s), -1);
    sceneSystem<ShieldTriggerSystem>(s).switchWumpetShield();
    EXPECT_EQ(0, sceneSystem<ShieldTriggerSystem>(s).shieldedTarget()) << "from none to the basic creature";
    EXPECT_EQ(3, times(calls(), "play 173 loop 0 volume 1"));
    EXPECT_EQ(3, testsupport::AchievementRecord::steps("acHeroSwitched20"));
}

TEST_F(SceneShield, AFastSecondSwitchIsAchievedAndLeavesFallAtMostOnceASecond)
{
    struct Case {
        float sinceSwitch; // the first timer
        bool fastTurn;
    };
    // The first timer must lie above a millionth of a second, and the upper limit falls between
    // 0.33 and 0.34. A switch leaves this timer at -0.000001, and the last row shows that
    // switching from that value earns nothing.
    const Case fast[] = {{0.2f, true}, {0.33f, true}, {0.34f, false}, {0.000001f, false}, {-0.000001f, false}};
    for (const Case& c : fast) {
        SCOPED_TRACE("switched " + std::to_string(c.sinceSwitch) + " s before");
        // The record outlasts the scenes, so without this an unlock from one row would be counted
        // again in the next.
        achievements.clear();
        GameScene* s = withShields();
        ShieldTriggerSystemTestAccess::setShieldedTarget(sceneSystem<ShieldTriggerSystem>(s), 1);
        // Timer 0 runs since the last switch and timer 1 since the last leaves. Setting one
        // directly saves stepping the scene for that long.
        ShieldTriggerSystemTestAccess::setShieldTimers(sceneSystem<ShieldTriggerSystem>(s), 0, c.sinceSwitch);
        sceneSystem<ShieldTriggerSystem>(s).switchWumpetShield();
        EXPECT_EQ(c.fastTurn ? 1 : 0, achievements.unlocks("acFastTurn"));
        EXPECT_FLOAT_EQ(-0.000001f, sceneSystem<ShieldTriggerSystem>(s).shieldTimers()[0]);
    }

    // The limit is strict: 1.5 drops leaves, exactly 1.0 does not.
    for (float sinceLeaves : {1.5f, 1.0f}) {
        SCOPED_TRACE("leaves " + std::to_string(sinceLeaves) + " s before");
        GameScene* s = withShields();
        ShieldTriggerSystemTestAccess::setShieldedTarget(sceneSystem<ShieldTriggerSystem>(s), 0);
        ShieldTriggerSystemTestAccess::setShieldTimers(sceneSystem<ShieldTriggerSystem>(s), 1, sinceLeaves);
        sceneSystem<ShieldTriggerSystem>(s).switchWumpetShield();
        // The scene is new in each round, so leaves found among its animations can only come from
        // this switch.
        CaesarLeaves* leaves = firstIn<CaesarLeaves>(levelCore(s).animations);
        if (sinceLeaves > 1) {
            ASSERT_NE(nullptr, leaves);
            EXPECT_EQ(5, leaves->particleCount);
            // The switch goes from 0 to 1, so the leaves start at the ancestor, 30 above its
            // position.
            EXPECT_FLOAT_EQ(sceneSystem<Creatures>(s).ancestorWumpet()->x, leaves->x);
            EXPECT_FLOAT_EQ(sceneSystem<Creatures>(s).ancestorWumpet()->y - 30, leaves->y);
            EXPECT_FLOAT_EQ(-0.000001f, sceneSystem<ShieldTriggerSystem>(s).shieldTimers()[1]);
        } else {
            EXPECT_EQ(nullptr, leaves);
            // When no leaves fall the timer keeps its value instead of starting again, so a
            // refused try does not put off the next leaves.
            EXPECT_EQ(sinceLeaves, sceneSystem<ShieldTriggerSystem>(s).shieldTimers()[1]);
        }
    }
}

TEST_F(SceneShield, SupportsWithoutAShieldHideNoCreature)
{
    // Pack 0's supports hold only their shadow; and one level has no ancestor at all.
    playLevel(0, 1);
    // Loaded with the default pack 0, to match the level chosen above in place of the fixture's
    // pack 4.
    GameScene* s = loaded(mapOf({MAP_SIZE, "<target targetType=\"basic\" x=\"100\" y=\"400\"/>",
                                 "<target targetType=\"special\" x=\"220\" y=\"400\"/>"}));
    // Both are made visible by hand, so the checks below do not depend on what loading left.
    sceneSystem<Creatures>(s).basicWumpet()->visible = sceneSystem<Creatures>(s).ancestorWumpet()->visible = true;
    ShieldTriggerSystemTestAccess::setShieldedTarget(sceneSystem<ShieldTriggerSystem>(s), 0);
    // At 5 the timer is well past the one-second limit, so missing leaves can only be due to the
    // missing shield.
    ShieldTriggerSystemTestAccess::setShieldTimers(sceneSystem<ShieldTriggerSystem>(s), 1, 5);
    sceneSystem<ShieldTriggerSystem>(s).switchWumpetShield();
    sceneSystem<ShieldTriggerSystem>(s).switchWumpetShield();
    EXPECT_TRUE(sceneSystem<Creatures>(s).basicWumpet()->visible);
    EXPECT_TRUE(sceneSystem<Creatures>(s).ancestorWumpet()->visible);
    EXPECT_EQ(nullptr, firstIn<CaesarLeaves>(levelCore(s).animations)) << "no leaves without a shield";

    GameScene* alone = loaded(mapOf({MAP_SIZE, "<target targetType=\"basic\" x=\"100\" y=\"400\"/>"}));
    ShieldTriggerSystemTestAccess::setShieldedTarget(sceneSystem<ShieldTriggerSystem>(alone), 0);
    // The target passes through the creature that this map lacks and must come back to 0 without
    // failing on it.
    sceneSystem<ShieldTriggerSystem>(alone).switchWumpetShield();
    sceneSystem<ShieldTriggerSystem>(alone).switchWumpetShield();
    EXPECT_EQ(0, sceneSystem<ShieldTriggerSystem>(alone).shieldedTarget());
    // The recorded calls cover both scenes, two switches in each: the sound is played even when
    // there is no shield to move or no second creature.
    EXPECT_EQ(4, times(calls(), "play 173 loop 0 volume 1"));
}

} // namespace
