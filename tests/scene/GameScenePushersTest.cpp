// Bouncers, spikes under superpowers and the creatures' shield on small maps: how hard and which
// way a point is thrown, once per contact; which creature the shield covers, and what a switch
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
#include "scene/SceneFixture.h"

namespace {

using scenetest::MAP_SIZE;
using scenetest::mapOf;

constexpr float kStep = 1.0f / 60.0f;

template <class T> T* firstIn(BaseElement* pool)
{
    for (int i = 0; i < pool->childrenCount(); i++)
        if (T* e = dynamic_cast<T*>(pool->getChild(i)))
            return e;
    return nullptr;
}

int times(const std::vector<std::string>& calls, const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

class ScenePushers : public scenetest::SceneRulesTest {
protected:
    testsupport::AchievementRecord achievements;

    GameScene* level(const std::vector<std::string>& objects)
    {
        std::vector<std::string> all{MAP_SIZE};
        all.insert(all.end(), objects.begin(), objects.end());
        return loaded(mapOf(all));
    }
    // A loose point of its own at `pos`, having come from `prev`.
    ConstraintedPoint* point(Vector pos, Vector prev)
    {
        ConstraintedPoint* p = ConstraintedPoint::create();
        p->pos = pos;
        p->prevPos = prev;
        return p;
    }
    const std::vector<std::string>& calls() { return soundCalls(); }
};

// ---- bouncers

TEST_F(ScenePushers, ABouncerThrowsBackTheWayThePointCameKeepingItsMotionAlong)
{
    struct Case {
        const char* what;
        float angle;
        Vector pos, prev;   // from the bouncer's centre
        Vector throwDelta;  // the impulse times the step
    };
    const float rest = 600 * kStep;
    const Case cases[] = {
        {"at rest above: 600", 0, {0, -10}, {0, -10}, {0, -rest}},
        {"at rest below: 600 the other way", 0, {0, 10}, {0, 10}, {0, rest}},
        {"falling fast: 40 times its step", 0, {0, -5}, {0, -25}, {0, -800 * kStep}},
        {"sliding along as it falls: the slide stays", 0, {0, -5}, {-6, -13}, {0, -rest}},
        {"a bouncer turned upright, hit from the left", 90, {-5, 0}, {-5, 0}, {-rest, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* s = level({"<bouncer1 x=\"160\" y=\"240\" size=\"1\" angle=\"" + std::to_string(c.angle) + "\"/>"});
        Bouncer* b = s->bouncers->objectAtIndex(0);
        const Vector centre{b->x, b->y};
        ConstraintedPoint* p = point(Vector{centre.x + c.pos.x, centre.y + c.pos.y},
                                     Vector{centre.x + c.prev.x, centre.y + c.prev.y});
        const Vector pos = p->pos, prev = p->prevPos;
        const std::vector<std::string> before = calls();
        s->handleBounce(b, p, kStep);
        EXPECT_NEAR(pos.x + c.throwDelta.x, p->pos.x, 1e-3);
        EXPECT_NEAR(pos.y + c.throwDelta.y, p->pos.y, 1e-3);
        // Across the bouncer the point now stands still before the throw; along it, it moves on.
        const bool upright = c.angle == 90;
        EXPECT_NEAR(upright ? pos.x : pos.y, upright ? p->prevPos.x : p->prevPos.y, 1e-3);
        EXPECT_NEAR(upright ? prev.y : prev.x, upright ? p->prevPos.y : p->prevPos.x, 1e-3);
        EXPECT_EQ(1, b->bounceLatch);
        EXPECT_TRUE(b->isTimelineAtIndexPlaying(0));
        EXPECT_EQ(times(before, "play 159 loop 0 volume 1") + 1, times(calls(), "play 159 loop 0 volume 1"));
    }
}

TEST_F(ScenePushers, ABouncerThrowsOncePerContactAndNotWhileTimeIsHeld)
{
    GameScene* s = level({"<bouncer1 x=\"160\" y=\"240\" size=\"1\"/>", "<pauseSwitcher x=\"20\" y=\"20\"/>"});
    Bouncer* b = s->bouncers->objectAtIndex(0);
    ConstraintedPoint* first = point(Vector{b->x, b->y - 10}, Vector{b->x, b->y - 10});
    ConstraintedPoint* second = point(Vector{b->x + 30, b->y - 10}, Vector{b->x + 30, b->y - 10});
    s->handleBounce(b, first, kStep);
    const Vector before = second->pos;
    s->handleBounce(b, second, kStep);
    EXPECT_EQ(before.y, second->pos.y) << "the same bouncer in the same contact";
    b->bounceLatch = 0; // the step clears it when the contact ends
    s->pauseSwitcherWaves->visible = true;
    s->handleBounce(b, second, kStep);
    EXPECT_EQ(before.y, second->pos.y) << "the pause switch's waves show";
    EXPECT_EQ(0, b->bounceLatch);
    s->pauseSwitcherWaves->visible = false;
    s->handleBounce(b, second, kStep);
    EXPECT_NE(before.y, second->pos.y);
    EXPECT_EQ(2, times(calls(), "play 159 loop 0 volume 1"));
}

// ---- spikes under superpowers

TEST_F(ScenePushers, ASpikeBouncesOnceAndFlashesOnTheSideTheCandyCameFrom)
{
    struct Case {
        const char* what;
        float angle;
        float from;     // the candy's side: -1 above, 1 below (in the spike's frame)
        float flashAngle;
    };
    const Case cases[] = {
        {"flat, from above", 0, -1, 90},
        {"flat, from below", 0, 1, 270},
        {"turned 30 degrees, from above", 30, -1, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* s = level({"<spike1 x=\"160\" y=\"240\" size=\"1\" angle=\"" + std::to_string(c.angle) + "\"/>",
                              "<candy x=\"20\" y=\"20\" candyNumber=\"first\"/>"});
        Spike* spike = s->spikes->objectAtIndex(0);
        ConstraintedPoint* p = s->getCandyMatPoint(0);
        const Vector side = vectRotate(Vector{0, 8 * c.from}, spike->angleRadians);
        p->pos = p->prevPos = Vector{spike->x + side.x, spike->y + side.y};
        const int sounds = times(calls(), "play 102 loop 0 volume 1");
        s->handleSpikeSuperPowerBounce(spike, p, kStep);
        EXPECT_TRUE(spike->bounceLatch);
        // Thrown 600 back the way it came.
        const Vector thrown = vectRotate(Vector{0, 600 * kStep * c.from}, spike->angleRadians);
        EXPECT_NEAR(spike->x + side.x + thrown.x, p->pos.x, 1e-3);
        EXPECT_NEAR(spike->y + side.y + thrown.y, p->pos.y, 1e-3);

        Image* flash = s->bounceFlash->flashImage;
        ASSERT_TRUE(flash->visible);
        const Vector off = vectRotate(Vector{32, 0}, -c.flashAngle * M_PI / 180);
        EXPECT_NEAR(p->pos.x + off.x, flash->x, 1e-3);
        EXPECT_NEAR(p->pos.y + off.y, flash->y, 1e-3);
        EXPECT_NEAR(90 - c.flashAngle, flash->rotation, 1e-3);
        EXPECT_EQ(sounds + 1, times(calls(), "play 102 loop 0 volume 1")) << "one bounce, one sound";

        const Vector at = p->pos;
        s->handleSpikeSuperPowerBounce(spike, p, kStep);
        EXPECT_EQ(at.y, p->pos.y) << "once until the step clears the latch";
    }
}

TEST_F(ScenePushers, ASpikeMirrorsTheRocketOfACarriedCandyAndFlashesForCandiesOnly)
{
    GameScene* s = level({"<spike1 x=\"160\" y=\"240\" size=\"1\" angle=\"20\"/>",
                          "<candy x=\"20\" y=\"20\" candyNumber=\"first\"/>",
                          "<candy x=\"60\" y=\"20\" candyNumber=\"second\"/>", "<bomb x=\"100\" y=\"20\"/>",
                          "<rocket x=\"200\" y=\"20\" angle=\"0\"/>"});
    Spike* spike = s->spikes->objectAtIndex(0);
    Rocket* r = s->rockets->objectAtIndex(0);
    r->rotation = 70;
    r->startRotation = 10;
    s->candies->objectAtIndex(0)->rocket = r;
    s->handleSpikeSuperPowerBounce(spike, s->getCandyMatPoint(0), kStep);
    EXPECT_FLOAT_EQ(10 - 2 * (70 - 20), r->startRotation) << "its heading mirrored about the spike";

    // Candy 1's flash blinks the second candy.
    Animation* blink = dynamic_cast<Animation*>(s->candies->objectAtIndex(1)->getChild(CANDY_CHILD_BLINK));
    blink->stopTimeline(1);
    spike->bounceLatch = false;
    s->handleSpikeSuperPowerBounce(spike, s->getCandyMatPoint(1), kStep);
    EXPECT_TRUE(blink->isTimelineAtIndexPlaying(1));

    // A bomb's point: the bounce and its sound, no flash, no rocket turned.
    s->bounceFlash->flashImage->visible = false;
    spike->bounceLatch = false;
    const float heading = r->startRotation;
    ConstraintedPoint* bomb = s->bombs->objectAtIndex(0)->point;
    const float y = bomb->pos.y;
    s->handleSpikeSuperPowerBounce(spike, bomb, kStep);
    EXPECT_NE(y, bomb->pos.y);
    EXPECT_FALSE(s->bounceFlash->flashImage->visible);
    EXPECT_EQ(heading, r->startRotation);
    EXPECT_EQ(3, times(calls(), "play 102 loop 0 volume 1"));
}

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
    static BaseElement* shield(Image* support) { return support->getChild(0); }
    static bool opens(Image* support) { return shield(support)->isTimelineAtIndexPlaying(FX_SUPPORT_05_ANI_OPEN); }
    static bool closes(Image* support)
    {
        return shield(support)->isTimelineAtIndexPlaying(FX_SUPPORT_05_ANI_CLOSE);
    }
    static bool hidden(Wumpet* w, Image* support)
    {
        return !w->visible && !w->currentPack->visible &&
               !support->getChildWithName(YString::createWithAscii("shadow", -1))->visible;
    }
};

TEST_F(SceneShield, TheShieldMovesFromOneCreatureToTheOther)
{
    GameScene* s = withShields();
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
    EXPECT_EQ(3, times(calls(), "play 173 loop 0 volume 1"));
    EXPECT_EQ(3, testsupport::AchievementRecord::steps("acHeroSwitched20"));
}

TEST_F(SceneShield, AFastSecondSwitchIsAchievedAndLeavesFallAtMostOnceASecond)
{
    struct Case {
        float sinceSwitch; // the first timer
        bool fastTurn;
    };
    const Case fast[] = {{0.2f, true}, {0.33f, true}, {0.34f, false}, {0.000001f, false}, {-0.000001f, false}};
    for (const Case& c : fast) {
        SCOPED_TRACE("switched " + std::to_string(c.sinceSwitch) + " s before");
        achievements.clear();
        GameScene* s = withShields();
        s->shieldedTarget = 1;
        s->shieldTimers[0] = c.sinceSwitch;
        s->switchWumpetShield();
        EXPECT_EQ(c.fastTurn ? 1 : 0, achievements.unlocks("acFastTurn"));
        EXPECT_FLOAT_EQ(-0.000001f, s->shieldTimers[0]);
    }

    for (float sinceLeaves : {1.5f, 1.0f}) {
        SCOPED_TRACE("leaves " + std::to_string(sinceLeaves) + " s before");
        GameScene* s = withShields();
        s->shieldedTarget = 0;
        s->shieldTimers[1] = sinceLeaves;
        s->switchWumpetShield();
        CaesarLeaves* leaves = firstIn<CaesarLeaves>(s->animations);
        if (sinceLeaves > 1) {
            ASSERT_NE(nullptr, leaves);
            EXPECT_EQ(5, leaves->particleCount);
            EXPECT_FLOAT_EQ(s->ancestorWumpet->x, leaves->x);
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
    s->basicWumpet->visible = s->ancestorWumpet->visible = true;
    s->shieldedTarget = 0;
    s->shieldTimers[1] = 5;
    s->switchWumpetShield();
    s->switchWumpetShield();
    EXPECT_TRUE(s->basicWumpet->visible);
    EXPECT_TRUE(s->ancestorWumpet->visible);
    EXPECT_EQ(nullptr, firstIn<CaesarLeaves>(s->animations)) << "no leaves without a shield";

    GameScene* alone = loaded(mapOf({MAP_SIZE, "<target targetType=\"basic\" x=\"100\" y=\"400\"/>"}));
    alone->shieldedTarget = 0;
    alone->switchWumpetShield();
    alone->switchWumpetShield();
    EXPECT_EQ(0, alone->shieldedTarget);
    EXPECT_EQ(4, times(calls(), "play 173 loop 0 volume 1"));
}

} // namespace
