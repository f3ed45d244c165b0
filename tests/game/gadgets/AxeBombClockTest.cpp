// Axes and bombs: their points, the spinning blade, what runs while time is paused and the way
// out of a sock; the clock's hand and its pivot.
#include <gtest/gtest.h>

#include <cmath>

#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Clock.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Sock.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "GadgetFixture.h"

namespace {

using namespace gadgettest;

TEST(Axe, ItsPointStartsAtThePositionWithItsPiecesOverAnUnseenQuad)
{
    GadgetWorld world;
    Axe* a = Axe::createWithParams(SET_IMG_OBJ_AXE, 0, 120, 340);
    EXPECT_EQ(120, a->point->pos.x);
    EXPECT_EQ(340, a->point->pos.y);
    EXPECT_EQ(1, a->point->weight);
    EXPECT_EQ(120, a->x);
    EXPECT_EQ(340, a->y);
    EXPECT_EQ(CENTER, a->anchor);
    // The axe's own quad is hidden by alpha 0, and the flag below keeps that alpha from reaching
    // the three pieces, which are all that shows of it.
    EXPECT_EQ(0, a->color.a);
    EXPECT_FALSE(a->passColorToChildren);
    EXPECT_EQ(nullptr, a->teleportTarget);
    EXPECT_EQ(nullptr, a->rocket);
    ASSERT_EQ(3, a->childrenCount());
    const int quads[3] = {0, 1, 2};
    for (int i = 0; i < 3; i++) {
        auto* piece = dynamic_cast<Image*>(a->getChild(i));
        ASSERT_NE(nullptr, piece);
        EXPECT_EQ(quads[i], piece->quadToDraw);
        EXPECT_EQ(CENTER, piece->anchor);
        EXPECT_EQ(CENTER, piece->parentAnchor);
    }
    EXPECT_EQ(10, a->getChild(0)->x);
    EXPECT_EQ(10, a->getChild(0)->y);
    EXPECT_EQ(a->spinner, a->getChild(1));
    // The starting angle is only known to lie in this range, so the tests that follow read the
    // rotation first and compare against that.
    EXPECT_GE(a->spinner->rotation, 0);
    EXPECT_LE(a->spinner->rotation, 90);

    Bomb* b = Bomb::createWithParams(SET_IMG_OBJ_BOMB, 0, 50, 60);
    EXPECT_EQ(50, b->point->pos.x);
    EXPECT_EQ(60, b->point->pos.y);
    // Unlike the axe, a bomb is drawn by its own quad and has no pieces.
    EXPECT_EQ(0, b->childrenCount());
    EXPECT_FALSE(b->exploded);
    EXPECT_EQ(60, b->width);
}

TEST(Axe, TheBladeTurnsWithThePointsSpeedUpTo40DegreesAStep)
{
    GadgetWorld world;
    // The blade turns a twentieth of the speed in degrees per step: 400 px/s gives 20 and 800
    // gives 40. From there it is capped, so 1600 gives 40 as well.
    const struct {
        float speed, spin;
    } cases[] = {{0, 0}, {400, 20}, {800, 40}, {1600, 40}};
    for (const auto& c : cases) {
        Axe* a = Axe::createWithParams(SET_IMG_OBJ_AXE, 0, 100, 100);
        a->point->disableGravity = true;
        // The point's speed is the distance between its last two positions, so it is set through
        // prevPos: 400 px/s is 400 / 60 = 6.67 px back, one step of 1/60 s. Gravity is off so that
        // the step adds no speed of its own.
        a->point->prevPos = Vector{100 - c.speed / 60, 100};
        const float before = a->spinner->rotation;
        a->update(kStep, kStep, true);
        // The blade turns toward decreasing angles. Starting between 0 and 90 it may end below
        // zero, and no wrap into 0 to 360 is expected.
        EXPECT_NEAR(before - c.spin, a->spinner->rotation, 1e-3) << c.speed << " px/s";
    }
}

TEST(Axe, WhileTimeIsPausedThePointHoldsButTimelinesRun)
{
    GadgetWorld world;
    Axe* a = Axe::createWithParams(SET_IMG_OBJ_AXE, 0, 100, 100);
    Bomb* b = Bomb::createWithParams(SET_IMG_OBJ_BOMB, 0, 100, 100);
    for (GameObject* o : {static_cast<GameObject*>(a), static_cast<GameObject*>(b)}) {
        // The scale grows from 1 to 2 over one second, so the 30 paused steps below (half a
        // second) must bring it to 1.5.
        Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(2);
        t->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, Vector{1, 1}));
        t->addKeyFrame(makeScaleKeyFrame(1, TRANSITION_LINEAR, Vector{2, 2}));
        o->playTimeline(o->addTimeline(t));
    }
    const float blade = a->spinner->rotation;
    for (int i = 0; i < 30; i++) {
        // The last argument says whether time runs. When false, the point and the blade stand
        // still, but the object's own timelines still advance.
        a->update(kStep, kStep, false);
        b->update(kStep, kStep, false);
    }
    EXPECT_EQ(100, a->point->pos.y);
    EXPECT_EQ(100, b->point->pos.y);
    EXPECT_EQ(blade, a->spinner->rotation);
    EXPECT_NEAR(1.5f, a->scaleX, 1e-4);
    EXPECT_NEAR(1.5f, b->scaleX, 1e-4);

    a->update(kStep, kStep, true);
    b->update(kStep, kStep, true);
    EXPECT_GT(a->point->pos.y, 100) << "time runs: the point falls";
    EXPECT_GT(b->point->pos.y, 100);
}

TEST(Bomb, LeavesASockAtRotationZeroEightPxAboveItMovingStraightUpAtTheKeptSpeed)
{
    GadgetWorld world;
    Sock* exit = sockAt(200, 300, 0);
    Bomb* b = Bomb::createWithParams(SET_IMG_OBJ_BOMB, 0, 10, 10);
    // teleport reads the target and the speed from the object itself, so both must be set before
    // the call.
    b->teleportTarget = exit;
    b->teleportSpeed = 600;
    Bomb::teleport(nullptr, b);
    EXPECT_EQ(200, b->point->pos.x);
    // A sock at rotation 0 opens upward and the bomb comes out 8 px along that axis: 300 - 8 =
    // 292.
    EXPECT_EQ(292, b->point->pos.y);
    EXPECT_EQ(0, b->point->v.x);
    EXPECT_EQ(-600, b->point->v.y);
    // The speed is also stored as the movement of one step, -600 / 60 = -10. The previous position
    // is set to match it, 292 + 10 = 302, because the next step derives its movement from these
    // positions. If they disagreed, the bomb would leave at a different speed.
    EXPECT_EQ(-10, b->point->posDelta.y);
    EXPECT_EQ(200, b->point->prevPos.x);
    EXPECT_EQ(302, b->point->prevPos.y) << "one step back";
    EXPECT_EQ(nullptr, b->teleportTarget);
    EXPECT_TRUE(exit->glow->getChild(0)->isTimelineAtIndexPlaying(0)) << "the exit flashes";

    // The next step carries the speed on.
    b->update(kStep, kStep, true);
    // The bomb moves the same 10 px again, to 282, and gravity adds 1568 / 3600, about 0.436 px,
    // downward.
    EXPECT_NEAR(292 - 10 + 1568.0f / 3600, b->point->pos.y, 1e-3);

    // A second call for the same bomb finds no target.
    b->point->pos = Vector{1, 2};
    // The target was cleared by the first call. The point has been moved to (1, 2) so that a
    // second jump to the sock would show.
    Bomb::teleport(nullptr, b);
    EXPECT_EQ(1, b->point->pos.x);
}

TEST(Axe, LeavesATurnedSockAlongItsAxisAndTurnsACarriedRocketWithIt)
{
    GadgetWorld world;
    Sock* exit = sockAt(200, 300, 90);
    Axe* a = Axe::createWithParams(SET_IMG_OBJ_AXE, 0, 10, 10);
    Rocket* r = Rocket::createWithResIDQuad(SET_IMG_OBJ_ROCKET, 10);
    // This value and the rope angle start away from zero so that the resets checked below can be
    // seen.
    r->capturedRotation = 33;
    a->rocket = r;
    a->ropeAngle = 12;
    a->teleportTarget = exit;
    a->teleportSpeed = 300;
    Axe::teleport(nullptr, a);
    // Turned by 90 degrees the sock's axis points right, so the 8 px go into x, 200 + 8 = 208, and
    // y stays at 300. The checks allow a small error because the offset goes through sine and
    // cosine.
    EXPECT_NEAR(208, a->point->pos.x, 1e-4);
    EXPECT_NEAR(300, a->point->pos.y, 1e-4);
    EXPECT_NEAR(300, a->point->v.x, 1e-3) << "out to the right";
    EXPECT_NEAR(0, a->point->v.y, 1e-3);
    EXPECT_EQ(0, a->ropeAngle);
    EXPECT_EQ(nullptr, a->teleportTarget);

    EXPECT_EQ(180, r->rotation) << "the sock's rotation + 90";
    // The rocket faces 90 + 90 = 180 degrees. Start angle and radians must agree with it, or the
    // next turn of the rocket would begin from its old direction.
    EXPECT_EQ(180, r->startRotation);
    EXPECT_EQ(0, r->capturedRotation);
    EXPECT_DOUBLE_EQ(M_PI, r->angleRadians);
    EXPECT_EQ(a->point->pos.x, r->x);
    // Both the drawn position and the rocket's physics point move with the axe; if only one did,
    // the two would be apart on the next step.
    EXPECT_EQ(a->point->pos.x, r->point->pos.x);
    EXPECT_EQ(a->point->pos.y, r->point->pos.y);
}

TEST(Axe, WithoutATargetATeleportDoesNothing)
{
    GadgetWorld world;
    Axe* a = Axe::createWithParams(SET_IMG_OBJ_AXE, 0, 10, 10);
    a->ropeAngle = 12;
    // A speed without a target must not count: the missing target alone ends the call, before the
    // rope angle is reset.
    a->teleportSpeed = 300;
    Axe::teleport(nullptr, a);
    Axe::teleport(nullptr, nullptr);
    Bomb::teleport(nullptr, a); // not a bomb
    EXPECT_EQ(10, a->point->pos.x);
    EXPECT_EQ(12, a->ropeAngle);
}

TEST(Clock, TheHandSitsOnTheFaceAndTurnsAboutAPointNearTheFacesCentre)
{
    GadgetWorld world;
    Clock* c = Clock::createWithResIDQuad(SET_IMG_OBJ_CLOCK, 0);
    EXPECT_EQ(246, c->width);
    EXPECT_EQ(256, c->height);
    EXPECT_EQ(0, c->lastAngle);
    EXPECT_EQ(-1, c->touchIndex);
    EXPECT_FALSE(c->inFanStream);
    ASSERT_NE(nullptr, c->hand);
    EXPECT_EQ(c->hand, c->getChild(0));
    EXPECT_EQ(1, c->hand->quadToDraw);
    EXPECT_EQ(71, c->hand->width);
    EXPECT_EQ(151, c->hand->height);
    EXPECT_EQ(BOTTOM | HCENTER, c->hand->anchor);
    EXPECT_EQ(CENTER, c->hand->parentAnchor);
    EXPECT_EQ(0, c->hand->x);
    // The pivot follows from these numbers. The hand's foot is 39 px below the face's centre and
    // the hand is 151 tall, so its middle is at 39 - 75.5 = -36.5. The rotation centre of 36.5
    // below that middle brings the pivot back to the height of the face's centre, and the 2 puts
    // it 2 px to the right.
    EXPECT_EQ(39, c->hand->y);
    EXPECT_EQ(2, c->hand->rotationCenterX);
    EXPECT_EQ(36.5f, c->hand->rotationCenterY);
}

} // namespace
