// The shared handlers of the step: the screen area a candy is lost beyond, rope release, candies
// pushing each other apart or bouncing, free fall and the wings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/DelayedDispatcher.h"
#include "game/effects/AntimagnetFlash.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/particles/ParticlesSystem.h"
#include "graphics/ScreenSizeMgr.h"
#include "progress/MainPreferences.h"
#include "scene/SockSystem.h"
#include "scene/StepFixture.h"
#include "scene/SuperpowerSystem.h"
#include "scene/SwitchSystem.h"
#include "scene/SystemTestAccess.h"
#include "scene/SceneAccess.h"
#include "scene/SuperpowerSystemTestAccess.h"

namespace {

using namespace sceneres;
using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::candyOverCreature;
using scenetest::mapOf;

// Adds loose mass points to the scenes that StepTest loads. The tests set the state by hand and
// call a handler of the scene directly, so what they read afterwards is that handler's work. The
// rope and antimagnet tests also run a whole step through update.
class SceneHandlers : public scenetest::StepTest {
protected:
    // The point belongs to no candy of the scene. prevPos is not set here, so a test that reads
    // prevPos reads what the handler wrote.
    static ConstraintedPoint* point(Vector at, Vector v)
    {
        ConstraintedPoint* p = ConstraintedPoint::create();
        p->pos = at;
        p->v = v;
        return p;
    }
};

// Walks a point across each limit of the area. On the strict area a point is still in at y from
// -140 to h + 200 and at x from -w to 2w, the limits themselves included. With doubled margins the
// limits are -280, h + 400, -2w and 3w.
TEST_F(SceneHandlers, TheScreenAreaAndItsMargins)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE}));
    const float w = ScreenSizeMgr::SCREEN.x;
    const float h = ScreenSizeMgr::SCREEN.y;
    // One point with two expected answers, since the same point can be out of the strict area and
    // still inside the doubled one.
    struct Case {
        Vector p;
        bool out;   // strict, superpowers off
        bool outX2; // margins doubled
    };
    // The points lie on a limit or 0.01 past it, so a comparison that changed from < to <= would
    // show up here.
    const Case cases[] = {
        {{0, -140}, false, false},         {{0, -140.01f}, true, false},
        {{0, -280.01f}, true, true},       {{0, h + 200}, false, false},
        {{0, h + 200.01f}, true, false},   {{0, h + 400.01f}, true, true},
        {{-w, 0}, false, false},           {{-w - 0.01f, 0}, true, false},
        {{-2 * w - 0.01f, 0}, true, true}, {{2 * w, 0}, false, false},
        {{2 * w + 0.01f, 0}, true, false}, {{3 * w + 0.01f, 0}, true, true},
    };
    for (const Case& c : cases) {
        // Set anew for each case, because the end of the loop body leaves the powers at 4.
        SuperpowerSystemTestAccess::setPowers(sceneSystem<SuperpowerSystem>(scene), 0);
        EXPECT_EQ(c.out, scene->pointOutOfScreen(c.p, true)) << c.p.x << ", " << c.p.y;
        // With false the margins are doubled even while no superpower is on.
        EXPECT_EQ(c.outX2, scene->pointOutOfScreen(c.p, false)) << c.p.x << ", " << c.p.y;
        // 4 is bit 2 alone. With it set, the strict question must give the answer of the doubled
        // margins, so a candy at y = -200 would not be lost while that power is on.
        SuperpowerSystemTestAccess::setPowers(sceneSystem<SuperpowerSystem>(scene), 4);
        EXPECT_EQ(c.outX2, scene->pointOutOfScreen(c.p, true)) << "superpower bit 2 " << c.p.x << ", " << c.p.y;
    }
}

// Runs the same check twice on the same position. The sock pointer is all that changes in between,
// so it alone decides whether the candy is lost.
TEST_F(SceneHandlers, ACandyOffTheScreenIsLostUnlessASockIsSendingIt)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"160\" y=\"100\"/>",
                                     "<sock x=\"10\" y=\"10\" group=\"1\"/>"}));
    ConstraintedPoint* p = scene->getCandyMatPoint(0);
    // Just the point is moved, not the candy element, since the check goes by the point's
    // position.
    p->pos = Vector{320, 2000};
    // A candy with a teleportSock is on its way through that sock and may be outside the area
    // meanwhile.
    levelCore(scene).candies->objectAtIndex(0)->teleportSock = sceneSystem<SockSystem>(scene).list()->objectAtIndex(0);
    scene->checkCandyIsOutOfScreen();
    EXPECT_FALSE(levelCore(scene).inputLocked);
    EXPECT_NE(nullptr, levelCore(scene).candies->objectAtIndex(0));

    levelCore(scene).candies->objectAtIndex(0)->teleportSock = nullptr;
    scene->checkCandyIsOutOfScreen();
    // Losing the candy decides the level, so the player's input is locked from here on.
    EXPECT_TRUE(levelCore(scene).inputLocked);
    // The lists keep their slots. The candy and its point are both set to null, so later code that
    // walks the slots has to expect a null entry.
    EXPECT_EQ(nullptr, levelCore(scene).candies->objectAtIndex(0));
    EXPECT_EQ(nullptr, levelCore(scene).candyPoints->objectAtIndex(0));
    EXPECT_EQ(0, plays(SET_SND_CANDY_BREAK)) << "lost quietly";
    // The step in which the level was decided is noted, and it is the current one because no
    // update ran in between.
    EXPECT_EQ(levelCore(scene).stepCount, levelCore(scene).decidedStep);
}

// Covers the ropes a candy can be on: hanging from a grab by its tail, already cut, belonging to
// another candy, and the joining rope, where candy 0 is the head and candy 1 the tail.
TEST_F(SceneHandlers, ReleasingAnObjectCutsEveryRopeOnIt)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, "<candy candyNumber=\"first\" x=\"160\" y=\"200\"/>",
                                     "<candy candyNumber=\"second\" x=\"220\" y=\"200\"/>",
                                     "<grab x=\"160\" y=\"100\" radius=\"-1\" length=\"100\" candyNumber=\"first\"/>",
                                     "<grab x=\"100\" y=\"100\" radius=\"-1\" length=\"100\" candyNumber=\"first\"/>",
                                     "<grab x=\"220\" y=\"100\" radius=\"-1\" length=\"100\" candyNumber=\"second\"/>",
                                     "<gameDesign candiesConnected=\"true\" candiesConnectedLength=\"30\"/>"}));
    // Grabs keep the order of the map, so entries 0 and 1 hold the first candy and entry 2 the
    // second.
    Bungee* a = levelCore(scene).grabs->objectAtIndex(0)->rope;
    Bungee* b = levelCore(scene).grabs->objectAtIndex(1)->rope;
    Bungee* other = levelCore(scene).grabs->objectAtIndex(2)->rope;
    Bungee* joining = levelCore(scene).connectingRope;
    // Cut beforehand at its head end, so the release must leave this cut where it is and just let
    // go of the candy.
    b->setCut(0);
    scene->releaseRopeForTheCandy(0, false);
    // cut is the index of a link, counted from the head. A rope of 5 parts has links 0 to 3, so
    // the link next to its tail is 5 - 2 = 3.
    EXPECT_EQ(a->parts->count() - 2, a->cut) << "next to the candy";
    EXPECT_FLOAT_EQ(2.0f, a->cutTime) << "it fades";
    EXPECT_EQ(0, b->cut) << "a cut rope keeps its cut";
    EXPECT_TRUE(b->tailReleased);
    // -1 stands for a rope that is not cut.
    EXPECT_EQ(-1, other->cut);
    EXPECT_EQ(0, joining->cut) << "candy 0 is the joining rope's head";

    // The joining rope was cut by the first call, so this one finds a cut rope and frees the end
    // that candy 0 holds. The other end stays with candy 1.
    scene->releaseRopeForTheCandy(0, false);
    EXPECT_TRUE(joining->headReleased);
    EXPECT_FALSE(joining->tailReleased);

    // At once: the rope is gone in the next step.
    scene->releaseRopeForTheCandy(1, true);
    EXPECT_EQ(other->parts->count() - 2, other->cut);
    // With no fading time left the next step drops the rope, while the 2 seconds of the faded one
    // outlast a step of 1/60.
    EXPECT_EQ(0.0f, other->cutTime);
    scene->update(1.0f / 60);
    EXPECT_EQ(nullptr, levelCore(scene).grabs->objectAtIndex(2)->rope);
    EXPECT_NE(nullptr, levelCore(scene).grabs->objectAtIndex(0)->rope) << "the faded one fades on";
}

// Checks the two parts of a meeting: the candies are always moved apart by the overlap, and their
// speeds change only from the limit of 500 upwards.
TEST_F(SceneHandlers, CandiesMeetingSlowlyPartAndMeetingFastBounce)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE}));
    // 60 apart with 64 needed: overlap 4, fast once the speeds add up to 500.
    struct Case {
        Vector va;
        Vector vb;
        bool bounce;
    };
    // 200 + 200 is 400 and stays below the limit. 250 + 250 is exactly 500 and bounces, so the
    // limit itself counts as fast. The last two cases have one candy at rest.
    const Case cases[] = {
        {{200, 0}, {-200, 0}, false},
        {{250, 0}, {-250, 0}, true},
        {{300, 40}, {0, 0}, false},
        {{500, 40}, {0, 0}, true},
    };
    for (const Case& c : cases) {
        // New points for each case, since the handler moves them and may change their speeds.
        ConstraintedPoint* a = point({100, 100}, c.va);
        ConstraintedPoint* b = point({160, 100}, c.vb);
        scene->handleCandyIntersection(a, b, 64);
        EXPECT_FLOAT_EQ(98, a->pos.x) << "each half the overlap away";
        EXPECT_FLOAT_EQ(162, b->pos.x);
        EXPECT_FLOAT_EQ(100, a->pos.y);
        if (!c.bounce) {
            EXPECT_EQ(c.va.x, a->v.x);
            continue;
        }
        // Along the line between them (n = (60, 0) / 64) the speeds are exchanged.
        const float n = 60.0f / 64;
        // The offset is divided by the needed distance 64, so n is 0.9375 and n * n about 0.879.
        // In the second case the first candy takes over -250 and leaves with about -219.7.
        EXPECT_FLOAT_EQ(c.vb.x * n * n, a->v.x) << c.va.x;
        EXPECT_FLOAT_EQ(c.va.x * n * n, b->v.x) << c.va.x;
        EXPECT_FLOAT_EQ(c.va.y * n * n, a->v.y) << "the tangent keeps its own";
        // prevPos is moved along with the speed, one step of 1/60 back. In the second case that is
        // 98 + 219.7 / 60, about 101.66. A prevPos left as it was would still carry the old
        // movement.
        EXPECT_FLOAT_EQ(a->pos.x - a->v.x / 60, a->prevPos.x) << "the next step goes on at the new speed";
    }

    // Diagonal: each moves half the overlap along the line.
    ConstraintedPoint* a = point({100, 100}, {0, 0});
    ConstraintedPoint* b = point({130, 140}, {0, 0});
    // The offset is (30, 40), so the distance is 50 and the overlap 10. Half of it, 5, along the
    // direction (0.6, 0.8) gives the moves of 3 and 4.
    scene->handleCandyIntersection(a, b, 60);
    EXPECT_NEAR(100 - 3, a->pos.x, 1e-4);
    EXPECT_NEAR(100 - 4, a->pos.y, 1e-4);
    EXPECT_NEAR(130 + 3, b->pos.x, 1e-4);
    EXPECT_NEAR(140 + 4, b->pos.y, 1e-4);
}

// At distance 0 there is no direction to divide out. The x axis is used instead, and the whole 64
// counts as overlap, 32 for each candy.
TEST_F(SceneHandlers, CandiesInOnePlacePartAlongXWithoutANan)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE}));
    ConstraintedPoint* a = point({100, 100}, {0, 0});
    ConstraintedPoint* b = point({100, 100}, {0, 0});
    scene->handleCandyIntersection(a, b, 64);
    EXPECT_FLOAT_EQ(68, a->pos.x) << "the first to the left";
    EXPECT_FLOAT_EQ(132, b->pos.x);
    EXPECT_FLOAT_EQ(100, a->pos.y);
    EXPECT_FLOAT_EQ(100, b->pos.y);
}

// Falling free means being a candy's point with no uncut rope on it. The test first settles that
// question for both candies and then uses it under the magnet.
TEST_F(SceneHandlers, WithTheMagnetOnFreeCandiesKeepTheirSpeedsAndTheFirstMeetingCounts)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"100\" y=\"100\"/>",
                                     "<candy candyNumber=\"second\" x=\"130\" y=\"100\"/>",
                                     "<grab x=\"130\" y=\"10\" radius=\"-1\" length=\"30\" candyNumber=\"second\"/>"}));
    ConstraintedPoint* a = scene->getCandyMatPoint(0);
    ConstraintedPoint* b = scene->getCandyMatPoint(1);
    EXPECT_TRUE(scene->isCandyInFreeFall(a));
    EXPECT_FALSE(scene->isCandyInFreeFall(b)) << "it hangs";
    EXPECT_FALSE(scene->isCandyInFreeFall(ConstraintedPoint::create())) << "no candy's";
    // The rope object is still there after the cut. That it is cut is enough to count the candy as
    // free.
    levelCore(scene).grabs->objectAtIndex(0)->rope->setCut(0);
    EXPECT_TRUE(scene->isCandyInFreeFall(b));

    SwitchSystemTestAccess::setMagnetActive(sceneSystem<SwitchSystem>(scene), true);
    // Emptied so that the count at the end holds just the steps of the two meetings below.
    achievements.clear();
    for (int k = 0; k < 2; k++) {
        // Put back for each round, because the handler has moved the candies apart. The speeds add
        // up to 500, which would bounce without the magnet.
        a->pos = Vector{100, 100};
        b->pos = Vector{160, 100};
        a->v = Vector{500, 0};
        b->v = Vector{0, 0};
        scene->handleCandyIntersection(a, b, 64);
        EXPECT_EQ(500, a->v.x) << "both falling free under the magnet: no bounce";
    }
    EXPECT_EQ(1, testsupport::AchievementRecord::steps("acMagnetize100")) << "once a switching on";
}

// The finger rests exactly on candy 0, where the direction of the push has length 0. A division by
// it would put NaN into the position and carry it into the later steps.
TEST_F(SceneHandlers, TheAntimagnetPushesNothingAtTheFingersPoint)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, "<candy candyNumber=\"first\" x=\"100\" y=\"100\"/>",
                                     "<candy candyNumber=\"second\" x=\"200\" y=\"100\"/>"}));
    ASSERT_NE(nullptr, sceneSystem<SuperpowerSystem>(scene).antimagnetFlash());
    // The power, the drag and the timer are set directly, so the step finds the antimagnet in use
    // without a touch being played through.
    SuperpowerSystemTestAccess::setPowers(sceneSystem<SuperpowerSystem>(scene), 4);
    SuperpowerSystemTestAccess::setDrag(sceneSystem<SuperpowerSystem>(scene), true);
    SuperpowerSystemTestAccess::setTimer(sceneSystem<SuperpowerSystem>(scene), 1);
    levelCore(scene).touchActive[0] = true;
    levelCore(scene).prevTouchPos[0] = scene->getCandyMatPoint(0)->pos;
    sceneSystem<SuperpowerSystem>(scene).antimagnetFlash()->setPos(levelCore(scene).prevTouchPos[0]);
    // Candy 1 lies to the right of the finger, so being pushed away shows as a growing x.
    const float before = scene->getCandyMatPoint(1)->pos.x;
    scene->update(1.0f / 60);
    EXPECT_TRUE(sceneSystem<SuperpowerSystem>(scene).antimagnetFlash()->isActive);
    EXPECT_FALSE(std::isnan(scene->getCandyMatPoint(0)->pos.x));
    EXPECT_GT(scene->getCandyMatPoint(1)->pos.x, before) << "the other is pushed away from the finger";
}

TEST_F(SceneHandlers, AWingedCandyLosesItsWings)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"100\" y=\"100\" isDriven=\"true\"/>",
                                     "<candy candyNumber=\"second\" x=\"200\" y=\"100\"/>"}));
    Candy* candy = levelCore(scene).candies->objectAtIndex(0);
    // Counted before the call, since loading may have stopped sound 156, the loop of the wings,
    // already. The test compares the difference.
    const long stops = std::count(soundCalls().begin(), soundCalls().end(), "stop 156 count 1");
    scene->breakWingsForCandy(candy, true);
    EXPECT_FALSE(candy->isDriven);
    EXPECT_EQ(0.0f, candy->getChild(CANDY_CHILD_DRIVEN)->color.a);
    EXPECT_EQ(stops + 1, std::count(soundCalls().begin(), soundCalls().end(), "stop 156 count 1"));
    EXPECT_EQ(1, plays(SET_SND_SYNCHRO_END));
    EXPECT_TRUE(levelCore(scene).wingsParticlesActive);
    ASSERT_NE(nullptr, levelCore(scene).wingsParticles[0]);
    // The particles hang in the scene's animation pool and not on the candy. The cast brings both
    // pointers to the same base type for the comparison.
    EXPECT_EQ(static_cast<BaseElement*>(levelCore(scene).animations), levelCore(scene).wingsParticles[0]->parent);
    EXPECT_EQ(1, testsupport::AchievementRecord::steps("acCandyDesyncro10"));
    // The scene is told of the end of both wing particle systems. After the two calls the flag is
    // down again.
    scene->particlesFinished(levelCore(scene).wingsParticles[0]);
    scene->particlesFinished(levelCore(scene).wingsParticles[1]);
    EXPECT_FALSE(levelCore(scene).wingsParticlesActive);
}

// Breaks three slots in turn: the disco ball in slot 2, an empty slot, and candy 0. Only the last
// one may lock the input.
TEST_F(SceneHandlers, BreakingACandyLosesTheLevelButADiscoBallOnlyGoes)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"100\" y=\"100\"/>",
                                     "<discoball ballNumber=\"first\" x=\"200\" y=\"100\"/>",
                                     "<p_magnetSwitcher x=\"300\" y=\"20\"/>"}));
    scene->breakCandy(2, true);
    EXPECT_EQ(nullptr, levelCore(scene).candies->objectAtIndex(2));
    EXPECT_FALSE(levelCore(scene).inputLocked);
    EXPECT_EQ(1, plays(SET_SND_CANDY_BREAK));
    // The count of the break sound stays at 1, so a slot without a candy is passed over silently.
    scene->breakCandy(7, true);
    EXPECT_EQ(1, plays(SET_SND_CANDY_BREAK)) << "no candy of slot 7";
    scene->breakCandy(0, true);
    EXPECT_TRUE(levelCore(scene).inputLocked);
    EXPECT_EQ(levelCore(scene).stepCount, levelCore(scene).decidedStep);
    GameObject* magnet = sceneSystem<SwitchSystem>(scene).magnetSwitchers()->objectAtIndex(0);
    // After the loss the magnet switch is dimmed and takes no more touches, so the player cannot
    // use it on a decided level.
    EXPECT_FLOAT_EQ(0.33f, magnet->color.a);
    EXPECT_FALSE(magnet->getTouchModeValue(YTOUCH_TOUCHABLE));
}

} // namespace
