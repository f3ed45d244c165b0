// The creatures' shield on small maps: which creature the shield covers, and what a switch
// reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/ValueHelpers.h"
#include "game/effects/BounceFlash.h"
#include "game/effects/BreakParticles.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/PauseSwitcherWaves.h"
#include "game/elements/Wumpet.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Bouncer.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Spike.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "progress/Achievement.h"
#include "support/RecordingGameService.h"
#include "scene/GadgetRulesFixture.h"
#include "scene/SceneFixture.h"
#include "scene/SceneAccess.h"

namespace {

using scenetest::MAP_SIZE;
using scenetest::firstIn;
using scenetest::mapOf;
using scenetest::times;

// Drives the shield switch directly on small two-creature maps and reads back the supports'
// timelines, the creatures' visibility, the sound calls and the achievements. The fixture starts a
// level of pack 4 before a scene is loaded, because the pack decides whether the supports have a
// shield to animate. Tests set shieldedTarget and the two shieldTimers by hand, then call
// switchWumpetShield and compare. Recorded calls add up over a whole test, across scenes, so the
// expected totals count the switches made so far.
constexpr float kStep = 1.0f / 60.0f;

class ScenePushers : public scenetest::GadgetRulesTest {
protected:
    testsupport::AchievementRecord achievements;
};

// ---- the shield

class SceneShield : public ScenePushers {
protected:
    SceneShield()
    {
        // Pack 4's supports carry the shield: scene 0 closes it, scene 1 opens it.
        res()->add(235, RES_TYPE_ELEMENT, scenetest::namedTree(235, 2));
        playLevel(4, 1);
    }
    GameScene* withShields()
    {
        return loaded(mapOf({MAP_SIZE, "<target targetType=\"basic\" x=\"100\" y=\"400\"/>",
                             "<target targetType=\"special\" x=\"220\" y=\"400\"/>"}),
                      4);
    }
    // Holds for supports that carry a shield, as those of pack 4 do; the open and close timelines
    // are looked up on this first child.
    static BaseElement* shield(Image* support) { return support->getChild(0); }
    static bool opens(Image* support) { return shield(support)->isTimelineAtIndexPlaying(FX_SUPPORT_05_ANI_OPEN); }
    static bool closes(Image* support)
    {
        return shield(support)->isTimelineAtIndexPlaying(FX_SUPPORT_05_ANI_CLOSE);
    }
    // A covered creature disappears in three parts: the creature, its current pack and the
    // support's shadow. One part left visible makes this false.
    static bool hidden(Wumpet* w, Image* support)
    {
        return !w->visible && !w->currentPack->visible &&
               !support->getChildWithName(YString::createWithAscii("shadow", -1))->visible;
    }
};

TEST_F(SceneShield, TheShieldMovesFromOneCreatureToTheOther)
{
    GameScene* s = withShields();
    // Slot 0 is the basic creature and slot 1 the ancestor. Going from 0 to 1 opens the basic
    // creature's shield and closes the ancestor's over it.
    s->shieldedTarget = 0;
    s->switchWumpetShield();
    EXPECT_EQ(1, s->shieldedTarget);
    EXPECT_TRUE(opens(s->basicSupport));
    EXPECT_TRUE(closes(s->ancestorSupport));
    EXPECT_TRUE(hidden(s->ancestorWumpet, s->ancestorSupport));

    s->switchWumpetShield();
    EXPECT_EQ(0, s->shieldedTarget);
    EXPECT_TRUE(opens(s->ancestorSupport));
    EXPECT_TRUE(closes(s->basicSupport));
    EXPECT_TRUE(hidden(s->basicWumpet, s->basicSupport));

    s->shieldedTarget = -1;
    s->switchWumpetShield();
    EXPECT_EQ(0, s->shieldedTarget) << "from none to the basic creature";
    // The sound and the achievement step come with all three switches, including the one that
    // starts from -1.
    EXPECT_EQ(3, times(calls(), "play 173 loop 0 volume 1"));
    EXPECT_EQ(3, testsupport::AchievementRecord::steps("acHeroSwitched20"));
}

TEST_F(SceneShield, AFastSecondSwitchIsAchievedAndLeavesFallAtMostOnceASecond)
{
    struct Case {
        float sinceSwitch; // the first timer
        bool fastTurn;
    };
    // The fast turn ends between 0.33 and 0.34 s. Values a hair from zero on either side don't
    // count, so the reset value -0.000001 can't pass for a quick switch.
    const Case fast[] = {{0.2f, true}, {0.33f, true}, {0.34f, false}, {0.000001f, false}, {-0.000001f, false}};
    for (const Case& c : fast) {
        SCOPED_TRACE("switched " + std::to_string(c.sinceSwitch) + " s before");
        // The record outlives the scene, so an unlock from the previous case would otherwise be
        // counted again.
        achievements.clear();
        GameScene* s = withShields();
        s->shieldedTarget = 1;
        s->shieldTimers[0] = c.sinceSwitch;
        s->switchWumpetShield();
        EXPECT_EQ(c.fastTurn ? 1 : 0, achievements.unlocks("acFastTurn"));
        EXPECT_FLOAT_EQ(-0.000001f, s->shieldTimers[0]);
    }

    // The limit is strict: 1.5 s gives leaves and resets the timer, while exactly 1.0 s gives none
    // and leaves the timer at 1.0.
    for (float sinceLeaves : {1.5f, 1.0f}) {
        SCOPED_TRACE("leaves " + std::to_string(sinceLeaves) + " s before");
        GameScene* s = withShields();
        s->shieldedTarget = 0;
        s->shieldTimers[1] = sinceLeaves;
        s->switchWumpetShield();
        CaesarLeaves* leaves = firstIn<CaesarLeaves>(levelCore(s).animations);
        if (sinceLeaves > 1) {
            ASSERT_NE(nullptr, leaves);
            EXPECT_EQ(5, leaves->particleCount);
            EXPECT_FLOAT_EQ(s->ancestorWumpet->x, leaves->x);
            // The leaves start 30 above the ancestor, the creature being covered when the target
            // goes from 0 to 1.
            EXPECT_FLOAT_EQ(s->ancestorWumpet->y - 30, leaves->y);
            EXPECT_FLOAT_EQ(-0.000001f, s->shieldTimers[1]);
        } else {
            EXPECT_EQ(nullptr, leaves);
            EXPECT_EQ(sinceLeaves, s->shieldTimers[1]);
        }
    }
}

TEST_F(SceneShield, SupportsWithoutAShieldHideNoCreature)
{
    // Pack 0's supports hold only their shadow; and one level has no ancestor at all.
    playLevel(0, 1);
    GameScene* s = loaded(mapOf({MAP_SIZE, "<target targetType=\"basic\" x=\"100\" y=\"400\"/>",
                                 "<target targetType=\"special\" x=\"220\" y=\"400\"/>"}));
    // Both start visible, so a switch that hid either one would show in the checks below.
    s->basicWumpet->visible = s->ancestorWumpet->visible = true;
    s->shieldedTarget = 0;
    // Well past the one-second limit, so the missing leaves are due to the supports and not to the
    // timer.
    s->shieldTimers[1] = 5;
    s->switchWumpetShield();
    s->switchWumpetShield();
    EXPECT_TRUE(s->basicWumpet->visible);
    EXPECT_TRUE(s->ancestorWumpet->visible);
    EXPECT_EQ(nullptr, firstIn<CaesarLeaves>(levelCore(s).animations)) << "no leaves without a shield";

    GameScene* alone = loaded(mapOf({MAP_SIZE, "<target targetType=\"basic\" x=\"100\" y=\"400\"/>"}));
    alone->shieldedTarget = 0;
    alone->switchWumpetShield();
    alone->switchWumpetShield();
    EXPECT_EQ(0, alone->shieldedTarget);
    // Two switches in the first scene and two in this one: the sound plays even with no shield or
    // no second creature.
    EXPECT_EQ(4, times(calls(), "play 173 loop 0 volume 1"));
}

} // namespace
