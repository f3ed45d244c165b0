#include <gtest/gtest.h>

#include "math/MoveVariable.h"

namespace {

TEST(MoveVariable, MovesTowardTheTargetAndStopsOnIt)
{
    struct Case {
        float start;
        float target;
        float speed;
        float delta;
        float after;
        bool arrived;
    };
    const Case cases[] = {
        {0.8f, 1.0f, 2.0f, 0.25f, 1.0f, true},  // would pass the target: clamped
        {0.0f, 1.0f, 1.0f, 0.5f, 0.5f, false},  // still on the way up
        {5.0f, 1.0f, 2.0f, 1.0f, 3.0f, false},  // on the way down
        {2.0f, 1.0f, 10.0f, 1.0f, 1.0f, true},  // clamped from below
        {1.5f, 1.0f, 0.5f, 1.0f, 1.0f, true},   // lands exactly
        {1.0f, 1.0f, 3.0f, 1.0f, 1.0f, false},  // already there
        {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, false},  // no speed
    };
    for (const Case& c : cases) {
        float v = c.start;
        bool arrived = moveVariableToTarget(&v, c.target, c.speed, c.delta);
        EXPECT_EQ(c.after, v) << "from " << c.start << " to " << c.target;
        EXPECT_EQ(c.arrived, arrived) << "from " << c.start << " to " << c.target;
    }
}

TEST(MoveVariable, ReportsArrivalOnlyOnce)
{
    float v = 0.8f;
    EXPECT_TRUE(moveVariableToTarget(&v, 1.0f, 2.0f, 0.25f));
    EXPECT_FALSE(moveVariableToTarget(&v, 1.0f, 2.0f, 0.25f));
    EXPECT_EQ(1.0f, v);
}

} // namespace
