// The bomb: its blast pushes what is within 400 px (not winged candies, nothing exactly at it),
// bombs that went off are not pushed again, and its debris comes only while it is in the level.
// A bomb that went off holds no slot and its bubble does not pop; a live one's pops in its square.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/DelayedDispatcher.h"
#include "game/effects/BreakParticles.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/AnimationsPool.h"
#include "progress/Achievement.h"
#include "support/FixedStep.h"
#include "support/RecordingGameService.h"
#include "scene/AxeSystem.h"
#include "scene/BombSystem.h"
#include "scene/BubbleSystem.h"
#include "scene/GadgetRulesFixture.h"
#include "scene/SceneAccess.h"

namespace {

using scenetest::countIn;
using scenetest::times;

// The test framework builds a new fixture object for each test, so each one has its own
// achievement record. The tests read it through the static steps() by achievement name.
class BombBlasts : public scenetest::GadgetRulesTest {
protected:
    testsupport::AchievementRecord achievements;
};

// The strength falls off evenly with distance as (400 - distance) * 3, and the point moves by that
// times the step. At 300 px this is 100 * 3 = 300, at 399 px it is 3, and at 400 px it has reached
// 0.
TEST_F(BombBlasts, ABlastPushesWhatIsWithin400Pixels)
{
    struct Case {
        const char* what;
        float distance; // px, to the right of the bomb
        bool winged;
        float push;     // strength along the way out
    };
    const Case cases[] = {
        {"399 px away", 399, false, 3},
        {"400 px away", 400, false, 0},
        {"300 px away", 300, false, 300},
        {"a winged candy", 100, true, 0},
        {"exactly at the bomb: no way out, no push", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Map units are doubled in the scene, so half the distance is added to the bomb's x. For
        // 300 px the candy goes to 20 + 150 = 170, which is 340 in the scene against the bomb's
        // 40.
        GameScene* s = level({"<bomb x=\"20\" y=\"200\"/>",
                              "<candy x=\"" + std::to_string(20 + c.distance / 2) +
                                  "\" y=\"200\" candyNumber=\"first\"" + (c.winged ? " isDriven=\"true\"" : "") + "/>"});
        ConstraintedPoint* p = s->getCandyMatPoint(0);
        // The load's first step let both fall, each by its weight: level them again.
        const Vector bomb = sceneSystem<BombSystem>(s).list()->objectAtIndex(0)->point->pos;
        // With prevPos equal to pos the candy carries no motion of its own, and at the bomb's
        // exact height the push has no vertical part.
        p->pos = p->prevPos = Vector{bomb.x + c.distance, bomb.y};
        const Vector before = p->pos;
        sceneSystem<BombSystem>(s).boomBoomBomb(sceneSystem<BombSystem>(s).list()->objectAtIndex(0), kStep);
        EXPECT_NEAR(c.push * kStep, p->pos.x - before.x, 1e-4);
        // Exact equality is right here: the way out is purely horizontal, so y must not be touched
        // at all.
        EXPECT_EQ(before.y, p->pos.y);
        // Matters for the candy exactly at the bomb, where dividing by a distance of 0 to get a
        // direction would give NaN.
        EXPECT_FALSE(std::isnan(p->pos.x));
    }
}

// Checks that one blast moves other bombs as well as the axe, and that the second blast works from
// where the first one left things.
TEST_F(BombBlasts, TwoBombsGoingOffBothPush)
{
    // In scene pixels the three stand at 40, 120 and 200, so the first bomb is 80 px from the
    // second and 160 px from the axe. The pushes are 320 * 3 = 960 and 240 * 3 = 720, each times
    // the step.
    GameScene* s = level({"<bomb x=\"20\" y=\"200\"/>", "<bomb x=\"60\" y=\"200\" bombNumber=\"second\"/>",
                          "<axe x=\"100\" y=\"200\"/>"});
    Bomb* first = sceneSystem<BombSystem>(s).list()->objectAtIndex(0);
    Bomb* second = sceneSystem<BombSystem>(s).list()->objectAtIndex(1);
    ConstraintedPoint* axe = sceneSystem<AxeSystem>(s).list()->objectAtIndex(0)->point;
    const float x = axe->pos.x, secondX = second->point->pos.x, firstX = first->point->pos.x;
    sceneSystem<BombSystem>(s).boomBoomBomb(first, kStep);
    EXPECT_NEAR((400 - 80) * 3 * kStep, second->point->pos.x - secondX, 1e-3) << "the live bomb is pushed";
    EXPECT_NEAR((400 - 160) * 3 * kStep, axe->pos.x - x, 1e-3);
    const float afterFirst = axe->pos.x;
    // Measured after the first blast, since that has moved both. The second bomb was pushed harder
    // than the axe (960 against 720), so the gap is now a little under 80 px and the reach a
    // little over 320.
    const float reach = 400 - (afterFirst - second->point->pos.x);
    sceneSystem<BombSystem>(s).boomBoomBomb(second, kStep);
    // The first bomb is only 80 px or so from the second blast, well within range, so it stays put
    // because it has exploded and not because of distance.
    EXPECT_EQ(firstX, first->point->pos.x) << "a bomb that went off is not";
    EXPECT_NEAR(reach * 3 * kStep, axe->pos.x - afterFirst, 1e-3) << "the axe takes the second blast too";
    // Each bomb counts one achievement step and plays the sound once.
    EXPECT_EQ(2, testsupport::AchievementRecord::steps("acBombExploded50"));
    EXPECT_EQ(2, times(calls(), "play 155 loop 0 volume 1"));
}

// Sets the same bomb off twice, so two debris calls wait for one bomb. The first takes it out of
// the list, and the other must then do nothing.
TEST_F(BombBlasts, TheDebrisOfABombNoLongerInTheLevelIsNotMade)
{
    GameScene* s = level({"<bomb x=\"20\" y=\"200\"/>", "<bomb x=\"200\" y=\"200\"/>"});
    Bomb* bomb = sceneSystem<BombSystem>(s).list()->objectAtIndex(0);
    sceneSystem<BombSystem>(s).boomBoomBomb(bomb, kStep);
    sceneSystem<BombSystem>(s).boomBoomBomb(bomb, kStep);
    // The debris is made by a delayed call, not by the blast itself, so the dispatcher's time has
    // to be moved on before anything can be counted.
    levelCore(s).dispatcher->update(0.2f);
    EXPECT_EQ(1, sceneSystem<BombSystem>(s).list()->count()) << "the second call finds it gone";
    EXPECT_EQ(1, countIn<BombBreak>(levelCore(s).animations));
    // Calls the debris function directly for the bomb that is still listed, with null as its
    // second argument; the list must stay as it was.
    BombSystem::bombFX(sceneSystem<BombSystem>(s).list()->objectAtIndex(0), nullptr);
    EXPECT_EQ(1, sceneSystem<BombSystem>(s).list()->count());
}

// Marks a bomb as exploded by hand and leaves it in the list, which is the state between a blast
// and its debris.
TEST_F(BombBlasts, ABombThatWentOffNeitherPopsItsBubbleNorHoldsItsSlot)
{
    GameScene* s = level({"<bomb x=\"20\" y=\"200\"/>", "<bomb x=\"200\" y=\"200\"/>"});
    Bomb* first = sceneSystem<BombSystem>(s).list()->objectAtIndex(0);
    Bomb* second = sceneSystem<BombSystem>(s).list()->objectAtIndex(1);
    // Neither bomb gives a bombNumber, so both get the same slot. The test needs this: with
    // different slots, heldPoint would have nothing to choose between.
    ASSERT_EQ(first->pointIndex, second->pointIndex);
    EXPECT_EQ(second->point, sceneSystem<BombSystem>(s).heldPoint(first->pointIndex)) << "of two, the last";
    second->exploded = true;
    // With the last bomb exploded, the lookup falls back to the earlier live one in the same slot.
    EXPECT_EQ(first->point, sceneSystem<BombSystem>(s).heldPoint(first->pointIndex));

    second->inBubble = true;
    // The touch is exactly on the bomb's point, the middle of its square, so only the exploded
    // flag can keep the bubble from popping.
    EXPECT_FALSE(sceneSystem<BubbleSystem>(s).touchWeights(second->point->pos));
    EXPECT_TRUE(second->inBubble);
    EXPECT_EQ(0, testsupport::AchievementRecord::steps("acBubblesPopped50"));
}

// The square is half-open on both axes: an offset counts from -60 up to but not including 60.
TEST_F(BombBlasts, ATouchPopsABombsBubbleInsideItsSquareOnly)
{
    struct Case {
        const char* what;
        Vector off; // from the bomb's point
        bool pops;
    };
    // The two corner cases also tell a square from a circle: (59.5, 59.5) is about 84 px from the
    // bomb's point and still pops the bubble.
    const Case cases[] = {
        {"the lower edges are in", {-60, -60}, true},
        {"the right edge is out", {60, 0}, false},
        {"the bottom edge is out", {0, 60}, false},
        {"just inside the far corner", {59.5f, 59.5f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* s = level({"<bomb x=\"200\" y=\"200\"/>"});
        Bomb* bomb = sceneSystem<BombSystem>(s).list()->objectAtIndex(0);
        // The bubble is put on by hand, as a flag and as a visible child. A pop has to clear both,
        // which the checks below compare with the same expected value.
        bomb->inBubble = true;
        bomb->getChild(3)->visible = true;
        const Vector at{bomb->point->pos.x + c.off.x, bomb->point->pos.y + c.off.y};
        EXPECT_EQ(c.pops, sceneSystem<BubbleSystem>(s).touchWeights(at));
        EXPECT_EQ(!c.pops, bomb->inBubble);
        EXPECT_EQ(!c.pops, bomb->getChild(3)->visible);
    }
}

} // namespace
