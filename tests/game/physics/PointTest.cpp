/*
 * Checks point physics against numbers worked out by hand, from a single integration step up to a
 * whole system's update. A step moves a point Verlet-style, by the distance covered in the step
 * before plus acceleration times dt squared, so shifting pos or prevPos between steps changes the
 * velocity. A separate relaxation pass moves linked points towards their rest lengths, and
 * ConstraintSystem steps its whole list before relaxing it. Tests share no points: each sets up
 * pins, positions and constraints first, then runs a step or pass and reads the result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/physics/ConstraintSystem.h"
#include "support/FixedStep.h"

namespace {

// Leaves prevPos alone, so a new point has no earlier position to take speed from and its first
// step starts at rest. Callers don't release the result, unlike objects made here with alloc.
ConstraintedPoint* pointAt(float x, float y, float weight = 1.0f)
{
    ConstraintedPoint* p = ConstraintedPoint::create();
    p->setWeight(weight);
    p->pos = Vector{x, y};
    return p;
}

TEST(MaterialPoint, FirstStepFromRestFallsByGravityTimesDtSquared)
{
    const float weights[] = {1.0f, 0.02f, 0.00001f};
    for (float w : weights) {
        ConstraintedPoint* p = pointAt(0, 0, w);
        // Weight cancels out: the gravity force grows with it and the step multiplies by its
        // inverse. The fall from rest is 1568 / 3600 = 0.4356 for 1 and 0.00001 alike.
        p->update(kStep);
        EXPECT_EQ(0.0f, p->pos.x) << "weight " << w;
        EXPECT_NEAR(1568.0 / 3600.0, p->pos.y, 1e-6) << "weight " << w;
        EXPECT_NEAR(1568.0 / 60.0, p->v.y, 1e-4) << "weight " << w;
        EXPECT_EQ(0.0f, p->prevPos.y) << "weight " << w;
        // Verlet carries the first step on: the second adds the same again plus one more.
        p->update(kStep);
        EXPECT_NEAR(3 * 1568.0 / 3600.0, p->pos.y, 1e-5) << "weight " << w;
    }
}

TEST(MaterialPoint, WeightKeepsGravityAndInverse)
{
    ConstraintedPoint* p = pointAt(0, 0, 0.5f);
    EXPECT_EQ(2.0f, p->invWeight);
    // Gravity is held as a force already scaled by the weight, 1568 * 0.5 = 784, so setWeight has
    // to refresh it together with the inverse.
    EXPECT_EQ(784.0f, p->gravity.y);
    EXPECT_EQ(0.0f, p->gravity.x);
}

TEST(MaterialPoint, WithoutGravityAPointKeepsItsVelocity)
{
    ConstraintedPoint* p = pointAt(10, 10);
    p->disableGravity = true;
    // The gap from prevPos to pos is the velocity per step, (2, -1). Five steps add (10, -5) to
    // (10, 10).
    p->prevPos = Vector{8, 11};
    for (int i = 0; i < 5; ++i)
        p->update(kStep);
    EXPECT_EQ(20.0f, p->pos.x);
    EXPECT_EQ(5.0f, p->pos.y);
}

TEST(MaterialPoint, ForcesAddUpAndDivideByTheWeight)
{
    ConstraintedPoint* p = pointAt(0, 0, 2.0f);
    p->disableGravity = true;
    // Each id is a slot of its own and the step sums them: (7200, 3600) / 2 = (3600, 1800), which
    // times 1 / 3600 moves the point by (1, 0.5).
    p->setForcewithID(Vector{7200, 0}, 0);
    p->setForcewithID(Vector{0, 3600}, 3);
    EXPECT_EQ(3, p->highestForceIndex);
    p->update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(3600.0f, p->a.x);
    EXPECT_FLOAT_EQ(1800.0f, p->a.y);
    EXPECT_FLOAT_EQ(1.0f, p->pos.x);
    EXPECT_FLOAT_EQ(0.5f, p->pos.y);

    // Deleting empties the slot without lowering highestForceIndex; resetForces is what takes it
    // back to -1, meaning no forces.
    p->deleteForce(3);
    EXPECT_EQ(3, p->highestForceIndex) << "deleting a force keeps the highest index";
    EXPECT_EQ(0.0f, p->getForce(3).y);
    p->resetForces();
    EXPECT_EQ(-1, p->highestForceIndex);
    EXPECT_EQ(0.0f, p->getForce(0).x);
}

TEST(MaterialPoint, ForceIdsOutsideTheSlotsAreIgnored)
{
    ConstraintedPoint* p = pointAt(0, 0);
    const int ids[] = {-1, 10, 1000};
    for (int id : ids) {
        p->setForcewithID(Vector{1, 1}, id);
        p->deleteForce(id);
        EXPECT_EQ(0.0f, p->getForce(id).x) << "id " << id;
    }
    EXPECT_EQ(-1, p->highestForceIndex);
}

TEST(MaterialPoint, ImpulseMovesThePositionAndBecomesVelocity)
{
    ConstraintedPoint* p = pointAt(0, 0);
    p->disableGravity = true;
    p->update(kStep);
    // The step at rest above has set prevPos to (0, 0). The impulse shifts pos alone by 60 * 0.5 =
    // 30, and the next step carries that gap on to 60.
    p->applyImpulseDelta(Vector{60, 0}, 0.5f);
    EXPECT_EQ(30.0f, p->pos.x);
    EXPECT_EQ(0.0f, p->prevPos.x);
    p->update(kStep);
    EXPECT_EQ(60.0f, p->pos.x);
}

// Counts the integration steps it is given.
class CountingPoint : public ConstraintedPoint {
public:
    Y_OBJECT_ALLOC(CountingPoint)
    void update(float dt) override
    {
        ++steps;
        lastDt = dt;
        ConstraintedPoint::update(dt);
    }
    int steps;
    float lastDt;
};

TEST(MaterialPoint, SubStepsAreTheQuotientPlusOne)
{
    struct Case {
        float dt;
        float precision;
        int steps;
    };
    // The count is the whole part of dt / precision, plus one: 2.5 gives 3, an exact 2 also gives
    // 3, and 0.5 gives 1. A precision of zero runs no step, so lastDt is then not checked.
    const Case cases[] = {{0.05f, 0.02f, 3}, {0.04f, 0.02f, 3}, {0.01f, 0.02f, 1}, {0.05f, 0.0f, 0}};
    for (const Case& c : cases) {
        CountingPoint* p = CountingPoint::alloc();
        p->init();
        p->updatewithPrecision(c.dt, c.precision);
        EXPECT_EQ(c.steps, p->steps) << "dt " << c.dt << ", precision " << c.precision;
        if (c.steps > 0) {
            EXPECT_FLOAT_EQ(c.dt / c.steps, p->lastDt);
        }
        p->release();
    }
}

TEST(ConstraintedPoint, ResetAllKeepsThePinAndDropsConstraints)
{
    ConstraintedPoint* p = pointAt(5, 5);
    ConstraintedPoint* q = pointAt(0, 0);
    p->pin = Vector{5, 5};
    p->addConstraintwithRestLengthofType(q, 10, Constraint::DISTANCE);
    // Gives prevPos a real value first, so that finding kUnset afterwards shows resetAll put it
    // back.
    p->update(kStep);
    p->resetAll();
    EXPECT_EQ(5.0f, p->pin.x);
    EXPECT_EQ(ConstraintedPoint::kUnset, p->prevPos.x);
    EXPECT_EQ(0.0f, p->pos.x);
    EXPECT_FALSE(p->hasConstraintTo(q));
    EXPECT_EQ(1.0f, p->weight);
}

TEST(ConstraintedPoint, ConstraintLookUpsTakeTheFirstMatch)
{
    ConstraintedPoint* p = pointAt(0, 0);
    ConstraintedPoint* a = pointAt(0, 0);
    ConstraintedPoint* b = pointAt(0, 0);
    ConstraintedPoint* c = pointAt(0, 0);
    EXPECT_EQ(-1.0f, p->restLengthFor(a));
    // In list order the rest lengths become a 10, a 20, b 30. The changes below turn that into c
    // 15, a 20, c 40, and removing c takes out the 15 alone, which uncovers the 40.
    p->addConstraintwithRestLengthofType(a, 10, Constraint::DISTANCE);
    p->addConstraintwithRestLengthofType(a, 20, Constraint::NOT_MORE_THAN);
    p->addConstraintwithRestLengthofType(b, 30, Constraint::DISTANCE);
    EXPECT_EQ(10.0f, p->restLengthFor(a));

    p->changeRestLengthToFor(15, a);
    EXPECT_EQ(15.0f, p->restLengthFor(a));
    p->changeConstraintFromTo(a, c);
    EXPECT_EQ(15.0f, p->restLengthFor(c));
    EXPECT_EQ(20.0f, p->restLengthFor(a)) << "only the first constraint to a moves";
    p->changeConstraintFromTowithRestLength(b, c, 40);
    EXPECT_FALSE(p->hasConstraintTo(b));
    EXPECT_EQ(15.0f, p->restLengthFor(c)) << "the constraint listed first still answers";

    p->removeConstraint(c);
    EXPECT_EQ(40.0f, p->restLengthFor(c));
    p->removeConstraint(b); // none: nothing happens
    EXPECT_EQ(2, p->constraints->count());
    p->removeConstraints();
    EXPECT_EQ(0, p->constraints->count());
}

// One relaxation pass of the point `holder` over a single constraint to `other`.
struct RelaxCase {
    const char* what;
    Vector holder;
    float holderWeight;
    Vector other;
    float otherWeight;
    int type;
    float rest;
    Vector holderAfter;
    Vector otherAfter;
};

TEST(ConstraintedPoint, OnePassOfEachConstraintType)
{
    using C = Constraint;
    // With k = (length - rest) / (length * sum of inverse weights), each end moves by the offset
    // times k times its own inverse weight. For 100 against 60 and equal weights, k = 40 / 200 =
    // 0.2 and both move 20. A far weight of 0.25 has inverse 4, so k = 40 / 500 = 0.08 and they
    // move 8 and 32. A length under 1 counts as 1 in the divisor only: 0.5 gives k = -59.5 / 2 and
    // a move of 14.875.
    const RelaxCase cases[] = {
        {"distance, too long", {0, 0}, 1, {100, 0}, 1, C::DISTANCE, 60, {20, 0}, {80, 0}},
        {"distance, too short", {0, 0}, 1, {30, 0}, 1, C::DISTANCE, 60, {-15, 0}, {45, 0}},
        {"distance, shares by inverse weight", {0, 0}, 1, {100, 0}, 0.25f, C::DISTANCE, 60, {8, 0}, {68, 0}},
        {"distance, at rest", {0, 0}, 1, {36, 48}, 1, C::DISTANCE, 60, {0, 0}, {36, 48}},
        {"distance, divisor floored at 1", {0, 0}, 1, {0.5f, 0}, 1, C::DISTANCE, 60, {-14.875f, 0}, {15.375f, 0}},
        {"not more than, too long", {0, 0}, 1, {100, 0}, 1, C::NOT_MORE_THAN, 60, {20, 0}, {80, 0}},
        {"not more than, shorter", {0, 0}, 1, {30, 0}, 1, C::NOT_MORE_THAN, 60, {0, 0}, {30, 0}},
        {"not more than, at rest", {0, 0}, 1, {36, 48}, 1, C::NOT_MORE_THAN, 60, {0, 0}, {36, 48}},
        {"not less than, too short", {0, 0}, 1, {30, 0}, 1, C::NOT_LESS_THAN, 60, {-15, 0}, {45, 0}},
        {"not less than, longer", {0, 0}, 1, {100, 0}, 1, C::NOT_LESS_THAN, 60, {0, 0}, {100, 0}},
        {"not less than, at rest", {0, 0}, 1, {36, 48}, 1, C::NOT_LESS_THAN, 60, {0, 0}, {36, 48}},
        {"unknown type acts as distance", {0, 0}, 1, {100, 0}, 1, 7, 60, {20, 0}, {80, 0}},
    };
    for (const RelaxCase& c : cases) {
        ConstraintedPoint* holder = pointAt(c.holder.x, c.holder.y, c.holderWeight);
        ConstraintedPoint* other = pointAt(c.other.x, c.other.y, c.otherWeight);
        holder->addConstraintwithRestLengthofType(other, c.rest, c.type);
        holder->satisfyConstraints();
        EXPECT_FLOAT_EQ(c.holderAfter.x, holder->pos.x) << c.what;
        EXPECT_FLOAT_EQ(c.holderAfter.y, holder->pos.y) << c.what;
        EXPECT_FLOAT_EQ(c.otherAfter.x, other->pos.x) << c.what;
        EXPECT_FLOAT_EQ(c.otherAfter.y, other->pos.y) << c.what;
    }
}

TEST(ConstraintedPoint, CoincidentPointsSeparateAlongTheDiagonal)
{
    ConstraintedPoint* a = pointAt(5, 5);
    ConstraintedPoint* b = pointAt(5, 5);
    // Points in one place have no direction to part in, so a fixed one is used. Its length, sqrt
    // 2, counts as distance they already had, which leaves them 58.59 apart and not 60.
    a->addConstraintwithRestLengthofType(b, 60, Constraint::DISTANCE);
    a->satisfyConstraints();
    // d is taken as (1, 1): k = (sqrt 2 - 60) / (sqrt 2 * 2) = -20.7132...
    EXPECT_NEAR(5 - 20.71320, a->pos.x, 1e-4);
    EXPECT_EQ(a->pos.x, a->pos.y);
    EXPECT_NEAR(5 + 20.71320, b->pos.x, 1e-4);
    EXPECT_EQ(b->pos.x, b->pos.y);
}

TEST(ConstraintedPoint, PinnedPointsSnapBackAndSkipTheirOwnConstraints)
{
    ConstraintedPoint* pinned = pointAt(0, 0);
    ConstraintedPoint* free = pointAt(100, 0);
    pinned->pin = Vector{3, 4};
    pinned->addConstraintwithRestLengthofType(free, 60, Constraint::DISTANCE);
    pinned->satisfyConstraints();
    EXPECT_EQ(3.0f, pinned->pos.x);
    EXPECT_EQ(4.0f, pinned->pos.y);
    EXPECT_EQ(100.0f, free->pos.x) << "a pinned point moves no neighbour through its own constraints";

    // A pinned far end is not moved; the holder moves by its own share only.
    ConstraintedPoint* holder = pointAt(0, 0);
    holder->addConstraintwithRestLengthofType(pinned, 60, Constraint::DISTANCE);
    // The pin is still (3, 4), but the holder's pass measures from pos, which returns to the pin
    // in the pinned point's own pass. The pinned end's inverse weight still counts in the divisor,
    // so the holder moves 40 / 2 = 20, not 40.
    pinned->pos = Vector{100, 0};
    holder->satisfyConstraints();
    EXPECT_FLOAT_EQ(20.0f, holder->pos.x);
    EXPECT_EQ(100.0f, pinned->pos.x);
}

TEST(ConstraintedPoint, OnlyThePinsXDecides)
{
    const struct {
        // An x of -1 means no pin, whatever y holds: (-1, 7) leaves the point free, while (7, -1)
        // pins it.
        Vector pin;
        bool pinned;
    } cases[] = {{{-1, -1}, false}, {{-1, 7}, false}, {{7, -1}, true}, {{0, 0}, true}};
    for (const auto& c : cases) {
        ConstraintedPoint* p = pointAt(50, 50);
        p->pin = c.pin;
        EXPECT_EQ(c.pinned, p->isPinned()) << "pin (" << c.pin.x << ", " << c.pin.y << ")";
        p->satisfyConstraints();
        EXPECT_EQ(c.pinned ? c.pin.x : 50.0f, p->pos.x) << "pin (" << c.pin.x << ", " << c.pin.y << ")";
    }
}

TEST(ConstraintedPoint, LaterConstraintsSeeEarlierCorrections)
{
    ConstraintedPoint* a = pointAt(0, 0);
    ConstraintedPoint* b = pointAt(100, 0);
    ConstraintedPoint* c = pointAt(0, 100);
    a->addConstraintwithRestLengthofType(b, 60, Constraint::DISTANCE);
    a->addConstraintwithRestLengthofType(c, 60, Constraint::DISTANCE);
    a->satisfyConstraints();
    // After the first, a is at (20, 0); the second then works from there: d = (-20, 100).
    EXPECT_FLOAT_EQ(80.0f, b->pos.x);
    EXPECT_NEAR(15.88348, a->pos.x, 1e-4);
    EXPECT_NEAR(20.58260, a->pos.y, 1e-4);
    EXPECT_NEAR(4.11652, c->pos.x, 1e-4);
    EXPECT_NEAR(79.41740, c->pos.y, 1e-4);
}

TEST(ConstraintSystem, IntegratesEveryPointThenRelaxesInListOrder)
{
    ConstraintSystem* system = ConstraintSystem::alloc();
    system->init();
    EXPECT_EQ(1, system->relaxationTimes);
    ConstraintedPoint* top = pointAt(0, 0);
    ConstraintedPoint* bottom = pointAt(0, 100);
    top->pin = top->pos;
    bottom->addConstraintwithRestLengthofType(top, 60, Constraint::DISTANCE);
    // With the top listed first, each pass has it back on its pin before the bottom measures. The
    // other way round, the first pass would measure from a top at 0.4356.
    system->addPart(top);
    system->addPart(bottom);
    system->relaxationTimes = 3;
    system->update(kStep);
    // Both fell by one step; the pin put the top back, and the bottom, held by a pinned point,
    // moves only its own half of the stretch each pass.
    EXPECT_EQ(0.0f, top->pos.y);
    // Starts at 100.4356; the stretch beyond 60 halves each pass, giving 80.2178, 70.1089 and
    // 65.0544.
    float y = 100.0f + 1568.0f * kStep * kStep;
    for (int pass = 0; pass < 3; ++pass)
        y -= (y - 60.0f) / 2.0f;
    EXPECT_NEAR(y, bottom->pos.y, 1e-4);

    ConstraintedPoint* first = pointAt(1, 1);
    system->addPartAt(first, 0);
    EXPECT_EQ(first, system->parts->objectAtIndex(0));
    EXPECT_EQ(top, system->parts->objectAtIndex(1));
    system->release();
}

} // namespace
