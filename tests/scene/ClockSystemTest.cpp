// The clock: a held hand turns the shorter way and counts whole turns, a finger on a clock turns
// it wherever it goes without cutting, and its turns step the movers of every kind both ways.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/Mover.h"
#include "game/elements/HiddenElement.h"
#include "game/elements/Star.h"
#include "game/gadgets/Bouncer.h"
#include "game/gadgets/Clock.h"
#include "game/gadgets/Sock.h"
#include "game/gadgets/Spike.h"
#include "graphics/element/Image.h"
#include "scene/BouncerSystem.h"
#include "scene/ClockSystem.h"
#include "scene/GadgetStepFixture.h"
#include "scene/HiddenElementSystem.h"
#include "scene/SockSystem.h"
#include "scene/SpikeSystem.h"
#include "scene/StarSystem.h"
#include "scene/SystemTestAccess.h"
#include "scene/TouchFixture.h"
#include "scene/SceneAccess.h"

namespace {

using namespace sceneres;
using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::vMap;

// The middle of an element's hit box.
Vector boxCentre(GameObject* o)
{
    // The box's offset is relative to the drawn corner: with drawX 100, bb.x 10 and bb.w 40 the
    // middle is at 130. The object's rotation is not considered.
    return Vector{o->drawX + o->bb.x + o->bb.w / 2, o->drawY + o->bb.y + o->bb.h / 2};
}

// For tests that drive the clock through whole scene steps.
class ClockSteps : public scenetest::GadgetStepTest {};

// For tests that send single touches or call the clock's functions directly.
class ClockTouches : public scenetest::TouchTest {};

// The difference between the hand and the target is first taken the shorter way round and then
// limited to 160. A target of 200 becomes 200 - 360 = -160, 300 becomes -60, and 170 is cut to
// 160.
TEST_F(ClockSteps, AHeldClocksHandTurnsTheShorterWayAtMost160DegreesAStep)
{
    struct Case {
        float target;
        float turn;
    } cases[] = {{100, 100}, {170, 160}, {200, -160}, {300, -60}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        GameScene* scene = level({MAP_SIZE, CREATURE, "<clock x=\"160\" y=\"100\"/>"});
        Clock* clock = sceneSystem<ClockSystem>(scene).list()->objectAtIndex(0);
        clock->hand->rotation = 0;
        // Holds the clock without a finger, so no touch changes the angle set below.
        ClockSystemTestAccess::setHeld(sceneSystem<ClockSystem>(scene), true);
        // The hand points where the finger is: the finger's direction is 90 degrees behind.
        clock->lastAngle = static_cast<float>((c.target - 90) * M_PI / 180);
        scene->update(1.0f / 60);
        EXPECT_NEAR(c.turn, clock->hand->rotation, 0.01);
        // The hand started at 0 and took one step, so its angle and the counted turn are the same.
        EXPECT_NEAR(c.turn, sceneSystem<ClockSystem>(scene).turn(), 0.01);
        EXPECT_EQ(c.turn != 0, sceneSystem<ClockSystem>(scene).soundPlaying());
        ClockSystemTestAccess::setHeld(sceneSystem<ClockSystem>(scene), false);
        // The sound follows the state seen in a step, so letting go needs one more step before it
        // stops.
        scene->update(1.0f / 60);
        EXPECT_FALSE(sceneSystem<ClockSystem>(scene).soundPlaying());
    }
}

// Turns are summed across steps; at 360 either way one turn is counted and the sum starts again
// from what is left.
TEST_F(ClockSteps, WholeTurnsOfTheClockCountInEitherDirection)
{
    GameScene* scene = level({MAP_SIZE, CREATURE, "<clock x=\"160\" y=\"100\"/>"});
    Clock* clock = sceneSystem<ClockSystem>(scene).list()->objectAtIndex(0);
    ClockSystemTestAccess::setHeld(sceneSystem<ClockSystem>(scene), true);
    // One step per target. The targets below lie 120 degrees apart, under the 160 limit, so the
    // hand reaches each in a single step and the direction is clear.
    auto turnTo = [&](float degrees) {
        clock->lastAngle = static_cast<float>((degrees - 90) * M_PI / 180);
        scene->update(1.0f / 60);
    };
    // Four steps of +120, with 240 to 0 going forward through 360. The sum reaches 360 at the
    // third, which counts one turn, and the fourth leaves 120.
    for (float a : {120.0f, 240.0f, 0.0f, 120.0f})
        turnTo(a);
    EXPECT_EQ(1, testsupport::AchievementRecord::steps("acFullClockCW20"));
    EXPECT_NEAR(120, sceneSystem<ClockSystem>(scene).turn(), 0.01);
    // Five steps of -120 starting from the 120 left over: 0, -120, -240, -360, which counts one
    // turn backwards, and then -120.
    for (float a : {0.0f, 240.0f, 120.0f, 0.0f, 240.0f})
        turnTo(a);
    EXPECT_EQ(1, testsupport::AchievementRecord::steps("acFullClockCCW20"));
    EXPECT_NEAR(-120, sceneSystem<ClockSystem>(scene).turn(), 0.01);
}

// Plays a finger through the scene and checks the movers before, during and after the turn.
TEST_F(ClockSteps, AFingerTurningAClockStepsTheMoversOfEveryKindAlongTheirPaths)
{
    // A clock at scene (320, 200); each kind with a path 100 px to the right, and a spike without.
    GameScene* scene = level({MAP_SIZE, CREATURE, "<clock x=\"160\" y=\"100\"/>",
                              "<spike1 x=\"20\" y=\"200\" size=\"1\" angle=\"0\" path=\"50,0\" moveSpeed=\"40\"/>",
                              "<bouncer1 x=\"20\" y=\"260\" size=\"1\" angle=\"0\" path=\"50,0\" moveSpeed=\"40\"/>",
                              "<star x=\"20\" y=\"320\" path=\"50,0\" moveSpeed=\"40\"/>",
                              "<sock x=\"20\" y=\"380\" angle=\"-90\" group=\"1\" path=\"50,0\" moveSpeed=\"40\"/>",
                              "<hiddenElement x=\"20\" y=\"440\" path=\"50,0\" moveSpeed=\"40\"/>",
                              "<spike1 x=\"250\" y=\"200\" size=\"1\" angle=\"0\"/>"});
    std::vector<GameObject*> movers = {sceneSystem<SpikeSystem>(scene).list()->objectAtIndex(0),
                                       sceneSystem<BouncerSystem>(scene).list()->objectAtIndex(0),
                                       sceneSystem<StarSystem>(scene).list()->objectAtIndex(0), sceneSystem<SockSystem>(scene).list()->objectAtIndex(0),
                                       sceneSystem<HiddenElementSystem>(scene).list()->objectAtIndex(0)};
    // The second spike in the map has no path, so the clock must leave it alone.
    GameObject* still = sceneSystem<SpikeSystem>(scene).list()->objectAtIndex(1);
    std::vector<float> start;
    for (GameObject* o : movers)
        start.push_back(o->x);
    const float stillX = still->x;

    testsupport::SceneRun run(scene, &screen);
    // Down above the clock's centre (the hand's 0), a quarter-turn right, then back.
    ASSERT_TRUE(run.setFeed("20 down 320 150\n22 move 420 200\n30 move 320 100\n38 up 320 100\n"));
    // Ends just before the finger comes down. Movers running by themselves would have shown it in
    // these 20 steps.
    run.run(20);
    for (size_t k = 0; k < movers.size(); k++)
        EXPECT_FLOAT_EQ(start[k], movers[k]->x) << "paths wait for the clock: " << k;
    // Covers the touch at step 20 and the move at step 22, but not yet the way back at step 30.
    run.run(3);
    for (size_t k = 0; k < movers.size(); k++)
        EXPECT_GT(movers[k]->x, start[k] + 10) << "a quarter-turn is a second of the path: " << k;
    EXPECT_NEAR(90, sceneSystem<ClockSystem>(scene).list()->objectAtIndex(0)->hand->rotation, 0.01);
    // Covers both the turn back at step 30 and the lift at step 38.
    run.run(20);
    // Going back has to undo the way forward: the same angle in the other direction brings each
    // mover to its start, within half a pixel.
    for (size_t k = 0; k < movers.size(); k++)
        EXPECT_NEAR(start[k], movers[k]->x, 0.5) << "turned back, back where they were: " << k;
    EXPECT_FLOAT_EQ(stillX, still->x);
    EXPECT_FALSE(sceneSystem<ClockSystem>(scene).soundPlaying()) << "let go";
}

// Once a clock has taken a finger it keeps it until the finger lifts, even far outside its box.
TEST_F(ClockTouches, AFingerOnAClockTurnsItWhereverItGoesAndNeverCuts)
{
    level(vMap({"<clock x=\"160\" y=\"350\"/>"}));
    Clock* clock = sceneSystem<ClockSystem>(scene).list()->objectAtIndex(0);
    const Vector c = clock->getPos();
    // The touch goes to the box, but the angle is measured from the clock's position, which need
    // not be the middle of that box.
    const Vector at = boxCentre(clock);
    // A leftover turn, so the check for 0 below shows that a new touch starts counting afresh.
    ClockSystemTestAccess::setTurn(sceneSystem<ClockSystem>(scene), 12);
    EXPECT_TRUE(down(at.x + 20, at.y));
    EXPECT_TRUE(sceneSystem<ClockSystem>(scene).held());
    EXPECT_EQ(0, clock->touchIndex);
    EXPECT_EQ(0, sceneSystem<ClockSystem>(scene).turn());
    // The angle is set as soon as the finger lands, so the hand has a target before the first
    // move.
    EXPECT_FLOAT_EQ(static_cast<float>(std::atan2(at.y - c.y, at.x + 20 - c.x)), clock->lastAngle);

    // Two moves sweep from x 40 to x 600 at one height, the kind of stroke that would otherwise
    // cut and leave a trail.
    move(40, 300);
    move(600, 300);
    EXPECT_FLOAT_EQ(static_cast<float>(std::atan2(300 - c.y, 600 - c.x)), clock->lastAngle);
    EXPECT_FALSE(isCut(rope(0)));
    EXPECT_FALSE(isCut(rope(1)));
    EXPECT_EQ(0, trailLength(0)) << "no trail either";
    EXPECT_FLOAT_EQ(600, levelCore(scene).touchPos[0].x) << "the finger's point follows it";
    EXPECT_FLOAT_EQ(40, levelCore(scene).prevTouchPos[0].x);

    up(600, 300);
    // -1 means no finger; the clock gives up both its finger and the held state on the lift.
    EXPECT_EQ(-1, clock->touchIndex);
    EXPECT_FALSE(sceneSystem<ClockSystem>(scene).held());
}

// Calls handleClockMover on an object outside the level. 90 degrees of turn are one second of the
// mover's time, and the sign gives the direction.
TEST_F(ClockTouches, AClockTurnStepsAMoverBothWays)
{
    level(vMap());
    GameObject* o = GameObject::createWithResIDQuad(SET_IMG_OBJ_PUMP, 0);
    // Room for three path points, 100 px a second along the path and 90 degrees a second of
    // rotation.
    Mover* m = Mover::alloc()->initWithPathCapacityMoveSpeedRotateSpeed(3, 100, 90);
    for (Vector p : {Vector{0, 0}, Vector{100, 0}, Vector{200, 0}})
        m->addPathPoint(p);
    m->start();
    o->setMover(m);
    // Gives up the test's own reference. The mover is still read below, so the object it was set
    // on has to keep it alive.
    m->release();

    // 45 / 90 is half a second: 50 px at speed 100, and 45 degrees at rotate speed 90.
    sceneSystem<ClockSystem>(scene).handleClockMover(o, 45);
    EXPECT_FLOAT_EQ(50, o->x) << "half a second of travel";
    EXPECT_DOUBLE_EQ(45, m->angle);
    EXPECT_FLOAT_EQ(45, o->rotation);

    // A negative turn does not run time backwards: it reverses the mover and lets the same half
    // second pass, from 50 back to 0.
    sceneSystem<ClockSystem>(scene).handleClockMover(o, -45);
    EXPECT_TRUE(m->reverse);
    EXPECT_FLOAT_EQ(0, o->x) << "half a second back";
    EXPECT_DOUBLE_EQ(0, m->angle) << "turned -45 at rotate speed 90";

    sceneSystem<ClockSystem>(scene).handleClockMover(o, 45);
    EXPECT_FALSE(m->reverse) << "forward again";
    // From here on the object turns together with its box. The mover's angle goes on from 45 to
    // 90, and the object's rotation has to follow it this way too.
    o->rotateWithBB(0);
    sceneSystem<ClockSystem>(scene).handleClockMover(o, 45);
    EXPECT_FLOAT_EQ(m->angle, o->rotation) << "through the rotated box";
    EXPECT_TRUE(o->rotatedBB);
}

} // namespace
