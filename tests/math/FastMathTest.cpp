/*
 * Checks the table-driven sine and cosine: a full turn has 1024 entries, fmIndex turns an angle
 * into an entry, and fmSin and fmCos return what is stored there. Expected values are worked out
 * here in double from kPi and compared exactly, so even a change in rounding fails. The tests of
 * stored values rely on the index being right, which the index tests pin down first. No test has
 * to call fmInit beforehand, as the tables must be ready before main.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/FastMath.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kStep = static_cast<float>(2.0 * kPi / 1024.0);

// Another static initialiser may reach the tables before the library's own has run.
const float sinOfQuarterTurnAtStart = fmSin(static_cast<float>(kPi / 2));

TEST(FastMath, TablesAreReadyForOtherStaticInitialisers)
{
    EXPECT_EQ(1.0f, sinOfQuarterTurnAtStart);
}

TEST(FastMath, IndexTruncatesTowardZeroAndWrapsNegativeAngles)
{
    struct Case {
        const char* what;
        float radians;
        int index;
    };
    // Truncation toward zero makes entry 0 serve both sides of zero: -0.001 is about -0.16 steps
    // and becomes 0, while -1.01 steps becomes -1, and -1 & 1023 is 1023. Three and a quarter
    // turns backwards is -3328 steps, which wraps to 768.
    const Case cases[] = {
        {"zero", 0.0f, 0},
        {"quarter turn", static_cast<float>(kPi / 2), 256},
        {"half turn", static_cast<float>(kPi), 512},
        {"just below one step", kStep * 0.999f, 0},
        {"just above one step", kStep * 1.001f, 1},
        {"nine and nine tenths steps", kStep * 9.9f, 9},
        {"small negative angle", -0.001f, 0},
        {"just beyond minus one step", kStep * -1.01f, 1023},
        {"minus a quarter turn", static_cast<float>(-kPi / 2), 768},
        {"one and a half turns", static_cast<float>(3 * kPi), 512},
        {"minus three turns and a quarter", static_cast<float>(-6.5 * kPi), 768},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, fmIndex(c.radians)) << c.what << " (" << c.radians << " rad)";
}

// Right at the edges between entries only the exact arithmetic gives the right entry: the angle
// times 1024 in float, widened, divided by pi and halved in double, truncated toward zero. A
// version that divides in float, say, lands one entry off for about one float in eighty here.
TEST(FastMath, IndexAtTheEdgesBetweenEntriesFollowsTheDoubleArithmetic)
{
    int checked = 0;
    // The 601 edges with 12 floats each make 7212 checks. Each walk starts six floats below its
    // edge, and k passes two turns in both directions, so wrapping is covered as well.
    for (int k = -2100; k <= 2100; k += 7) {
        float angle = static_cast<float>(2.0 * kPi * k / 1024.0);
        for (int ulp = 0; ulp < 6; ++ulp)
            angle = std::nextafter(angle, -std::numeric_limits<float>::infinity());
        for (int ulp = 0; ulp < 12; ++ulp, ++checked) {
            double turns = static_cast<double>(angle * 1024.0f) / kPi * 0.5;
            int expected = static_cast<int>(turns) & 1023;
            ASSERT_EQ(expected, fmIndex(angle)) << "angle " << angle << " at the edge before entry " << k;
            ASSERT_EQ(fmSin(static_cast<float>(2.0 * kPi * (expected + 0.5) / 1024.0)), fmSin(angle))
                << "angle " << angle;
            angle = std::nextafter(angle, std::numeric_limits<float>::infinity());
        }
    }
    EXPECT_GT(checked, 7000);
}

TEST(FastMath, EntriesAreTheDoubleFunctionsStoredAsFloat)
{
    for (int i = 0; i < 1024; ++i) {
        // Half a step into the entry, rounding the angle to float cannot tip it into a neighbour.
        float middleOfEntry = static_cast<float>(2.0 * kPi * (i + 0.5) / 1024.0);
        double a = 2.0 * kPi * i / 1024.0;
        ASSERT_EQ(static_cast<float>(std::sin(a)), fmSin(middleOfEntry)) << "entry " << i;
        ASSERT_EQ(static_cast<float>(std::cos(a)), fmCos(middleOfEntry)) << "entry " << i;
    }
}

TEST(FastMath, ExactValuesAtTheCardinalAngles)
{
    EXPECT_EQ(0.0f, fmSin(0.0f));
    EXPECT_EQ(1.0f, fmCos(0.0f));
    EXPECT_EQ(1.0f, fmSin(static_cast<float>(kPi / 2)));
    EXPECT_EQ(-1.0f, fmCos(static_cast<float>(kPi)));
    EXPECT_EQ(0.0f, fmSin(-0.001f));
}

TEST(FastMath, AnInitAfterStartChangesNothing)
{
    float before = fmSin(1.0f);
    fmInit();
    EXPECT_EQ(before, fmSin(1.0f));
}

TEST(FastMath, AnglesBeyondTheIntegerRangeStillLandInTheTable)
{
    const float angles[] = {3.0e9f, -3.0e9f, 1.0e30f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    // Scaled to steps, these values do not fit an int, and C++ leaves such a cast undefined. So
    // the formula of the edge test cannot supply an expected entry.
    for (float a : angles) {
        int index = fmIndex(a);
        EXPECT_GE(index, 0) << a;
        EXPECT_LT(index, 1024) << a;
        EXPECT_TRUE(std::isfinite(fmSin(a))) << a;
    }
    EXPECT_EQ(0, fmIndex(std::numeric_limits<float>::quiet_NaN()));
}

} // namespace
