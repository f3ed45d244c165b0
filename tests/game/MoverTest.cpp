/*
 * Checks how a Mover reads a path from text and then travels along it in fixed time steps. The
 * helpers build a mover and load its path; the travel tests then call start(), which sets the
 * first position, target and velocity, and advance it with update(). A path is closed, so the
 * target index wraps at both ends. An update that passes a point ends exactly on it and carries
 * the unused time in overflow into the next one. Some tests write pos directly to put the mover
 * just short of a point.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/YString.h"
#include "game/Mover.h"
#include "support/FixedStep.h"

namespace {

// Rotation defaults to 0, which keeps the angle out of the tests that look only at travel.
Mover* makeMover(int capacity, int speed, int rotateSpeed = 0)
{
    Mover* m = Mover::allocAndAutorelease();
    return m->initWithPathCapacityMoveSpeedRotateSpeed(capacity, speed, rotateSpeed);
}

// The capacity is set before the path is read, because points that do not fit are dropped. At the
// default 60 px/s a step of 1/60 s covers one pixel, so step counts read as distances.
Mover* moverOnPath(const char* text, Vector start, int capacity = 100, int speed = 60)
{
    Mover* m = makeMover(capacity, speed);
    m->setPathFromStringandStart(YString::createWithAscii(text, -1), start);
    return m;
}

TEST(Mover, CirclePathsGoRoundTheStart)
{
    struct Case {
        const char* text;
        int points;
        bool secondBelowFirst;
    };
    const Case cases[] = {
        {"RC100", 50, true}, {"RA100", 50, false}, {"RC7", 3, true},
        {"RC1", 0, false},   {"RC-10", 0, false},  {"R", 0, false}, {"RC", 0, false},
    };
    for (const Case& c : cases) {
        Mover* m = moverOnPath(c.text, Vector{200, 300});
        EXPECT_EQ(c.points, m->pathLen) << c.text;
        // With no second point there is nothing to compare, and with no points even path[0] must
        // not be read.
        if (c.points < 2)
            continue;
        // Skipping the two letters leaves the radius: for RC7 the first point lies at x = 200 + 7
        // = 207, level with the centre.
        EXPECT_FLOAT_EQ(200.0f + std::atoi(c.text + 2), m->path[0].x) << c.text;
        EXPECT_EQ(300.0f, m->path[0].y) << c.text;
        EXPECT_EQ(c.secondBelowFirst, m->path[1].y > m->path[0].y) << c.text;
    }
    Mover* circle = moverOnPath("RC100", Vector{200, 300});
    // Fifty points divide the circle into steps of 360 / 50 = 7.2°, so the second point lies one
    // such step round from the first.
    EXPECT_NEAR(200 + 100 * std::cos(7.2 * M_PI / 180), circle->path[1].x, 1e-3);
    EXPECT_NEAR(300 + 100 * std::sin(7.2 * M_PI / 180), circle->path[1].y, 1e-3);
}

TEST(Mover, ListPathsAreRelativeToTheStart)
{
    struct Case {
        const char* text;
        std::vector<Vector> points;
    };
    // Each pair is added to the start, not to the previous point: 10,10 after 10,0 gives (60, 60),
    // not (70, 60). A missing second number and text that is no number both count as 0, and a
    // trailing comma adds no point.
    const Case cases[] = {
        {"10,0,10,10,", {{50, 50}, {60, 50}, {60, 60}}},
        {"5", {{50, 50}, {55, 50}}},
        {"", {{50, 50}}},
        {"x,3,-4,2.5", {{50, 50}, {50, 53}, {46, 52.5f}}},
    };
    for (const Case& c : cases) {
        Mover* m = moverOnPath(c.text, Vector{50, 50});
        // Asserting the count first keeps the loop from reading past the mover's points.
        ASSERT_EQ(static_cast<int>(c.points.size()), m->pathLen) << "\"" << c.text << "\"";
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_EQ(c.points[i].x, m->path[i].x) << "\"" << c.text << "\" point " << i;
            EXPECT_EQ(c.points[i].y, m->path[i].y) << "\"" << c.text << "\" point " << i;
        }
    }
}

TEST(Mover, PointsBeyondTheCapacityAreDropped)
{
    // The start takes the first slot, so a capacity of 3 leaves room for two of the four listed
    // points. A capacity of 0 has no room even for the start.
    Mover* m = moverOnPath("1,1,2,2,3,3,4,4", Vector{0, 0}, 3);
    EXPECT_EQ(3, m->pathLen);
    EXPECT_EQ(2.0f, m->path[2].x);
    Mover* none = moverOnPath("1,1", Vector{0, 0}, 0);
    EXPECT_EQ(0, none->pathLen);
}

TEST(Mover, FollowsTheClosedPathAtThePointsSpeeds)
{
    Mover* m = moverOnPath("60,0,60,60", Vector{0, 0});
    m->setMoveSpeedforPoint(120, 2); // the segment down to (60, 60) is twice as fast
    m->start();
    EXPECT_EQ(1, m->targetPoint);
    EXPECT_EQ(60.0f, m->offset.x);
    for (int i = 0; i < 30; ++i)
        m->update(kStep);
    EXPECT_NEAR(30.0f, m->pos.x, 1e-4);
    // Sixty steps of 1/60 s add up to a hair under one second: one step more reaches the point.
    for (int i = 0; i < 31; ++i)
        m->update(kStep);
    EXPECT_EQ(2, m->targetPoint);
    // The segment is 60 px long, so 120 shows that offset is a velocity in px/s, taken from the
    // speed of the point being approached.
    EXPECT_NEAR(120.0f, m->offset.y, 1e-4);
    for (int i = 0; i < 31; ++i)
        m->update(kStep);
    EXPECT_EQ(0, m->targetPoint) << "after the last point the path closes on the first";
}

TEST(Mover, LeftoverTimeIsSpentAtTheStartOfTheNextStep)
{
    Mover* m = moverOnPath("10,0,10,60", Vector{0, 0});
    m->start();
    m->pos = Vector{9.5f, 0};
    m->update(kStep);
    // One pixel of travel passes the point by half a pixel: the step ends on the point.
    EXPECT_EQ(10.0f, m->pos.x);
    EXPECT_EQ(0.0f, m->pos.y);
    // Half a pixel at 60 px/s is 0.5 / 60 = 1/120 s, which the next step adds to its own 1/60 s to
    // travel 1.5 px.
    EXPECT_NEAR(1.0 / 120.0, m->overflow, 1e-6);
    EXPECT_EQ(2, m->targetPoint);
    m->update(kStep);
    EXPECT_EQ(0.0f, m->overflow);
    EXPECT_NEAR(60.0 * (1.0 / 60.0 + 1.0 / 120.0), m->pos.y, 1e-4);
}

TEST(Mover, ALapTakesThePathsLengthOverItsSpeed)
{
    // Four sides of 100 px, the closing one included, take 4 s at 100 px/s, or 240 steps. Time
    // lost at the corners would leave the mover short of the start.
    Mover* m = moverOnPath("100,0,100,100,0,100", Vector{0, 0}, 100, 100);
    m->start();
    for (int i = 0; i < 240; ++i)
        m->update(kStep);
    EXPECT_NEAR(0.0f, m->pos.x, 0.05);
    EXPECT_NEAR(0.0f, m->pos.y, 0.05);
}

TEST(Mover, ReverseRunsTowardLowerIndicesAndWraps)
{
    Mover* m = moverOnPath("30,0,30,30", Vector{0, 0}, 100, 60);
    // Reverse is set before start(), which then begins on the last point and heads for the one
    // before it.
    m->setMoveReverse(true);
    m->start();
    EXPECT_EQ(30.0f, m->pos.y);
    EXPECT_EQ(1, m->targetPoint);
    for (int i = 0; i < 31; ++i)
        m->update(kStep);
    EXPECT_EQ(0, m->targetPoint);
    for (int i = 0; i < 31; ++i)
        m->update(kStep);
    EXPECT_EQ(2, m->targetPoint) << "from point 0 backward comes the last point";
}

TEST(Mover, RotatesEveryStepUnlessPaused)
{
    Mover* m = makeMover(4, 60, 90);
    m->update(0.5f);
    EXPECT_EQ(45.0, m->angle) << "a mover without a path still rotates";
    m->pause();
    m->update(0.5f);
    EXPECT_EQ(45.0, m->angle);
    m->unpause();
    for (int i = 0; i < 10; ++i)
        m->update(1.0f);
    EXPECT_EQ(945.0, m->angle) << "the angle is not wrapped";
}

TEST(Mover, PauseKeepsOffsetAndOverflow)
{
    Mover* m = moverOnPath("10,0,10,60", Vector{0, 0});
    m->start();
    m->pos = Vector{9.5f, 0};
    m->update(kStep);
    float overflow = m->overflow;
    Vector offset = m->offset;
    m->pause();
    m->update(kStep);
    m->unpause();
    EXPECT_EQ(overflow, m->overflow);
    EXPECT_EQ(offset.y, m->offset.y);
    EXPECT_EQ(10.0f, m->pos.x);
}

TEST(Mover, SpeedZeroFinishesTheSegmentThenStops)
{
    Mover* m = moverOnPath("30,0,30,30", Vector{0, 0});
    m->start();
    // The first segment's velocity was already set by start(), so the new speed counts only from
    // (30, 0) on.
    m->setMoveSpeed(0);
    for (int i = 0; i < 120; ++i)
        m->update(kStep);
    EXPECT_EQ(30.0f, m->pos.x);
    EXPECT_EQ(0.0f, m->pos.y);
    EXPECT_EQ(0.0f, m->offset.x);
    EXPECT_EQ(0.0f, m->offset.y);
}

TEST(Mover, OnePointPathsStayPutAndEmptyPathsOnlyRotate)
{
    for (bool reverse : {false, true}) {
        Mover* m = makeMover(1, 60, 30);
        // The only point is both start and target. Normalising that zero-length segment would
        // divide 0 by 0, hence the NaN check below.
        m->addPathPoint(Vector{7, 8});
        m->addPathPoint(Vector{9, 9}); // beyond the capacity
        m->setMoveReverse(reverse);
        m->start();
        for (int i = 0; i < 10; ++i)
            m->update(kStep);
        EXPECT_EQ(1, m->pathLen);
        EXPECT_EQ(7.0f, m->pos.x);
        EXPECT_EQ(8.0f, m->pos.y);
        EXPECT_EQ(0, m->targetPoint);
        EXPECT_EQ(0.0f, m->offset.x);
        EXPECT_FALSE(std::isnan(m->offset.y));
        EXPECT_NEAR(5.0, m->angle, 1e-5);
    }
    Mover* empty = moverOnPath("RC1", Vector{0, 0}, 10);
    empty->start();
    empty->update(kStep);
    EXPECT_EQ(0, empty->pathLen);
    EXPECT_EQ(0.0f, empty->pos.x);
}

TEST(Mover, JumpHeadsForTheFollowingPoint)
{
    Mover* m = moverOnPath("30,0,30,30", Vector{0, 0});
    m->start();
    m->jumpToPoint(2);
    EXPECT_EQ(30.0f, m->pos.y);
    // This update only takes the arrival at point 2 and picks the next target: y is still 30 at
    // the end, so travel begins one step later.
    m->update(kStep);
    EXPECT_EQ(0, m->targetPoint);
    m->jumpToPoint(7); // no such point: nothing
    m->jumpToPoint(-1);
    EXPECT_EQ(0, m->targetPoint);
    EXPECT_EQ(30.0f, m->pos.y);
}

} // namespace
