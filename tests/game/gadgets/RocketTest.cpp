// The rocket: its timelines, the turn by drag and the snap on release, its own point, the body
// segment, what runs while time is paused, the exhaust at the nozzle and the end of a burn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/ValueHelpers.h"
#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "game/Mover.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/RocketElementDelegate.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/Animation.h"
#include "graphics/particles/ParticlesSystem.h"
#include "GadgetFixture.h"

namespace {

using namespace gadgettest;

// As the scene makes one: quad 10 at scale 0.71 with a thin box of 0.65 of its width.
Rocket* rocketAt(float x, float y, float rotation = 0)
{
    Rocket* r = Rocket::createWithResIDQuad(SET_IMG_OBJ_ROCKET, 10);
    // The margins centre the box in the art: 0.175 + 0.65 + 0.175 = 1 across and 0.475 + 0.05 +
    // 0.475 = 1 down.
    r->bb = Rectangle{r->width * 0.175f, r->height * 0.475f, r->width * 0.65f, r->height * 0.05f};
    r->x = x;
    r->y = y;
    r->rotation = rotation;
    // Without a mover, update puts the rocket on its point, so a point left elsewhere would carry
    // the rocket away in the first step.
    r->point->pos = Vector{x, y};
    // Comes last because the body segment is built from the box, the position and the rotation set
    // above.
    r->updateRotation();
    return r;
}

// Plays whole steps, with the time rounded to the nearest count: 0.1 s is six steps. Truncating
// could lose one when the division lands just under a whole number.
void run(Rocket* r, float seconds, bool paused = false)
{
    const int steps = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < steps; i++)
        r->update(kStep, kStep, paused);
}

// Keeps an entry per call, so a rocket reported twice shows up as two entries.
struct RecordingDelegate : RocketElementDelegate {
    void exhausted(Rocket* r) override { spent.push_back(r); }
    std::vector<Rocket*> spent;
};

// A small particle system that is already started, for the tests that hand emitters to a rocket
// and look at where they are placed or whether they stop.
ParticlesSystem* emitter()
{
    ParticlesSystem* p = ParticlesSystem::allocAndAutorelease();
    p->initWithCapacity(4);
    p->startSystem(0);
    return p;
}

TEST(Rocket, IsMadeIdleOnItsQuadWithAnUnseenFlameAndItsOwnWeightlessPoint)
{
    GadgetWorld world;
    Rocket* r = Rocket::createWithResIDQuad(SET_IMG_OBJ_ROCKET, 10);
    EXPECT_EQ(ROCKET_IDLE, r->state);
    EXPECT_EQ(10, r->quadToDraw);
    EXPECT_EQ(233, r->width);
    EXPECT_EQ(115, r->height);
    EXPECT_EQ(-1, r->touchIndex);
    EXPECT_FALSE(r->inFanStream);
    EXPECT_EQ(BLENDING_PREMULTIPLIED, r->blendingMode);

    ASSERT_NE(nullptr, r->point);
    EXPECT_EQ(0.5f, r->point->weight);
    // The weight is not zero; it is this flag that keeps the point from falling.
    EXPECT_TRUE(r->point->disableGravity);
    // Moves the point and not the rocket, to show which of the two leads: after the updates the
    // rocket has taken the point's position.
    r->point->pos = Vector{50, 60};
    for (int i = 0; i < 30; i++)
        r->update(kStep, kStep, false);
    EXPECT_EQ(50, r->point->pos.x);
    EXPECT_EQ(60, r->point->pos.y) << "no gravity pulls it";
    EXPECT_EQ(50, r->x) << "without a mover the rocket sits on its point";
    EXPECT_EQ(60, r->y);

    ASSERT_NE(nullptr, r->flameContainer);
    EXPECT_EQ(233, r->flameContainer->width);
    ASSERT_EQ(r->flame, r->flameContainer->getChild(0));
    // The flame is both hidden and held, so it neither draws nor runs until it is enabled.
    EXPECT_FALSE(r->flame->visible);
    EXPECT_FALSE(r->flame->updateable);
    EXPECT_EQ(BLENDING_ADDITIVE, r->flame->blendingMode);
    EXPECT_EQ(0.7f, r->flame->scaleX);
    EXPECT_EQ(3, r->getTimelinesCount());
}

TEST(Rocket, TimelinesZeroAndOneTurnAnEighthEachWayAndTwoShrinksIt)
{
    GadgetWorld world;
    const struct {
        int timeline;
        float turn;
    } cases[] = {{ROCKET_TIMELINE_TAP_TURN, 45}, {ROCKET_TIMELINE_SNAP_TURN, -45}};
    for (const auto& c : cases) {
        Rocket* r = rocketAt(100, 100);
        Timeline* t = r->getTimeline(c.timeline);
        ASSERT_NE(nullptr, t);
        // The rocket has to be the delegate, since the end of a turn is where it reapplies its
        // box.
        EXPECT_EQ(static_cast<TimelineDelegate*>(r), t->delegate);
        Track* turn = t->getTrack(TRACK_ROTATION);
        ASSERT_NE(nullptr, turn);
        // With a relative track a key of 45 started at rotation 30 ends at 75.
        EXPECT_TRUE(turn->relative) << "offsets from the rotation at the start";
        ASSERT_EQ(2, turn->keyFramesCount);
        EXPECT_EQ(0, turn->keyFrames[0].time);
        EXPECT_EQ(0, turn->keyFrames[0].value.rotation);
        EXPECT_EQ(0.1f, turn->keyFrames[1].time);
        EXPECT_EQ(c.turn, turn->keyFrames[1].value.rotation);
        EXPECT_EQ(TRANSITION_LINEAR, turn->keyFrames[1].transitionType);
    }

    Rocket* r = rocketAt(100, 100);
    r->playTimeline(ROCKET_TIMELINE_SHRINK);
    // The first key is applied when the timeline starts, before any update.
    EXPECT_EQ(0.7f, r->scaleX);
    // The shrink is linear from 0.7 to 0 in 0.2 s, so half of it is left after 0.1 s. The second
    // run goes past the end and the scale stays at 0.
    run(r, 0.1f);
    EXPECT_NEAR(0.35f, r->scaleX, 1e-4);
    EXPECT_NEAR(0.35f, r->scaleY, 1e-4);
    run(r, 0.15f);
    EXPECT_EQ(0, r->scaleX);
}

// Rotation follows the change in the touch's angle about the centre and may pass 360. The release
// picks the nearest multiple of 45, with halves going up.
TEST(Rocket, ADragFollowsFromTheFirstMoveAndTheReleaseSnapsToAnEighthWithoutWrapping)
{
    GadgetWorld world;
    Rocket* r = rocketAt(300, 300);
    r->handleTouch(Vector{300, 200});
    r->handleRotate(Vector{310, 200});
    EXPECT_TRUE(r->rotating);
    EXPECT_NEAR(std::atan2(10.0, 100.0) * 180 / M_PI, r->rotation, 1e-4) << "no threshold";
    EXPECT_TRUE(r->rotatedBB);
    r->handleRotate(Vector{300, 200});
    // The way back is -5.71 degrees, which normalises to 354.29; added to 5.71 it gives 360 and
    // not 0.
    EXPECT_NEAR(360, r->rotation, 1e-3) << "a turn back adds its normalised angle";

    const struct {
        float released, target;
    } cases[] = {{22.5f, 45}, {22.4f, 0}, {337.5f, 360}, {-30, 315}, {405, 45}, {180, 180}};
    // 22.5 is exactly half an eighth and goes up, 22.4 goes down. 337.5 goes to 360, not 0, which
    // keeps the turn short. -30 is the same direction as 330, whose nearest eighth is 315; 405 is
    // the same as 45.
    for (const auto& c : cases) {
        Rocket* s = rocketAt(300, 300, c.released);
        s->handleRotateFinal(Vector{0, 0});
        // Read after the release, so any change the release itself makes to the angle is already
        // in it.
        const float from = s->rotation;
        ASSERT_TRUE(s->isTimelineAtIndexPlaying(ROCKET_TIMELINE_SNAP_TURN));
        // Half of the 0.1 s snap, so a linear turn is midway between start and target.
        run(s, 0.05f);
        EXPECT_NEAR((from + c.target) / 2, s->rotation, 1e-3) << "released at " << c.released << ": linear";
        run(s, 0.1f);
        EXPECT_EQ(c.target, s->rotation) << "released at " << c.released;
        // The last key holds the target angle itself, so the rocket lands on it exactly instead of
        // on a sum of start and offset.
        EXPECT_EQ(c.target, s->getTimeline(ROCKET_TIMELINE_SNAP_TURN)->tracks[TRACK_ROTATION]->keyFrames[1].value.rotation);
    }
}

// The first release, at 100, heads for 90 and is interrupted halfway. The second, at 170, must
// head for 180 with a timeline of its own; a first snap still running would pull the rocket back
// towards 90.
TEST(Rocket, ASecondReleaseReplacesARunningSnap)
{
    GadgetWorld world;
    Rocket* r = rocketAt(300, 300, 100);
    r->handleRotateFinal(Vector{0, 0});
    run(r, 0.05f);
    Timeline* first = r->getTimeline(ROCKET_TIMELINE_SNAP_TURN);
    r->rotation = 170;
    r->handleRotateFinal(Vector{0, 0});
    EXPECT_NE(first, r->getTimeline(ROCKET_TIMELINE_SNAP_TURN));
    run(r, 0.2f);
    EXPECT_EQ(180, r->rotation);
}

TEST(Rocket, TheBodyIsTheBoxWidthCentredOnThePositionAndTurnedWithIt)
{
    GadgetWorld world;
    Rocket* r = rocketAt(200, 300);
    // 233 * 0.65 = 151.45, so each end lies 75.725 px from the centre.
    const float half = r->bb.w / 2;
    EXPECT_NEAR(151.45f, r->bb.w, 1e-3);
    EXPECT_EQ(200 - half, r->bodyStart.x);
    EXPECT_EQ(300, r->bodyStart.y);
    EXPECT_EQ(200 + half, r->bodyEnd.x);

    r->rotation = 90;
    r->updateRotation();
    EXPECT_DOUBLE_EQ(M_PI / 2, r->angleRadians);
    const Vector start = vectRotateAround(Vector{200 - half, 300}, M_PI / 2, 200, 300);
    EXPECT_EQ(start.x, r->bodyStart.x);
    EXPECT_EQ(start.y, r->bodyStart.y);
    EXPECT_NEAR(200, r->bodyStart.x, 1e-3);
    // y grows downward, so a quarter turn brings the left end to the top, at 300 - 75.725, and the
    // right end to the bottom.
    EXPECT_NEAR(300 - half, r->bodyStart.y, 1e-3);
    EXPECT_NEAR(300 + half, r->bodyEnd.y, 1e-3);
}

// Pausing holds the point and a live rocket's timelines. The mover goes on, and so does the shrink
// of an exhausted rocket, which would otherwise stay on screen until the pause ended.
TEST(Rocket, WhileTimeIsPausedThePointAndTimelinesHoldButTheMoverRunsAndASpentRocketShrinks)
{
    GadgetWorld world;
    Rocket* r = rocketAt(100, 100);
    // A gap of 5 px to the previous position is motion waiting to happen, so a step taken by
    // mistake would show.
    r->point->prevPos = Vector{95, 100}; // moving right
    r->playTimeline(ROCKET_TIMELINE_TAP_TURN);
    run(r, 0.05f, true);
    EXPECT_EQ(100, r->point->pos.x) << "the point does not step";
    EXPECT_EQ(0, r->rotation) << "the timelines do not run";
    run(r, 0.05f, false);
    EXPECT_GT(r->point->pos.x, 100);
    EXPECT_GT(r->rotation, 0);

    Rocket* moving = rocketAt(100, 100);
    XMLNode* node = XMLNode::allocAndAutorelease();
    node->init();
    node->setAttribute(YString::createWithAscii("path", -1), YString::createWithAscii("100,0", -1));
    node->setAttribute(YString::createWithAscii("moveSpeed", -1), YString::createWithAscii("60", -1));
    moving->parseMover(node);
    run(moving, 0.5f, true);
    // Half a second at 60 px/s is 30 px, covered although time is paused.
    EXPECT_NEAR(130, moving->x, 1e-3) << "clocks and the pause switch do not hold a rocket's path";
    EXPECT_EQ(moving->x, moving->point->pos.x) << "the point is carried along";
    // Which one leads depends on the mover: running, it carries the point; paused, the rocket goes
    // back to following the point.
    moving->mover->pause();
    moving->point->pos = Vector{10, 20};
    // One step exactly, as the time divided by the step is 1.
    run(moving, kStep, true);
    EXPECT_EQ(10, moving->x) << "a paused mover leaves the rocket on its point";

    Rocket* spent = rocketAt(100, 100);
    // The state is what lets timelines run in paused time; the turn above, on a rocket not
    // exhausted, stood still.
    spent->state = ROCKET_EXHAUSTED;
    spent->stopAnimation();
    run(spent, 0.1f, true);
    EXPECT_NEAR(0.35f, spent->scaleX, 1e-4);
}

// The nozzle lies 75 px from the centre along the rotation. Emitter speed grows with the length of
// the point's last step, 50 times for sparks and 40 times for clouds, and a step shorter than 2 px
// counts as 2.
TEST(Rocket, TheExhaustLeavesTheNozzle75PxOutAtTheStepsSpeedWithAFloor)
{
    GadgetWorld world;
    const struct {
        const char* name;
        float rotation;
        Vector step; // the point's displacement in the last step
        // Given for the start position; the step is added below.
        Vector nozzle;
        float sparks, clouds;
    } cases[] = {
        {"at rest", 0, {0, 0}, {175, 200}, 100, 80},
        {"a step of 1 px counts as 2", 0, {1, 0}, {175, 200}, 100, 80},
        {"a step of 5 px", 0, {3, 4}, {175, 200}, 250, 200},
        {"turned downward", 90, {0, 0}, {100, 275}, 100, 80},
    };
    for (const auto& c : cases) {
        Rocket* r = rocketAt(100, 200, c.rotation);
        ParticlesSystem* sparks = emitter();
        ParticlesSystem* clouds = emitter();
        r->setEmitters(sparks, clouds);
        r->point->disableGravity = true;
        // Placing the previous position one step behind makes the coming update move the point by
        // exactly that step.
        r->point->prevPos = Vector{100 - c.step.x, 200 - c.step.y};
        r->update(kStep, kStep, false);
        // The point moved on by the step: the nozzle sits 75 px from the new position.
        const Vector expected{c.nozzle.x + c.step.x, c.nozzle.y + c.step.y};
        EXPECT_NEAR(expected.x, sparks->x, 1e-3) << c.name;
        EXPECT_NEAR(expected.y, sparks->y, 1e-3) << c.name;
        EXPECT_EQ(sparks->x, clouds->x) << c.name;
        EXPECT_EQ(c.rotation, sparks->angle) << c.name;
        EXPECT_EQ(c.rotation, sparks->rotation) << c.name << ": the particles' start spin";
        EXPECT_FLOAT_EQ(c.sparks, sparks->speed) << c.name;
        EXPECT_FLOAT_EQ(c.clouds, clouds->speed) << c.name;
        // The flame's container is placed by the same update, so flame and exhaust stay together.
        EXPECT_EQ(c.rotation, r->flameContainer->rotation) << c.name;
        EXPECT_EQ(r->x, r->flameContainer->x) << c.name;
    }
}

TEST(Rocket, StoppingShrinksItHidesTheFlameDropsTheEmittersAndStopsBothEngineSoundsOnce)
{
    GadgetWorld world;
    Rocket* r = rocketAt(100, 100);
    ParticlesSystem* sparks = emitter();
    ParticlesSystem* clouds = emitter();
    r->setEmitters(sparks, clouds);
    // The flame is shown and playing first, so the checks below can tell that stopping ended both.
    r->flame->setEnabled(true);
    r->flame->playTimeline(0);
    r->stopAnimation();
    EXPECT_TRUE(r->isTimelineAtIndexPlaying(ROCKET_TIMELINE_SHRINK));
    EXPECT_FALSE(r->flame->visible);
    EXPECT_FALSE(r->flame->isTimelineAtIndexPlaying(0));
    EXPECT_FALSE(sparks->active);
    EXPECT_FALSE(clouds->active);
    EXPECT_EQ(nullptr, r->sparks);
    EXPECT_EQ(nullptr, r->clouds);
    // The whole log is compared, so a second stop of either sound, or any other recorded call,
    // fails the test.
    EXPECT_EQ((std::vector<std::string>{"stop 169 count 1", "stop 170 count 1"}), world.sounds->calls);

    // Dropped emitters are no longer placed.
    const float x = sparks->x;
    // An emitter still held by the rocket would be moved to the nozzle by this update.
    r->update(kStep, kStep, false);
    EXPECT_EQ(x, sparks->x);
}

TEST(Rocket, TheEndOfTheShrinkTellsTheDelegateOnceAndATurnsEndOnlyReappliesTheBox)
{
    GadgetWorld world;
    RecordingDelegate delegate;
    Rocket* r = rocketAt(100, 100);
    // The delegate is a local of the test and has to outlive the updates that may call it.
    r->delegate = &delegate;
    r->handleRotateFinal(Vector{0, 0});
    r->rotation = 10;
    run(r, 0.2f);
    EXPECT_TRUE(delegate.spent.empty()) << "a turn's end is no burn-out";

    r->state = ROCKET_EXHAUSTED;
    r->stopAnimation();
    // More than twice the length of the shrink, so a repeated call would have time to happen.
    run(r, 0.5f);
    ASSERT_EQ(1u, delegate.spent.size());
    EXPECT_EQ(r, delegate.spent[0]);

    // Without a delegate only the box follows the rotation.
    Rocket* alone = rocketAt(100, 100);
    // A plain assignment leaves the box unturned; it is the end of the shrink that applies the
    // rotation to it.
    alone->rotation = 90;
    EXPECT_FALSE(alone->rotatedBB);
    alone->stopAnimation();
    run(alone, 0.5f);
    EXPECT_TRUE(alone->rotatedBB);
    EXPECT_NE(alone->bb.x, alone->bbCorners[0].x) << "the corners are turned by 90 degrees";
}

} // namespace
