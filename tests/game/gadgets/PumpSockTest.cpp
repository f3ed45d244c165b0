// The pump's rotation and body segment; the sock's hanging, its four children, the pulse's start,
// its mouth and what its mover does with and without the clocks.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "framework/ValueHelpers.h"
#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "game/Mover.h"
#include "game/gadgets/Pump.h"
#include "game/gadgets/Sock.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "GadgetFixture.h"
#include "support/XmlNodes.h"

namespace {

using testsupport::xmlNode;

using namespace gadgettest;

// The map's 30 degrees become 120. The body is a level segment as long as the box is wide, centred
// on the position and then turned about it.
TEST(Pump, TheMapAngleTurnsItAQuarterFurtherAndItsBodyIsItsBoxWidthTurnedWithIt)
{
    GadgetWorld world;
    Pump* p = Pump::createWithResID(SET_IMG_OBJ_PUMP);
    EXPECT_FALSE(p->inFanStream);
    EXPECT_EQ(0, p->touchTimer);
    // The body's length comes from this width: 114 / 2 = 57, so its level ends lie at x = 143 and
    // x = 257.
    p->bb = Rectangle{188, 190, 114, 114};
    p->x = 200;
    p->y = 300;
    p->parseMover(xmlNode({{"angle", "30"}}));
    EXPECT_EQ(120, p->rotation);
    // An angle without a path makes no mover.
    EXPECT_EQ(nullptr, p->mover);
    p->updateRotation();
    EXPECT_DOUBLE_EQ(120 * M_PI / 180, p->angleRadians);
    // The ends are compared exactly, so the pump has to turn the level ends with the same
    // arithmetic as here; another formula could differ in the last bit.
    const Vector start = vectRotateAround(Vector{143, 300}, p->angleRadians, 200, 300);
    const Vector end = vectRotateAround(Vector{257, 300}, p->angleRadians, 200, 300);
    EXPECT_EQ(start.x, p->bodyStart.x);
    EXPECT_EQ(start.y, p->bodyStart.y);
    EXPECT_EQ(end.x, p->bodyEnd.x);
    EXPECT_EQ(end.y, p->bodyEnd.y);
    // Turning keeps the length; the tolerance covers float rounding.
    EXPECT_NEAR(114, std::hypot(end.x - start.x, end.y - start.y), 1e-3);
}

// The quarter turn also applies with a mover: -90 + 90 = 0. The mover must start from that same
// angle, or its first step would pull the pump to another one.
TEST(Pump, AMoverStartsAtTheTurnedAngleAndTheBodyFollowsIt)
{
    GadgetWorld world;
    Pump* p = Pump::createWithResID(SET_IMG_OBJ_PUMP);
    p->bb = Rectangle{188, 190, 114, 114};
    p->x = 200;
    p->y = 300;
    p->parseMover(xmlNode({{"angle", "-90"}, {"path", "60,0"}, {"moveSpeed", "60"}, {"rotateSpeed", "30"}}));
    ASSERT_NE(nullptr, p->mover);
    EXPECT_EQ(0, p->rotation);
    EXPECT_EQ(0.0, p->mover->angle);
    // Thirty steps are half a second: 60 px/s gives 30 px and 30 degrees/s gives 15 degrees.
    for (int i = 0; i < 30; i++)
        p->update(kStep, kStep);
    EXPECT_NEAR(230, p->x, 1e-3);
    EXPECT_NEAR(15, p->rotation, 1e-3);
    EXPECT_NEAR(p->rotation * M_PI / 180, p->angleRadians, 1e-9);
    // The segment is symmetric about the position, so its midpoint must equal the pump's position
    // at any rotation.
    const Vector mid{(p->bodyStart.x + p->bodyEnd.x) / 2, (p->bodyStart.y + p->bodyEnd.y) / 2};
    EXPECT_NEAR(230, mid.x, 1e-3) << "the body moved with the pump";
    EXPECT_NEAR(300, mid.y, 1e-3);
}

TEST(Sock, HangsFromItsTopEdgeAndHidesItsOwnQuad)
{
    GadgetWorld world;
    Sock* s = Sock::createWithResID(SET_IMG_OBJ_PORTAL);
    EXPECT_EQ(TOP | HCENTER, s->anchor);
    EXPECT_EQ(CENTER, s->parentAnchor);
    // Zero alpha hides the sock's own quad. The colour must not pass to the children, or the
    // portal would vanish with it.
    EXPECT_EQ(0, s->color.a);
    EXPECT_FALSE(s->passColorToChildren);
    EXPECT_FALSE(s->inFanStream);
}

// A child's index is its place in the drawing order, so adding one in another place changes what
// covers what.
TEST(Sock, ItsFourChildrenComeInDrawingOrder)
{
    GadgetWorld world;
    Sock* s = Sock::createWithResID(SET_IMG_OBJ_PORTAL);
    s->createAnimations();
    // Asserted, not expected, because the lines below index the children.
    ASSERT_EQ(4, s->childrenCount());
    EXPECT_EQ(s->spiral, s->getChild(0));
    EXPECT_EQ(s->rim, s->getChild(1));
    EXPECT_EQ(s->pulse, s->getChild(2));
    EXPECT_EQ(s->glow, s->getChild(3));
    const float ys[4] = {-81, -70, -50, -76};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(ys[i], s->getChild(i)->y) << "child " << i;

    EXPECT_EQ(0.4f, s->spiral->scaleY);
    EXPECT_EQ(CENTER, s->spiral->anchor);
    EXPECT_EQ(BLENDING_PREMULTIPLIED, s->spiral->blendingMode);
    // The looping timeline sits on the spiral's child, while the squash to 0.4 sits on the spiral
    // itself.
    EXPECT_TRUE(s->spiral->getChild(0)->isTimelineAtIndexPlaying(0)) << "the swirl runs";
    EXPECT_EQ(LOOP_REPLAY, s->spiral->getChild(0)->getTimeline(0)->timelineLoopType);

    EXPECT_EQ(0, s->rim->quadToDraw);
    EXPECT_EQ(CENTER, s->rim->anchor);
    EXPECT_EQ(3, s->pulse->quadToDraw);
    EXPECT_EQ(BOTTOM | HCENTER, s->pulse->anchor);
    EXPECT_EQ(CENTER, s->pulse->parentAnchor);
    EXPECT_EQ(BLENDING_ADDITIVE, s->pulse->blendingMode);

    EXPECT_EQ(TOP | LEFT, s->glow->anchor);
    EXPECT_EQ(CENTER, s->glow->parentAnchor);
    EXPECT_FALSE(s->glow->getChild(0)->isTimelineAtIndexPlaying(0)) << "the flash waits for a passage";
}

// A second generator with the same seed predicts the start. A draw of 1234 becomes 1.234 s. This
// holds while the pulse's draw is the first one taken from the stream; a draw added before it in
// the sock's creation would break the match.
TEST(Sock, ThePulseStartsAtARandomWholeMillisecondOfItsFirstTwoSeconds)
{
    const struct {
        uint64_t seed;
    } seeds[] = {{1}, {2}, {99}};
    for (const auto& c : seeds) {
        // A new world in each round seeds the stream again, so every sock meets its first draw.
        GadgetWorld world(true, c.seed);
        Sock* s = Sock::createWithResID(SET_IMG_OBJ_PORTAL);
        s->createAnimations();
        ParticleRandom expected(c.seed);
        const float start = static_cast<float>(expected.uniform(2001)) / 1000.0f;
        Timeline* pulse = s->pulse->getTimeline(0);
        ASSERT_NE(nullptr, pulse);
        EXPECT_EQ(TIMELINE_PLAYING, pulse->state);
        EXPECT_EQ(LOOP_REPLAY, pulse->timelineLoopType);
        EXPECT_FLOAT_EQ(start, pulse->time) << "seed " << c.seed;
        // No update has run yet; the alpha must already lie within the pulse's range.
        EXPECT_GE(s->pulse->color.a, 0.3f);
        EXPECT_LE(s->pulse->color.a, 0.6f);
    }
}

// The mouth is 60 px wide and 2 px deep, reaching from the position's y downward. Its corners run
// left, right along the upper edge, then left, right along the lower one.
TEST(Sock, TheMouthIsAThinQuadAcrossThePositionTurnedWithTheSock)
{
    GadgetWorld world;
    Sock* s = Sock::createWithResID(SET_IMG_OBJ_PORTAL);
    s->x = 100;
    s->y = 200;
    // Assigning x, y or rotation leaves the quad where it was; this call rebuilds it.
    s->updateRotation();
    const Vector flat[4] = {{70, 200}, {130, 200}, {70, 202}, {130, 202}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(flat[i].x, s->entryQuad[i].x) << "corner " << i;
        EXPECT_EQ(flat[i].y, s->entryQuad[i].y) << "corner " << i;
    }
    s->rotation = 90;
    s->updateRotation();
    // A quarter turn takes the offset (-30, 0) to (0, -30), hence (100, 170). Corner 2, at (-30,
    // 2), goes to (-2, -30), hence x = 98.
    EXPECT_NEAR(100, s->entryQuad[0].x, 1e-3);
    EXPECT_NEAR(170, s->entryQuad[0].y, 1e-3);
    EXPECT_NEAR(98, s->entryQuad[2].x, 1e-3);
    EXPECT_NEAR(230, s->entryQuad[3].y, 1e-3);
}

TEST(Sock, WithoutTheMoverRunningItStaysPutAndItsMouthFollowsThePositionItIsGiven)
{
    GadgetWorld world;
    Sock* s = Sock::createWithResID(SET_IMG_OBJ_PORTAL);
    s->createAnimations();
    s->x = 100;
    s->y = 200;
    s->parseMover(xmlNode({{"path", "100,0"}, {"moveSpeed", "60"}}));
    // The last argument holds the mover back, yet update still rebuilds the mouth from the current
    // position.
    for (int i = 0; i < 30; i++)
        s->update(kStep, kStep, false);
    EXPECT_EQ(100, s->x);
    EXPECT_EQ(200, s->y);

    // A clock steps the mover and places the sock; the mouth follows on the next update.
    s->x = 150;
    s->y = 220;
    s->update(kStep, kStep, false);
    // The left corner is 30 px from the new position: 150 - 30.
    EXPECT_EQ(120, s->entryQuad[0].x);
    EXPECT_EQ(220, s->entryQuad[0].y);

    // The first argument drives the mover: 0.5 s at 60 px/s is 30 px. The result is 130, not 180,
    // because the mover keeps its own position and overwrites the one set by hand.
    s->update(0.5f, kStep, true);
    EXPECT_NEAR(130, s->x, 1e-3) << "with the mover running it moves along its path";
    EXPECT_NEAR(100, s->entryQuad[0].x, 1e-3);
}

} // namespace
