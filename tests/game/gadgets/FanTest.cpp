// The fan: its art and scale, the cone test, the turn by drag and by tap, the snap to its grid,
// the eased turn and the sounds its touches play.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/gadgets/Fan.h"
#include "GadgetFixture.h"

namespace {

using namespace gadgettest;

// A point 100 px from (cx, cy) in the direction `degrees` clockwise from up the screen.
Vector around(float cx, float cy, double degrees)
{
    const double r = degrees * M_PI / 180.0;
    // Screen y grows downward, hence the minus before the cosine: 0 degrees gives (cx, cy - 100)
    // and 90 gives (cx + 100, cy).
    return Vector{static_cast<float>(cx + 100 * std::sin(r)), static_cast<float>(cy - 100 * std::cos(r))};
}

Fan* fanAt(float x, float y, float angle = 0, float opening = 90, float reach = 200)
{
    Fan* f = Fan::createNew(angle, opening, reach);
    f->x = x;
    f->y = y;
    return f;
}

// Steps the eased turn until it stops or n steps pass; returns the steps taken.
int turnUntilStill(Fan* f, int n = 600)
{
    // The exact comparison works because a finished turn rests on its destination and no longer
    // changes the rotation. A fan already there returns 0, and a result of n means it was still
    // moving when the steps ran out.
    for (int i = 0; i < n; i++) {
        const float before = f->rotation;
        f->advanceTurn(kStep);
        if (f->rotation == before)
            return i;
    }
    return n;
}

TEST(Fan, TheConesOpeningPicksTheArtEachBoundGoingToTheWiderCone)
{
    GadgetWorld world;
    // The bounds are 100, 145 and 190 degrees and belong to the wider art, so each is tested
    // together with a value 0.1 below it. A wider cone has a lower quad number.
    const struct {
        float opening;
        int quad;
        float width;
    } cases[] = {{60, 3, 60}, {99.9f, 3, 60}, {100, 2, 80}, {144.9f, 2, 80}, {145, 1, 100}, {189.9f, 1, 100}, {190, 0, 120}, {300, 0, 120}};
    for (const auto& c : cases) {
        Fan* f = Fan::createNew(0, c.opening, 150);
        EXPECT_EQ(c.quad, f->quadToDraw) << "opening " << c.opening;
        EXPECT_EQ(c.width, f->width) << "opening " << c.opening;
    }
}

TEST(Fan, TheMapAngleIsNormalisedForRotationDestinationAndGridAndTheReachScalesTheArt)
{
    GadgetWorld world;
    // An angle of -30 becomes 330 everywhere, and the reach sets the scale against art made for
    // 150: 300 / 150 = 2, and 75 / 150 = 0.5 further down.
    Fan* f = Fan::createNew(-30, 90, 300);
    EXPECT_EQ(330.0, f->initialAngle);
    EXPECT_EQ(330, f->rotation);
    EXPECT_EQ(330, f->getDestAngle());
    EXPECT_EQ(330, f->startAngle);
    EXPECT_EQ(2, f->scaleX);
    EXPECT_EQ(2, f->scaleY);
    EXPECT_EQ(CENTER, f->anchor);
    EXPECT_EQ(-1, f->touchIndex);
    EXPECT_FALSE(f->rotating);
    EXPECT_FALSE(f->dragged);

    EXPECT_EQ(0.5f, Fan::createNew(0, 90, 75)->scaleX);
    // A new fan can therefore stand at 360 instead of 0, the same direction but a different
    // number, which matters to code comparing rotations exactly.
    EXPECT_EQ(360, Fan::createNew(720, 90, 150)->rotation) << "a positive whole turn reads 360";
}

TEST(Fan, TheConeHoldsPointsWithinHalfItsOpeningAndItsReach)
{
    GadgetWorld world;
    // The apex is (300, 400) and the reach 200. The point (400, 300) is 45 degrees off and only
    // 141 px away, so the angle alone shuts it out, while (399, 300) is at 44.7 degrees and
    // inside. The angle bound is exclusive and the reach inclusive. An opening of 370 has a half
    // of 185, more than any direction can be off, so even a point straight below counts.
    const struct {
        const char* name;
        float rotation, opening;
        Vector p;
        bool inside;
    } cases[] = {
        {"straight above the apex", 0, 90, {300, 300}, true},
        {"straight below", 0, 90, {300, 500}, false},
        {"below, with an opening above a full turn", 0, 370, {300, 500}, true},
        {"exactly half the opening off (45 degrees)", 0, 90, {400, 300}, false},
        {"just inside half the opening", 0, 90, {399, 300}, true},
        {"exactly half the opening off the other way", 0, 90, {200, 300}, false},
        {"exactly at the reach", 0, 90, {300, 200}, true},
        {"just past the reach", 0, 90, {300, 199.9f}, false},
        {"blowing right: to the right", 90, 90, {450, 400}, true},
        {"blowing right: above", 90, 90, {300, 300}, false},
        {"blowing down: below", 180, 30, {300, 550}, true},
        {"an unnormalised rotation", 450, 90, {450, 400}, true},
        {"the apex itself", 0, 90, {300, 400}, false},
    };
    for (const auto& c : cases) {
        Fan* f = fanAt(300, 400, 0, c.opening, 200);
        // Written directly, because createNew would normalise it and the 450 degree case would
        // never reach the test unnormalised.
        f->rotation = c.rotation;
        EXPECT_EQ(c.inside, f->intersect(c.p.x, c.p.y)) << c.name;
    }

    Fan* f = fanAt(300, 400);
    f->rotation = 370;
    // The result is ignored; the call is made for its side effect. intersect looks like a plain
    // query but writes the rotation, here 370 to 10.
    f->intersect(0, 0);
    EXPECT_EQ(10, f->rotation) << "the test normalises the rotation in place";
}

TEST(Fan, TheApexIsTheRotationCentre)
{
    GadgetWorld world;
    Fan* f = fanAt(300, 400, 0, 20, 200);
    EXPECT_TRUE(f->intersect(300, 300));
    // The rotation centre is an offset from the fan's position, so this moves the apex to (350,
    // 400) while x and y stay as they were.
    f->rotationCenterX = 50;
    EXPECT_TRUE(f->intersect(350, 300)) << "straight above the moved apex";
    EXPECT_FALSE(f->intersect(300, 300)) << "27 degrees off a 20-degree cone from the moved apex";
    // The apex is now (350, 300). The point (350, 100) is exactly 200 px above it and still
    // counts, as the reach is inclusive.
    f->rotationCenterY = -100;
    EXPECT_TRUE(f->intersect(350, 100));
    EXPECT_FALSE(f->intersect(350, 350)) << "below the moved apex";
}

TEST(Fan, ADragWithinFifteenDegreesNeverMovesTheFanAndEndsAsATap)
{
    GadgetWorld world;
    Fan* f = fanAt(300, 400);
    f->handleTouch(around(300, 400, 0));
    // Each call adds the angle since the previous touch point to dragAngle, 7 and then 7 more. The
    // 14 stays below the bound of 15, so the fan is marked as dragged without turning.
    f->handleRotate(around(300, 400, 7));
    f->handleRotate(around(300, 400, 14));
    EXPECT_NEAR(14, f->dragAngle, 1e-3);
    EXPECT_FALSE(f->rotating);
    EXPECT_EQ(0, f->rotation);
    EXPECT_TRUE(f->dragged);

    f->advanceTurn(kStep);
    EXPECT_EQ(0, f->rotation) << "a drag suspends the eased turn";

    // Released without following: the scene's tap adds a quarter-turn to the destination.
    ASSERT_FALSE(f->rotating);
    // The quarter-turn goes onto the destination, 0 + 90, while the fan is still held. The turn
    // itself runs only after endTouch has let go.
    f->setDestAngle(f->getDestAngle() + 90);
    f->endTouch();
    turnUntilStill(f);
    EXPECT_EQ(90, f->rotation);
}

TEST(Fan, PastFifteenDegreesTheFanJumpsByTheWholeSweepAndFollows)
{
    GadgetWorld world;
    Fan* f = fanAt(300, 400);
    f->handleTouch(around(300, 400, 0));
    // One move of 16 degrees passes the bound, and the fan turns by all 16, not just by the 1
    // degree beyond it, so it lines up with the finger at once.
    f->handleRotate(around(300, 400, 16));
    EXPECT_TRUE(f->rotating);
    EXPECT_NEAR(16, f->rotation, 1e-3);
    EXPECT_TRUE(f->rotatedBB);
    f->handleRotate(around(300, 400, 40));
    EXPECT_NEAR(40, f->rotation, 1e-3) << "it follows the finger";

    // Sixteen slow degrees the other way reach 344 and jump by it, that is by -16.
    Fan* g = fanAt(300, 400);
    g->handleTouch(around(300, 400, 0));
    // The sweep is kept between 0 and 360, so 15 degrees back reads 345. Following starts strictly
    // between 15 and 345, which makes the bound the same in both directions.
    for (int d = 1; d <= 15; d++)
        g->handleRotate(around(300, 400, -d));
    EXPECT_NEAR(345, g->dragAngle, 1e-3);
    EXPECT_FALSE(g->rotating) << "345 is not inside the strict bound";
    g->handleRotate(around(300, 400, -16));
    EXPECT_NEAR(344, g->dragAngle, 1e-3);
    EXPECT_TRUE(g->rotating);
    EXPECT_NEAR(344, g->rotation, 1e-3);
}

TEST(Fan, AReleaseSnapsToTheGridOfTheMapAngle)
{
    GadgetWorld world;
    // The grid is the map angle plus quarter-turns, and halfway goes up: with map 30, a release at
    // 75 is 45 past 30 and snaps to 120. A release at 350 is 50 past 300 and goes to 390, which
    // reads 30. With map 0, 315 goes up to 360 and stays 360, because only values beyond a full
    // turn are reduced.
    const struct {
        float mapAngle, released, dest;
    } cases[] = {
        {30, 74, 30},   {30, 75, 120},  {30, 76, 120}, {30, 200, 210}, {30, 300, 300},
        {30, 350, 30},  {30, -20, 300}, {30, 740, 30}, {-30, 100, 60}, {-30, 0, 330},
        {0, 44.9f, 0},  {0, 45, 90},    {0, 315, 360},
    };
    for (const auto& c : cases) {
        Fan* f = fanAt(0, 0, c.mapAngle);
        f->rotation = c.released;
        f->handleRotateFinal(Vector{0, 0});
        EXPECT_EQ(c.dest, f->getDestAngle()) << "map " << c.mapAngle << ", released at " << c.released;
        // The rotation ends below 360 even where the destination is 360, and the start angle is
        // set to it so that the eased turn begins where the fan was released.
        EXPECT_GE(f->rotation, 0);
        EXPECT_LT(f->rotation, 360);
        EXPECT_EQ(f->rotation, f->startAngle);
    }
}

TEST(Fan, TheEasedTurnIsSlowAtBothEndsAndFastMidway)
{
    GadgetWorld world;
    Fan* f = fanAt(0, 0);
    // Start and destination coincide, so there is no turn to measure progress against; the speed
    // must still be the finite end speed.
    EXPECT_EQ(54, f->calcRotationSpeed()) << "start and destination the same";
    f->setDestAngle(90);
    EXPECT_FLOAT_EQ(54, f->calcRotationSpeed());
    // Writing the rotation directly leaves the start angle at 0, so 45 is exactly halfway to 90,
    // where the speed peaks.
    f->rotation = 45;
    EXPECT_FLOAT_EQ(675, f->calcRotationSpeed());
    f->rotation = 90;
    EXPECT_FLOAT_EQ(54, f->calcRotationSpeed());

    // A whole turn: every step moves at the profile's speed for where the fan stands.
    f->rotation = 0;
    f->setDestAngle(90);
    float previous = 0;
    int steps = 0;
    while (f->rotation != 90 && steps < 600) {
        const float speed = f->calcRotationSpeed();
        f->advanceTurn(kStep);
        const float moved = f->rotation - previous;
        // The final step is left out because it is cut short to land on 90 and so moves less than
        // the profile's speed says.
        if (f->rotation != 90) {
            EXPECT_NEAR(speed * kStep, moved, 1e-4) << "step " << steps;
        }
        previous = f->rotation;
        steps++;
    }
    EXPECT_EQ(90, f->rotation) << "the last step ends exactly on the destination";
    EXPECT_EQ(90, f->startAngle);
    // At the end speed of 54 degrees a second the 90 degrees would take 100 steps; staying under
    // 60 shows the faster middle at work.
    EXPECT_LT(steps, 60);
    EXPECT_EQ(0, turnUntilStill(f)) << "nothing moves once there";
}

TEST(Fan, AHalfTurnGoesTowardDecreasingAnglesAndTwoTapsTurnHalfwayRound)
{
    GadgetWorld world;
    Fan* f = fanAt(0, 0);
    // Both ways round are 180 degrees, and the tie goes to decreasing angles. The first step is 54
    // / 60 = 0.9, so the fan stands at 359.1.
    f->setDestAngle(180);
    f->advanceTurn(kStep);
    EXPECT_GT(f->rotation, 350) << "down from 0, through 359";
    turnUntilStill(f);
    EXPECT_EQ(180, f->rotation);

    Fan* g = fanAt(0, 0);
    g->setDestAngle(g->getDestAngle() + 90);
    g->advanceTurn(kStep);
    // The second tap comes when the fan is at 0.9. The destination becomes 90 + 90 = 180, now
    // 179.1 away going up, so the fan keeps its direction.
    g->setDestAngle(g->getDestAngle() + 90);
    EXPECT_EQ(180, g->getDestAngle()) << "each tap adds to the destination, not to the rotation";
    EXPECT_EQ(g->rotation, g->startAngle) << "and restarts the profile where the fan stands";
    turnUntilStill(g);
    EXPECT_EQ(180, g->rotation);
}

TEST(Fan, TheTurnRunsWhileThePauseSwitchHoldsTime)
{
    GadgetWorld world;
    Fan* f = fanAt(0, 0);
    // advanceTurn takes just the step length and no flag for paused time, so the turn does not
    // depend on whether time runs. One step at the end speed gives 0.9 degrees.
    f->setDestAngle(90);
    f->advanceTurn(kStep);
    EXPECT_FLOAT_EQ(54 * kStep, f->rotation);
}

TEST(Fan, TouchesOnAnyFansOfALevelPlayTheThreeSoundsInTurn)
{
    GadgetWorld world;
    uint32_t levelTurn = 0;
    Fan* a = fanAt(0, 0);
    Fan* b = fanAt(100, 0);
    // The fans share one counter through a pointer to the test's local variable, which has to
    // outlive each playSound call. With a counter per fan, the calls would give 180, 180, 181,
    // 181.
    a->soundTurn = b->soundTurn = &levelTurn;
    a->playSound();
    b->playSound();
    a->playSound();
    b->playSound();
    const std::vector<std::string> expected = {"play 180 loop 0 volume 1", "play 181 loop 0 volume 1",
                                               "play 182 loop 0 volume 1", "play 180 loop 0 volume 1"};
    EXPECT_EQ(expected, world.sounds->calls);
}

TEST(Fan, DistanceBetweenAnglesIsTheShorterWayRound)
{
    // The difference is brought within one turn and the shorter side taken: 10 and 350 are 340
    // apart one way and 20 the other. The result is never above 180, and the order of the two
    // angles does not matter.
    const struct {
        float a, b, d;
    } cases[] = {{10, 350, 20}, {0, 180, 180}, {-90, 90, 180}, {720, 10, 10}, {-370, 10, 20}, {360, 0, 0}, {-360, 0, 0}, {100, 100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.d, distanceBetweenAngles(c.a, c.b)) << c.a << " and " << c.b;
}

} // namespace
