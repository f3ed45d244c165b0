/*
 * Checks the helpers that turn angles into unit vectors and rotate vectors about the origin or a
 * given centre. They read sine and cosine from a table, so the first test compares with a
 * tolerance and the second shows the steps of the table.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/ValueHelpers.h"
#include "math/FastMath.h"

namespace {

const double kPi = 3.14159265358979323846;
// One step of the 1024-entry table.
const float kStep = static_cast<float>(2 * kPi / 1024);

TEST(ValueHelpers, RotationsFollowTheTable)
{
    struct Case {
        const char* name;
        Vector got;
        Vector expected;
    };
    const Case cases[] = {
        {"angle 0", vectForAngle(0), vect(1, 0)},
        {"angle pi/2", vectForAngle(static_cast<float>(kPi / 2)), vect(0, 1)},
        {"(1,0) by pi/2", vectRotate(vect(1, 0), kPi / 2), vect(0, 1)},
        {"(2,3) by pi", vectRotate(vect(2, 3), kPi), vect(-2, -3)},
        {"(0,1) by -pi/2", vectRotate(vect(0, 1), -kPi / 2), vect(1, 0)},
        {"(11,10) around (10,10) by pi/2", vectRotateAround(vect(11, 10), kPi / 2, 10, 10), vect(10, 11)},
        {"(5,5) around itself", vectRotateAround(vect(5, 5), 1.234, 5, 5), vect(5, 5)},
    };
    for (const Case& c : cases) {
        // Two steps are about 0.0123, which leaves room for the angle being cut to a table entry.
        EXPECT_NEAR(c.expected.x, c.got.x, 2 * kStep) << c.name;
        EXPECT_NEAR(c.expected.y, c.got.y, 2 * kStep) << c.name;
    }
}

TEST(ValueHelpers, AnglesWithinOneTableStepRotateAlike)
{
    // Quantised: every angle inside one step of the table gives the very same result.
    float base = 100 * kStep;
    // The offsets 0.1 and 0.8 share an entry only if the angle is rounded down; rounding to the
    // nearest would part them.
    Vector a = vectRotate(vect(3, -7), base + 0.1f * kStep);
    Vector b = vectRotate(vect(3, -7), base + 0.8f * kStep);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    // (4,-6) minus the centre (1,-1) is (3,-5), so rotating that and adding the centre back must
    // agree.
    Vector around = vectRotateAround(vect(4, -6), base + 0.5f * kStep, 1, -1);
    Vector shifted = vectRotate(vect(3, -5), base + 0.5f * kStep);
    EXPECT_FLOAT_EQ(shifted.x + 1, around.x);
    EXPECT_FLOAT_EQ(shifted.y - 1, around.y);
    Vector unit = vectForAngle(base);
    EXPECT_EQ(fmCos(base), unit.x);
    EXPECT_EQ(fmSin(base), unit.y);
}

} // namespace
