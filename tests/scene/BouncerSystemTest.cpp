// The bouncer: how hard and which way it throws a point, once per contact, and nothing while the
// pause switch's waves show.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/elements/PauseSwitcherWaves.h"
#include "game/gadgets/Bouncer.h"
#include "game/physics/ConstraintedPoint.h"
#include "scene/BouncerSystem.h"
#include "scene/GadgetRulesFixture.h"
#include "scene/SceneAccess.h"
#include "scene/SwitchSystem.h"
#include "support/FixedStep.h"

namespace {

using scenetest::times;

// Gives the tests points of their own, so that a throw can be measured without a candy's rope or
// weight taking part.
class BouncerBounces : public scenetest::GadgetRulesTest {
protected:
    // A loose point of its own at `pos`, having come from `prev`.
    ConstraintedPoint* point(Vector pos, Vector prev)
    {
        // The difference between pos and prevPos is the point's motion in its last step; passing
        // the same place for both makes a point at rest.
        ConstraintedPoint* p = ConstraintedPoint::create();
        p->pos = pos;
        p->prevPos = prev;
        return p;
    }
};

// Calls handleBounce directly for points on different sides and with different motion, then checks
// both the throw and what is left of the old motion.
TEST_F(BouncerBounces, ABouncerThrowsBackTheWayThePointCameKeepingItsMotionAlong)
{
    struct Case {
        const char* what;
        float angle;
        Vector pos, prev;   // from the bouncer's centre
        Vector throwDelta;  // the impulse times the step
    };
    // The least throw: a point at rest still leaves the bouncer at 600.
    const float rest = 600 * kStep;
    // The throw is 40 times the last step's motion but at least 600. Falling from -25 to -5 is 20
    // px, so 800. The sliding point moved 6 along and 8 down, 10 px in all; 40 times that is 400,
    // so it gets the least throw.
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
        Bouncer* b = sceneSystem<BouncerSystem>(s).list()->objectAtIndex(0);
        const Vector centre{b->x, b->y};
        ConstraintedPoint* p = point(Vector{centre.x + c.pos.x, centre.y + c.pos.y},
                                     Vector{centre.x + c.prev.x, centre.y + c.prev.y});
        // Copies, because handleBounce changes both fields of the point.
        const Vector pos = p->pos, prev = p->prevPos;
        // The sound is counted as a difference, so the plays of earlier cases do not matter.
        const std::vector<std::string> before = calls();
        sceneSystem<BouncerSystem>(s).handleBounce(b, p, kStep);
        EXPECT_NEAR(pos.x + c.throwDelta.x, p->pos.x, 1e-3);
        EXPECT_NEAR(pos.y + c.throwDelta.y, p->pos.y, 1e-3);
        // Across the bouncer the point now stands still before the throw; along it, it moves on.
        const bool upright = c.angle == 90;
        // In the fast fall, prevPos.y goes from -25 to the old pos.y of -5, so only the throw
        // remains as upward motion. In the slide prevPos.x stays at -6, which keeps the 6 px
        // along. For the upright bouncer the two axes swap.
        EXPECT_NEAR(upright ? pos.x : pos.y, upright ? p->prevPos.x : p->prevPos.y, 1e-3);
        EXPECT_NEAR(upright ? prev.y : prev.x, upright ? p->prevPos.y : p->prevPos.x, 1e-3);
        // The latch marks this contact as used; the next test shows that it blocks further throws.
        EXPECT_EQ(1, b->bounceLatch);
        EXPECT_TRUE(b->isTimelineAtIndexPlaying(0));
        EXPECT_EQ(times(before, "play 159 loop 0 volume 1") + 1, times(calls(), "play 159 loop 0 volume 1"));
    }
}

// Uses two points on one bouncer, because the latch belongs to the bouncer and not to the point it
// threw.
TEST_F(BouncerBounces, ABouncerThrowsOncePerContactAndNotWhileTimeIsHeld)
{
    // The pause switcher is in the map for its waves, which the test shows and hides by hand.
    GameScene* s = level({"<bouncer1 x=\"160\" y=\"240\" size=\"1\"/>", "<pauseSwitcher x=\"20\" y=\"20\"/>"});
    Bouncer* b = sceneSystem<BouncerSystem>(s).list()->objectAtIndex(0);
    ConstraintedPoint* first = point(Vector{b->x, b->y - 10}, Vector{b->x, b->y - 10});
    ConstraintedPoint* second = point(Vector{b->x + 30, b->y - 10}, Vector{b->x + 30, b->y - 10});
    sceneSystem<BouncerSystem>(s).handleBounce(b, first, kStep);
    const Vector before = second->pos;
    sceneSystem<BouncerSystem>(s).handleBounce(b, second, kStep);
    // The bouncer lies flat at angle 0, so a throw would show in y.
    EXPECT_EQ(before.y, second->pos.y) << "the same bouncer in the same contact";
    b->bounceLatch = 0; // the step clears it when the contact ends
    sceneSystem<SwitchSystem>(s).waves()->visible = true;
    sceneSystem<BouncerSystem>(s).handleBounce(b, second, kStep);
    EXPECT_EQ(before.y, second->pos.y) << "the pause switch's waves show";
    // A bounce refused because of the waves must leave the latch open; otherwise the point would
    // still get no throw once they are gone.
    EXPECT_EQ(0, b->bounceLatch);
    sceneSystem<SwitchSystem>(s).waves()->visible = false;
    sceneSystem<BouncerSystem>(s).handleBounce(b, second, kStep);
    EXPECT_NE(before.y, second->pos.y);
    // Of the four calls only the first and the last threw, and a refused one makes no sound.
    EXPECT_EQ(2, times(calls(), "play 159 loop 0 volume 1"));
}

} // namespace
