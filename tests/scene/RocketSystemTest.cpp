// Rockets on small maps: what a rocket catches and how it pulls, steers, thrusts and burns out,
// and the bomb it carries going off. The handlers are called as the step calls them, one fixed
// step at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "framework/ValueHelpers.h"
#include "game/DelayedDispatcher.h"
#include "game/Mover.h"
#include "game/effects/BreakParticles.h"
#include "game/effects/GadgetParticles.h"
#include "game/elements/Bubble.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Fan.h"
#include "game/gadgets/Rocket.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "progress/Achievement.h"
#include "support/FixedStep.h"
#include "support/RecordingGameService.h"
#include "scene/AxeSystem.h"
#include "scene/BombSystem.h"
#include "scene/BubbleSystem.h"
#include "scene/GadgetRulesFixture.h"
#include "scene/SceneFixture.h"
#include "scene/SceneAccess.h"
#include "scene/rockets/RocketSystem.h"

namespace {

using scenetest::MAP_SIZE;
using scenetest::countIn;
using scenetest::firstIn;
using scenetest::mapOf;
using scenetest::times;

// True if the call is anywhere in the log, from the load on. It tells nothing of order or number;
// tests that need those compare the log's size or cut off its earlier part.
bool played(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Builds small maps with rockets and calls the rocket handlers on them by hand. Tests that need a
// rocket already in flight start from flyingCandy, the others from level.
class SceneRockets : public scenetest::SceneRulesTest {
protected:
    testsupport::AchievementRecord achievements;

    // The load's own first step would let a rocket catch what it touches before the test does:
    // the rockets are loaded far to the right and brought back after it.
    GameScene* level(const std::vector<std::string>& objects)
    {
        std::vector<std::string> all{MAP_SIZE};
        for (std::string o : objects) {
            // The leading space keeps other attributes that end in x from matching, and the match
            // is four characters long, so x + 4 is where the number starts.
            const size_t x = o.find(" x=\"");
            if (o.rfind("<rocket", 0) == 0 && x != std::string::npos) {
                const size_t end = o.find('"', x + 4);
                // AWAY is in pixels and the map counts two pixels to a unit, so half of it is
                // added: an x of 160 becomes 1160 in the map, and taking off 2000 px after the
                // load brings the rocket back.
                o = o.substr(0, x + 4) + std::to_string(std::stof(o.substr(x + 4, end - x - 4)) + AWAY / 2) + o.substr(end);
            }
            all.push_back(o);
        }
        GameScene* s = loaded(mapOf(all));
        for (int i = 0; i < sceneSystem<RocketSystem>(s).rockets()->count(); i++) {
            Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(i);
            // Everything that holds the rocket's place is shifted by the same amount. The point's
            // earlier position goes with it, since the difference between the two is its speed,
            // and a mover's path goes too, or the rocket would head back to the far spot.
            r->x -= AWAY;
            r->point->pos.x -= AWAY;
            r->point->prevPos.x -= AWAY;
            if (Mover* m = r->mover) {
                m->pos.x -= AWAY;
                for (int k = 0; k < m->pathLen; k++)
                    m->path[k].x -= AWAY;
            }
            // What is derived from the position and the angle is worked out again after the shift,
            // before a handler tests the rocket's box.
            r->updateRotation();
            calculateTopLeft(r);
        }
        return s;
    }
    static constexpr float AWAY = 2000;
    static std::string rocketAt(float x, float y, float angle, const std::string& more = "")
    {
        // The impulse is fixed at 30, which the thrust tests rely on: they expect 60 px a second
        // from it.
        return "<rocket x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" angle=\"" +
               std::to_string(angle) + "\" impulse=\"30\" " + more + "/>";
    }
    static std::string candyAt(float x, float y)
    {
        return "<candy x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" candyNumber=\"first\"/>";
    }
    // A rocket that has caught candy 0 where it stands and flies it. The load's first step has
    // let the candy fall a little (or hang on its rope), so the pull takes a step or two.
    GameScene* flyingCandy(const std::string& more = "", float angle = 0, const std::string& extra = "")
    {
        // more adds attributes to the rocket's own tag, extra is a whole object after the candy.
        // The candy stands on the rocket, so there is next to no distance to pull.
        GameScene* s = level({rocketAt(160, 240, angle, more), candyAt(160, 240), extra});
        Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
        // The first call catches, the later ones pull; five at most, so a rocket that does not
        // arrive ends in the failed check below and not in an endless loop.
        for (int i = 0; i < 5 && r->state != ROCKET_FLYING; i++)
            sceneSystem<RocketSystem>(s).handleRocketAndCandy(r, kStep, kStep);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // stand in a function that returns one.
        EXPECT_EQ(ROCKET_FLYING, r->state);
        return s;
    }
    const std::vector<std::string>& calls() { return soundCalls(); }
};

// ---- the catch

TEST_F(SceneRockets, ARocketCatchesWhatItsTurnedBoxMeets)
{
    struct Case {
        float angle;
        float dx, dy; // the candy from the rocket, in map units (half a pixel)
        bool caught;
    };
    // Offsets of 45 units along the axis are met and 30 across it are not, so the box is longer
    // than wide. At 45 degrees 21,21 lies about 29.7 units out along the turned axis, while 45,0
    // is off it.
    const Case cases[] = {
        {0, 45, 0, true},    // on the horizontal axis
        {45, 21, 21, true},  // on the turned axis
        {45, 45, 0, false},  // where only the box before the turn would reach
        {0, 0, 30, false},   // beside the axis
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("angle " + std::to_string(c.angle) + " at (" + std::to_string(c.dx) + ", " +
                     std::to_string(c.dy) + ")");
        GameScene* s = level({rocketAt(160, 240, c.angle), candyAt(160 + c.dx, 240 + c.dy)});
        Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
        sceneSystem<RocketSystem>(s).handleRocketAndCandy(r, kStep, kStep);
        EXPECT_EQ(c.caught ? ROCKET_CAPTURING : ROCKET_IDLE, r->state);
        EXPECT_EQ(c.caught ? r : nullptr, levelCore(s).candies->objectAtIndex(0)->rocket);
    }
}

TEST_F(SceneRockets, TheCatchTiesTheCargoStopsItAndStartsTheEngine)
{
    // The path gives the rocket a mover, so that its pausing can be checked; the bubble is tied to
    // the candy by hand below.
    GameScene* s = level({rocketAt(160, 240, 30, "path=\"10,0\""), candyAt(180, 240), "<bubble x=\"180\" y=\"240\"/>"});
    Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
    Candy* candy = levelCore(s).candies->objectAtIndex(0);
    ConstraintedPoint* p = s->getCandyMatPoint(0);
    candy->bubble = sceneSystem<BubbleSystem>(s).list()->objectAtIndex(0);
    candy->getChild(CANDY_CHILD_FIRST_HALF)->rotation = 25;
    candy->rotateDelta = 7;
    r->touchIndex = 2;
    // Gives the candy a speed of 3,4 px a step, which the catch has to take away.
    p->prevPos = Vector{p->pos.x - 3, p->pos.y - 4};
    const float d = std::hypot(p->pos.x - r->point->pos.x, p->pos.y - r->point->pos.y);

    sceneSystem<RocketSystem>(s).handleRocketAndCandy(r, kStep, kStep);
    EXPECT_EQ(ROCKET_CAPTURING, r->state);
    EXPECT_FLOAT_EQ(d, r->point->restLengthFor(p)) << "tied at the distance it was caught";
    EXPECT_EQ(nullptr, candy->bubble) << "its bubble popped";
    EXPECT_TRUE(played(calls(), "play 161 loop 0 volume 1"));
    EXPECT_TRUE(r->mover->paused);
    EXPECT_FLOAT_EQ(r->rotation, r->startRotation);
    EXPECT_FLOAT_EQ(25, r->capturedRotation);
    EXPECT_EQ(-1, r->touchIndex);
    EXPECT_EQ(0, candy->rotateDelta);
    EXPECT_TRUE(p->disableGravity);
    EXPECT_EQ(p->pos.x, p->prevPos.x) << "stopped dead";
    EXPECT_EQ(0, p->v.x);
    // One sound is played once and one with loop -1; the burn-out test checks that both are
    // stopped again.
    EXPECT_TRUE(played(calls(), "play 169 loop 0 volume 1"));
    EXPECT_TRUE(played(calls(), "play 170 loop -1 volume 1"));
    EXPECT_EQ(2, countIn<ParticlesSystem>(levelCore(s).lowerAnimations)) << "sparks and clouds";
    EXPECT_NE(nullptr, r->sparks);
    EXPECT_NE(nullptr, r->clouds);
}

TEST_F(SceneRockets, TheFirstHandlerToCatchWinsAndAFanStreamKeepsCandiesFree)
{
    // Candy and bomb lie 20 units to either side of the rocket, so both are in reach and the order
    // of the calls alone decides.
    const std::vector<std::string> objects = {rocketAt(160, 240, 0), candyAt(180, 240), "<bomb x=\"140\" y=\"240\"/>"};
    // The step calls axes and bombs first for a rocket that wants them first.
    GameScene* bombsFirst = level(objects);
    Rocket* r = sceneSystem<RocketSystem>(bombsFirst).rockets()->objectAtIndex(0);
    sceneSystem<RocketSystem>(bombsFirst).handleRocketAndBomb(r, kStep, kStep);
    sceneSystem<RocketSystem>(bombsFirst).handleRocketAndCandy(r, kStep, kStep);
    EXPECT_EQ(r, sceneSystem<BombSystem>(bombsFirst).list()->objectAtIndex(0)->rocket);
    EXPECT_EQ(nullptr, levelCore(bombsFirst).candies->objectAtIndex(0)->rocket);

    GameScene* candyFirst = level(objects);
    r = sceneSystem<RocketSystem>(candyFirst).rockets()->objectAtIndex(0);
    sceneSystem<RocketSystem>(candyFirst).handleRocketAndCandy(r, kStep, kStep);
    sceneSystem<RocketSystem>(candyFirst).handleRocketAndBomb(r, kStep, kStep);
    EXPECT_EQ(r, levelCore(candyFirst).candies->objectAtIndex(0)->rocket);
    EXPECT_EQ(nullptr, sceneSystem<BombSystem>(candyFirst).list()->objectAtIndex(0)->rocket);

    GameScene* inStream = level(objects);
    r = sceneSystem<RocketSystem>(inStream).rockets()->objectAtIndex(0);
    // Set by hand, as the level has no fan. The candy is as near as in the case before, so the
    // flag is what keeps it free.
    r->inFanStream = true;
    sceneSystem<RocketSystem>(inStream).handleRocketAndCandy(r, kStep, kStep);
    EXPECT_EQ(ROCKET_IDLE, r->state) << "no candy caught in a fan's stream";
}

// ---- pulling

TEST_F(SceneRockets, TheCargoIsPulledIn400PixelsASecondThenFlies)
{
    GameScene* s = level({rocketAt(160, 240, 0), candyAt(190, 240)});
    Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
    ConstraintedPoint* p = s->getCandyMatPoint(0);
    sceneSystem<RocketSystem>(s).handleRocketAndCandy(r, kStep, kStep);
    ASSERT_EQ(ROCKET_CAPTURING, r->state);
    const float caughtAt = r->point->restLengthFor(p);
    EXPECT_NEAR(60, caughtAt, 1) << "tied at the distance it was caught at";
    // The tie is a rest length that shrinks by 400 / 60, about 6.67 px a call: from about 60 to
    // 53.3. The point itself moves when it is updated, as the loop below does.
    sceneSystem<RocketSystem>(s).handleRocketAndCandy(r, kStep, kStep);
    EXPECT_NEAR(caughtAt - 400 * kStep, r->point->restLengthFor(p), 1e-3) << "one step's pull";

    // Starts at 1 for the pull already made above. The limit of 60 ends the loop if the cargo does
    // not arrive.
    int steps = 1;
    while (r->state == ROCKET_CAPTURING && steps < 60) {
        p->update(kStep);
        r->point->update(kStep);
        sceneSystem<RocketSystem>(s).handleRocketAndCandy(r, kStep, kStep);
        steps++;
    }
    EXPECT_EQ(ROCKET_FLYING, r->state);
    EXPECT_LE(steps, 12) << "60 px at 400 px/s is nine steps, and the points' own speed helps";
    EXPECT_EQ(p->pos.x, p->prevPos.x) << "it arrives stopped dead";
    EXPECT_EQ(0, p->posDelta.x);
}

TEST_F(SceneRockets, ACargoAlreadyAtTheNozzleHasArrived)
{
    GameScene* s = level({rocketAt(160, 240, 0), candyAt(160, 240)});
    Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
    sceneSystem<RocketSystem>(s).handleRocketAndCandy(r, kStep, kStep);
    ASSERT_EQ(ROCKET_CAPTURING, r->state);
    sceneSystem<RocketSystem>(s).handleRocketAndCandy(r, kStep, kStep);
    EXPECT_EQ(ROCKET_FLYING, r->state) << "a distance of 0 never moves, and pulling would never end";
}

// ---- flying

TEST_F(SceneRockets, ThrustPushesAlongTheMapsAngleWeakerOnATautRope)
{
    struct Case {
        const char* what;
        float angle;
        std::string more;
        bool onTautRope;
        float factor;
    };
    const Case cases[] = {
        {"free, to the right", 0, "", false, 1},
        {"free, down", 90, "", false, 1},
        {"on a taut rope, by 0.6 when the map gives none", 0, "", true, 0.6f},
        {"on a taut rope, by the map's factor", 0, "impulseFactor=\"0.25\"", true, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rope is there from the load, as long as the 100 units between grab and candy.
        // Whether it counts as taut is set through stretchLevel and not left to the physics.
        GameScene* s = flyingCandy(c.more, c.angle, "<grab x=\"160\" y=\"140\" radius=\"-1\" length=\"100\" candyNumber=\"first\"/>");
        Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
        Bungee* rope = levelCore(s).grabs->objectAtIndex(0)->rope;
        rope->stretchLevel = c.onTautRope ? 1 : 0;
        ConstraintedPoint* p = s->getCandyMatPoint(0);
        const Vector before = p->pos;
        // Gravity is put back by hand, so the check at the end shows that a flying step clears it
        // and not just the catch.
        p->gravity = Vector{0, 1568};
        sceneSystem<RocketSystem>(s).handleRocketAndCandy(r, kStep, kStep);
        // Read after the handler, since a rocket on a taut rope may have turned in that call. The
        // axis is the left of the unturned rocket: a map angle of 0 has to come out as thrust to
        // the right, half a turn away.
        const Vector axis = vectRotate(Vector{-1, 0}, r->angleRadians);
        // 30 * 2 = 60 px a second, so one step moves the candy 1 px when free, 0.6 px on a taut
        // rope and 0.25 px with the map's own factor.
        const float strength = 60 * c.factor; // the map's impulse, twice
        EXPECT_NEAR(axis.x * strength * kStep, p->pos.x - before.x, 1e-4);
        EXPECT_NEAR(axis.y * strength * kStep, p->pos.y - before.y, 1e-4);
        // On a taut rope the rocket steers off the map's angle at once, so the angle is compared
        // in the free cases alone.
        if (!c.onTautRope) {
            EXPECT_NEAR(std::cos(c.angle * M_PI / 180), axis.x, 1e-3);
            EXPECT_NEAR(std::sin(c.angle * M_PI / 180), axis.y, 1e-3);
        }
        EXPECT_EQ(0, p->gravity.y) << "no gravity while it flies";
        EXPECT_EQ(p->pos.x, r->point->pos.x) << "the rocket rides on its cargo";
    }
}

TEST_F(SceneRockets, OnATautRopeTheRocketTurnsToThrustAcrossIt)
{
    struct Case {
        float angle;    // the map's: the thrust before it turns
        float thrustX;  // the thrust's direction at the end: right or left
        float firstTurn; // the steering after one step, degrees
    };
    // At 90 degrees a second 60 to 0 takes 40 steps, 120 to 180 also 40 and 90 to 0 takes 60, so
    // the 120 steps below leave time to settle.
    const Case cases[] = {
        {60, 1, -1.5f},   // nearer to the right
        {120, -1, 1.5f},  // nearer to the left
        {90, 1, -1.5f},   // straight down: a tie takes the second way across
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("angle " + std::to_string(c.angle));
        // The candy hangs straight below its grab.
        GameScene* s = flyingCandy("", c.angle, "<grab x=\"160\" y=\"140\" radius=\"-1\" length=\"100\" candyNumber=\"first\"/>");
        Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
        levelCore(s).grabs->objectAtIndex(0)->rope->stretchLevel = 1;
        ConstraintedPoint* p = s->getCandyMatPoint(0);
        const Vector hanging = p->pos;
        for (int i = 0; i < 120; i++) {
            // Held in place each step, or the thrust would swing the candy and the direction
            // across the rope would change with it. Setting both positions also leaves it no
            // speed.
            p->pos = p->prevPos = hanging;
            sceneSystem<RocketSystem>(s).handleRocketAndCandy(r, kStep, kStep);
            if (i == 0) {
                // steerAngle is brought to the range around 0 first: -1.5 degrees may be kept as
                // 358.5.
                EXPECT_NEAR(c.firstTurn, r->steerAngle > 180 ? r->steerAngle - 360 : r->steerAngle, 1e-3)
                    << "90 degrees a second";
            }
        }
        const Vector axis = vectRotate(Vector{-1, 0}, r->angleRadians);
        EXPECT_NEAR(c.thrustX, axis.x, 1e-3) << "horizontal, across the hanging rope";
        EXPECT_NEAR(0, axis.y, 1e-3);
    }
}

TEST_F(SceneRockets, AnAutoRopeTiedToACarriedCandyTakesTheSteeringIntoTheHeading)
{
    // The grab stands far off during the load, and comes to the flying candy afterwards.
    GameScene* s = flyingCandy("isRotatable=\"true\"", 0, "<grab x=\"300\" y=\"460\" radius=\"20\"/>");
    Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
    Grab* g = levelCore(s).grabs->objectAtIndex(0);
    ASSERT_EQ(nullptr, g->rope);
    const Vector at = s->getCandyMatPoint(0)->pos;
    g->x = at.x;
    g->y = at.y;
    r->steerAngle = 30;
    r->touchIndex = 2;
    r->rotating = true;
    const float heading = r->startRotation;

    // A whole step is run here, not one handler, because the rope is tied by the level's step.
    s->simulationStep(kStep, kStep, false);

    ASSERT_NE(nullptr, g->rope) << "the grab tied its rope to the candy";
    EXPECT_FLOAT_EQ(heading + 30, r->startRotation);
    EXPECT_EQ(-1, r->touchIndex) << "the finger lets go";
    EXPECT_FALSE(r->rotating);
}

TEST_F(SceneRockets, BurnTimeRunsOutAtOneASecondAndTheCargoFallsAgain)
{
    struct Case {
        const char* time;
        int steps;
        float left;
    };
    // The time runs down while flying alone: 2 less 60 steps of 1/60 leaves 1, with nothing taken
    // for the pull. Times of -1 and 0 are unchanged after 600 steps, ten seconds, and the rocket
    // still flies.
    const Case cases[] = {{"2", 60, 1}, {"-1", 600, -1}, {"0", 600, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("time ") + c.time);
        GameScene* s = flyingCandy(std::string("time=\"") + c.time + "\"");
        Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
        for (int i = 0; i < c.steps; i++)
            sceneSystem<RocketSystem>(s).handleRocketAndCandy(r, kStep, kStep);
        EXPECT_NEAR(c.left, r->time, 1e-4);
        EXPECT_EQ(ROCKET_FLYING, r->state);
    }

    GameScene* s = flyingCandy("time=\"0.05\"");
    Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
    ConstraintedPoint* p = s->getCandyMatPoint(0);
    for (int i = 0; i < 3; i++)
        sceneSystem<RocketSystem>(s).handleRocketAndCandy(r, kStep, kStep);
    EXPECT_EQ(ROCKET_EXHAUSTED, r->state);
    EXPECT_EQ(nullptr, levelCore(s).candies->objectAtIndex(0)->rocket);
    EXPECT_FALSE(p->disableGravity);
    EXPECT_FLOAT_EQ(1568 * p->weight, p->gravity.y);
    EXPECT_TRUE(played(calls(), "stop 169 count 1"));
    EXPECT_TRUE(played(calls(), "stop 170 count 1"));
    EXPECT_TRUE(r->isTimelineAtIndexPlaying(ROCKET_TIMELINE_SHRINK));
}

TEST_F(SceneRockets, CandiesTimeByTheStepBombsAndAxesByTheFrame)
{
    for (const char* kind : {"candy", "bomb", "axe"}) {
        SCOPED_TRACE(kind);
        const std::string k = kind;
        GameScene* s = level({rocketAt(160, 240, 0, "time=\"5\""),
                              k == "candy" ? candyAt(160, 240) : "<" + k + " x=\"160\" y=\"240\"/>"});
        Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
        auto handle = [&](float frame) {
            if (k == "candy")
                sceneSystem<RocketSystem>(s).handleRocketAndCandy(r, frame, kStep);
            else if (k == "bomb")
                sceneSystem<RocketSystem>(s).handleRocketAndBomb(r, frame, kStep);
            else
                sceneSystem<RocketSystem>(s).handleRocketAndAxe(r, frame, kStep);
        };
        handle(kStep);
        handle(kStep);
        ASSERT_EQ(ROCKET_FLYING, r->state);
        ConstraintedPoint* p = k == "candy" ? s->getCandyMatPoint(0)
                               : k == "bomb" ? sceneSystem<BombSystem>(s).list()->objectAtIndex(0)->point
                                             : sceneSystem<AxeSystem>(s).list()->objectAtIndex(0)->point;
        const float x = p->pos.x;
        // A frame of half a second with an ordinary step tells the two apart: the candy's rocket
        // loses 1/60, the bomb's and axe's 0.5, and all three cargoes move 60 / 60 = 1 px.
        handle(0.5f);
        EXPECT_FLOAT_EQ(k == "candy" ? 5 - kStep : 4.5f, r->time);
        EXPECT_NEAR(60 * kStep, p->pos.x - x, 1e-4) << "the thrust by the step";
    }
}

// ---- a second rocket, and the end

TEST_F(SceneRockets, ASecondRocketTakesOverAndTheFirstLetsNothingGo)
{
    GameScene* s = flyingCandy("", 0, rocketAt(190, 240, 0));
    Rocket* first = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
    Rocket* second = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(1);
    Candy* candy = levelCore(s).candies->objectAtIndex(0);
    ConstraintedPoint* p = s->getCandyMatPoint(0);
    // The candy flies into the second rocket.
    p->pos.x += 40;
    calculateTopLeft(candy);
    // 40 px are 20 units, which puts the candy 10 units short of the second rocket. The element is
    // moved along with the point, since the catch tests its box.
    candy->x = p->pos.x;
    calculateTopLeft(candy);
    sceneSystem<RocketSystem>(s).handleRocketAndCandy(second, kStep, kStep);
    EXPECT_EQ(ROCKET_CAPTURING, second->state);
    EXPECT_EQ(ROCKET_EXHAUSTED, first->state);
    EXPECT_EQ(second, candy->rocket);

    const size_t before = calls().size();
    // The call that the first rocket's shrink would make at its end. The candy names the second
    // rocket by now, so there is nothing of the first to let go.
    sceneSystem<RocketSystem>(s).exhausted(first);
    EXPECT_EQ(second, candy->rocket) << "the candy stays with the rocket that took it";
    EXPECT_EQ(before, calls().size()) << "and no sound stops";
}

TEST_F(SceneRockets, ExhaustedLetsGoOfEverythingTheRocketStillCarries)
{
    GameScene* s = level({rocketAt(160, 240, 0), candyAt(100, 100), "<bomb x=\"40\" y=\"40\"/>",
                          "<axe x=\"250\" y=\"40\"/>"});
    Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
    Candy* candy = levelCore(s).candies->objectAtIndex(0);
    Bomb* bomb = sceneSystem<BombSystem>(s).list()->objectAtIndex(0);
    Axe* axe = sceneSystem<AxeSystem>(s).list()->objectAtIndex(0);
    // Puts the three cargoes in the state of being carried, without a catch. They stand apart from
    // the rocket, so the load ties none of them.
    for (ConstraintedPoint* p : {s->getCandyMatPoint(0), bomb->point, axe->point}) {
        p->disableGravity = true;
        p->gravity = Vector{0, 0};
    }
    candy->rocket = bomb->rocket = axe->rocket = r;
    // Stopped from outside while it flies: its shrink ends in exhausted.
    r->state = ROCKET_EXHAUSTED;
    r->stopAnimation();
    // Counted after stopAnimation, so a sound that call stops is left out; the three stops
    // expected below are one for each cargo.
    const size_t before = calls().size();
    r->update(0.3f, 0.3f, false);
    EXPECT_EQ(nullptr, candy->rocket);
    EXPECT_EQ(nullptr, bomb->rocket);
    EXPECT_EQ(nullptr, axe->rocket);
    for (ConstraintedPoint* p : {s->getCandyMatPoint(0), bomb->point, axe->point}) {
        EXPECT_FALSE(p->disableGravity);
        EXPECT_FLOAT_EQ(1568 * p->weight, p->gravity.y);
    }
    EXPECT_EQ(3, times(std::vector<std::string>(calls().begin() + static_cast<long>(before), calls().end()),
                       "stop 170 count 1"));

    const size_t after = calls().size();
    // A second call finds no cargo, and null is accepted; both must leave the log as it is.
    sceneSystem<RocketSystem>(s).exhausted(r);
    sceneSystem<RocketSystem>(s).exhausted(nullptr);
    EXPECT_EQ(after, calls().size()) << "a rocket that carries nothing stops no sound";
}

TEST_F(SceneRockets, ACandyWhosePointIsGoneIsSkippedAndStillLetGo)
{
    GameScene* s = level({rocketAt(160, 240, 0), candyAt(160, 240)});
    Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
    Candy* candy = levelCore(s).candies->objectAtIndex(0);
    // The candy object stays in its list while its point's slot becomes null, so the handler has
    // to look at the point before using it, here while idle and below while flying.
    levelCore(s).candyPoints->setObjectAt(nullptr, 0);
    sceneSystem<RocketSystem>(s).handleRocketAndCandy(r, kStep, kStep);
    EXPECT_EQ(ROCKET_IDLE, r->state) << "nothing to catch";

    candy->rocket = r;
    r->state = ROCKET_FLYING;
    sceneSystem<RocketSystem>(s).handleRocketAndCandy(r, kStep, kStep);
    sceneSystem<RocketSystem>(s).exhausted(r);
    EXPECT_EQ(nullptr, candy->rocket);
    EXPECT_TRUE(played(calls(), "stop 170 count 1"));
}

// ---- bombs

TEST_F(SceneRockets, AnExplodedBombStaysATenthOfASecondThenBreaks)
{
    res()->add(150, RES_TYPE_ELEMENT, scenetest::namedTree(150, 1));
    GameScene* s = level({"<bomb x=\"20\" y=\"200\"/>", rocketAt(20, 200, 0),
                          "<grab x=\"20\" y=\"150\" radius=\"-1\" length=\"50\" candyNumber=\"first\" bombed=\"true\"/>"});
    Bomb* bomb = sceneSystem<BombSystem>(s).list()->objectAtIndex(0);
    Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
    Bungee* rope = levelCore(s).grabs->objectAtIndex(0)->rope;
    ASSERT_NE(nullptr, rope);
    sceneSystem<RocketSystem>(s).handleRocketAndBomb(r, kStep, kStep);
    ASSERT_EQ(r, bomb->rocket);
    sceneSystem<BombSystem>(s).boomBoomBomb(bomb, kStep);
    EXPECT_TRUE(bomb->exploded);
    EXPECT_EQ(ROCKET_EXHAUSTED, r->state) << "its rocket is spent";
    EXPECT_EQ(r, bomb->rocket);
    EXPECT_EQ(1, countIn<FlashAnimation>(levelCore(s).animations)) << "the explosion";
    // With n points there are n - 1 segments, and the last starts at index n - 2: for ten points,
    // 8.
    EXPECT_EQ(rope->parts->count() - 2, rope->cut) << "its rope lets go at its last segment";
    EXPECT_EQ(1, testsupport::AchievementRecord::steps("acBombExploded50"));

    // 0.09 is short of the tenth of a second and 0.09 + 0.02 = 0.11 is past it, so the bomb must
    // leave the list in the second update.
    levelCore(s).dispatcher->update(0.09f);
    EXPECT_EQ(1, sceneSystem<BombSystem>(s).list()->count());
    levelCore(s).dispatcher->update(0.02f);
    EXPECT_EQ(0, sceneSystem<BombSystem>(s).list()->count());
    BombBreak* debris = firstIn<BombBreak>(levelCore(s).animations);
    ASSERT_NE(nullptr, debris);
    EXPECT_EQ(7, debris->particleCount);
}

// ---- the wing break's feathers

TEST_F(SceneRockets, OnlyTheWingBreaksFeathersEndTheirBookkeeping)
{
    GameScene* s = level({candyAt(100, 100)});
    WingsBreak* left = WingsBreak::alloc()->initWith(-135, 0);
    WingsBreak* other = WingsBreak::alloc()->initWith(-45, 0);
    levelCore(s).animations->addChild(left);
    levelCore(s).animations->addChild(other);
    // Just the first slot is filled, so the pool holds one WingsBreak that is noted there and one
    // that is not; the flag must fall for the noted one alone.
    levelCore(s).wingsParticles[0] = left;
    levelCore(s).wingsParticlesActive = true;
    s->particlesFinished(other);
    EXPECT_TRUE(levelCore(s).wingsParticlesActive);
    s->particlesFinished(left);
    EXPECT_FALSE(levelCore(s).wingsParticlesActive);
    // The finished feathers leave the pool at its next update, even one of no length.
    levelCore(s).animations->update(0);
    EXPECT_EQ(1, levelCore(s).animations->childrenCount()) << "the pool lets the feathers go";
    // Gives back the references from alloc, which kept both objects valid after the pool dropped
    // one of them.
    left->release();
    other->release();
}

} // namespace
