/*
 * Pins the results of the collision and angle helpers on small inputs that can be checked by hand,
 * mostly in tables of cases. Segment and box tests run twice with the arguments exchanged, since
 * the answer must not depend on their order. Touching counts as meeting throughout. The angle
 * tests compare angleTo0_360 with a slow but obvious loop, and then with inputs on which that loop
 * would never finish.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <random>

#include "math/Geometry.h"

namespace {

TEST(Geometry, LineInLine)
{
    struct Case {
        const char* what;
        float s[8];
        bool crosses;
    };
    const Case cases[] = {
        {"diagonals of a square", {0, 0, 10, 10, 0, 10, 10, 0}, true},
        {"end to end at a corner", {0, 0, 10, 0, 10, 0, 10, 10}, true},
        {"one end touching the other's middle", {0, 0, 10, 0, 5, 0, 5, 10}, true},
        {"parallel apart", {0, 0, 10, 0, 0, 5, 10, 5}, false},
        {"on one line without overlap", {0, 0, 1, 0, 5, 0, 6, 0}, true},
        {"stopping one pixel short", {0, 0, 10, 0, 5, 1, 5, 10}, false},
        {"crossing lines beyond the segments", {0, 0, 1, 1, 10, 0, 9, 1}, false},
    };
    for (const Case& c : cases) {
        const float* s = c.s;
        EXPECT_EQ(c.crosses, lineInLine(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7])) << c.what;
        EXPECT_EQ(c.crosses, lineInLine(s[4], s[5], s[6], s[7], s[0], s[1], s[2], s[3]))
            << c.what << ", segments swapped";
    }
}

TEST(Geometry, LineInRect)
{
    // The rectangle [10, 30] x [10, 30].
    struct Case {
        const char* what;
        float s[4];
        bool hits;
    };
    // The two misses near a corner have bounding boxes that overlap the rectangle, so comparing
    // ranges is not enough. From (0, 12) to (12, 0) x + y stays 12, while the nearest corner (10,
    // 10) has 20.
    const Case cases[] = {
        {"wholly inside", {12, 12, 15, 15}, true},
        {"along the top border", {0, 10, 40, 10}, true},
        {"ending on a corner", {0, 0, 10, 10}, true},
        {"beside it", {0, 0, 5, 40}, false},
        {"through the corner region, entering", {0, 5, 20, 25}, true},
        {"through the corner region, missing", {0, 12, 12, 0}, false},
        {"across from corner to corner", {0, 0, 40, 40}, true},
        {"across vertically", {20, 0, 20, 40}, true},
        {"a point outside", {0, 0, 0, 0}, false},
        {"a point inside", {20, 20, 20, 20}, true},
        {"missing past the bottom-right corner", {25, 40, 40, 25}, false},
    };
    for (const Case& c : cases) {
        const float* s = c.s;
        EXPECT_EQ(c.hits, lineInRect(s[0], s[1], s[2], s[3], 10, 10, 20, 20)) << c.what;
        EXPECT_EQ(c.hits, lineInRect(s[2], s[3], s[0], s[1], 10, 10, 20, 20)) << c.what << ", reversed";
    }
}

struct Box {
    Vector c[4];
};

// Corners go round the box, so neighbours in the array share an edge, and size 0 gives four equal
// corners.
Box square(float x, float y, float size)
{
    return Box{{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}}};
}

bool boxesMeet(const Box& a, const Box& b)
{
    return obbInOBB(a.c[0], a.c[1], a.c[2], a.c[3], b.c[0], b.c[1], b.c[2], b.c[3]);
}

TEST(Geometry, OrientedBoxes)
{
    // A diamond whose corners pass the square's own axes but whose edge stays clear of the
    // square's corner: only the diamond's axes separate them.
    const Box diamond{{{13, 8}, {18, 13}, {13, 18}, {8, 13}}};
    // Measured along x + y, the square ends at 20. The first diamond starts at 21 and stays clear
    // by 1; this one, moved by -1 on both axes, starts at 19 and meets the corner (10, 10).
    const Box touchingDiamond{{{12, 7}, {17, 12}, {12, 17}, {7, 12}}};
    struct Case {
        const char* what;
        Box a;
        Box b;
        bool meet;
    };
    const Case cases[] = {
        {"equal boxes", square(0, 0, 10), square(0, 0, 10), true},
        {"sharing an edge", square(0, 0, 10), square(10, 0, 10), true},
        {"sharing a corner", square(0, 0, 10), square(10, 10, 10), true},
        {"moved by more than the width", square(0, 0, 10), square(11, 0, 10), false},
        {"one inside the other", square(0, 0, 10), square(2, 2, 3), true},
        {"separated only by the turned box's axis", square(0, 0, 10), diamond, false},
        {"turned box touching a corner", square(0, 0, 10), touchingDiamond, true},
        {"zero-size box inside", square(0, 0, 10), square(5, 5, 0), true},
        {"zero-size box outside", square(0, 0, 10), square(50, 50, 0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.meet, boxesMeet(c.a, c.b)) << c.what;
        EXPECT_EQ(c.meet, boxesMeet(c.b, c.a)) << c.what << ", boxes swapped";
    }
}

TEST(Geometry, ZeroSizeBoxMakesNoNaN)
{
    const Box point = square(5, 5, 0);
    const Box flat{{{0, 5}, {10, 5}, {10, 5}, {0, 5}}};
    // Floating-point exception flags stay set until cleared, so they are reset before the two
    // calls and read once after both. The point has no edge of any length; the flat box is 10 wide
    // but has two edges of length zero. The calls' answers do not matter here.
    std::feclearexcept(FE_ALL_EXCEPT);
    overlaps1Way(point.c, square(0, 0, 10).c);
    overlaps1Way(flat.c, square(0, 0, 10).c);
    EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_DIVBYZERO))
        << "expected no invalid operation or division by zero for a box without extent";
}

TEST(Geometry, RectInRectIntersection)
{
    struct Case {
        const char* what;
        Rectangle outer;
        Rectangle inner;
        Rectangle part;
    };
    // The part comes back relative to the outer rectangle's corner: with the outer at (100, 100),
    // an overlap starting at (100, 120) is reported as (0, 20). Rectangles that are apart give a
    // negative size, here 10 - 20 = -10, and touching ones give 0, so a caller must check the
    // sign.
    const Case cases[] = {
        {"overlapping the top", {0, 0, 10, 10}, {5, -5, 10, 10}, {5, 0, 5, 5}},
        {"wholly inside", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
        {"touching the right edge", {0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}},
        {"apart", {0, 0, 10, 10}, {20, 0, 5, 5}, {20, 0, -10, 5}},
        {"outer away from the origin", {100, 100, 50, 50}, {90, 120, 20, 100}, {0, 20, 10, 30}},
        {"inner larger on both sides", {0, 0, 10, 10}, {-5, -5, 20, 20}, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        Rectangle r = rectInRectIntersection(c.outer, c.inner);
        EXPECT_EQ(c.part.x, r.x) << c.what;
        EXPECT_EQ(c.part.y, r.y) << c.what;
        EXPECT_EQ(c.part.w, r.w) << c.what;
        EXPECT_EQ(c.part.h, r.h) << c.what;
    }
}

TEST(Geometry, AngleTo0_360)
{
    // Both 0 and 360 are possible results, because 360 itself is not reduced: 720 loses one turn
    // and stops at 360, while -720 stops at -360 and is lifted to 0.
    const struct {
        float in;
        float out;
    } cases[] = {
        {-30, 330}, {370, 10},   {720, 360},   {-360, 0},         {360, 360},   {0, 0},
        {-720, 0},  {1080.5f, 0.5f}, {-0.25f, 359.75f}, {-1000, 80}, {359.5f, 359.5f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, angleTo0_360(c.in)) << "angleTo0_360(" << c.in << ")";
}

// The plain rule: take off 360 while the magnitude is above 360, then lift a negative result.
float angleByRepeatedSubtraction(float a)
{
    // Taking off 360 is exact for the angles used here, since the result is smaller and still fits
    // the float's spacing. Rounding can enter only when a negative rest is lifted.
    while (std::fabs(a) > 360.0f)
        a = a > 0 ? a - 360.0f : a + 360.0f;
    if (a < 0)
        a += 360.0f;
    return a;
}

TEST(Geometry, AngleTo0_360MatchesRepeatedSubtractionBitForBit)
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> small(-4000.0f, 4000.0f);
    std::uniform_real_distribution<float> large(-3.0e6f, 3.0e6f);
    for (int i = 0; i < 20000; ++i) {
        float a = i % 2 ? small(random) : large(random);
        ASSERT_EQ(angleByRepeatedSubtraction(a), angleTo0_360(a)) << "angle " << a;
    }
    // Multiples of 90 up to ten turns hit the whole turns exactly, where the choice between 0 and
    // 360 is decided. Random floats would hardly ever land there.
    for (int k = -40; k <= 40; ++k) {
        float a = 90.0f * k;
        ASSERT_EQ(angleByRepeatedSubtraction(a), angleTo0_360(a)) << "angle " << a;
    }
}

TEST(Geometry, AngleTo0_360EndsOnHugeAngles)
{
    // Neighbouring floats near 1e20 lie trillions apart, so subtracting 360 changes nothing and
    // the plain loop would run forever. For infinity it is enough that the call returns.
    float r = angleTo0_360(1.0e20f);
    EXPECT_GE(r, 0.0f);
    EXPECT_LE(r, 360.0f);
    r = angleTo0_360(-1.0e20f);
    EXPECT_GE(r, 0.0f);
    EXPECT_LE(r, 360.0f);
    angleTo0_360(std::numeric_limits<float>::infinity());
}

TEST(Geometry, RotatePreCalcTurnsAboutTheCentre)
{
    // The last two arguments are the cosine and then the sine. With 0 and 1 the offset (5, 0)
    // becomes (0, 5), giving (5, 10); read the other way round, the point would not move at all.
    Vector r = rotatePreCalc(Vector{10, 5}, Vector{5, 5}, 0.0f, 1.0f);
    EXPECT_EQ(5.0f, r.x);
    EXPECT_EQ(10.0f, r.y);
    r = rotatePreCalc(Vector{10, 5}, Vector{5, 5}, -1.0f, 0.0f);
    EXPECT_EQ(0.0f, r.x);
    EXPECT_EQ(5.0f, r.y);
}

} // namespace
