/*
 * Checks the matrix and colour stacks behind YGLBatch's static calls, and the projection it
 * derives from the screen size. The stacks are shared by all tests in the process, so the fixture
 * maps a screen and resets them before each test. Matrix results are read by sending a point
 * through getMatrix() or getGLMatrix() and comparing coordinates. The table-driven tests repeat
 * the reset for each row, so that rows do not build on each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "graphics/YGLBatch.h"
#include "support/GlobalServices.h"

namespace {

const float kHalfPi = 1.57079632679f;

class YGLBatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // At 640 × 960 the screen equals the design space, so logical units and pixels coincide
        // until a test maps another size.
        services.mapScreen(640, 960);
        YGLBatch::setDefaultProjectionAndColor();
    }

    testsupport::GlobalServices services;
};

// The tolerance is needed because rotation and projection go through float arithmetic. kHalfPi is
// itself rounded, so its cosine is not exactly 0.
void expectPoint(Vector expected, Vector actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5) << "x of (" << actual.x << ", " << actual.y << ")";
    EXPECT_NEAR(expected.y, actual.y, 1e-5) << "y of (" << actual.x << ", " << actual.y << ")";
}

TEST_F(YGLBatchTest, DefaultsAreIdentityAndWhite)
{
    // Dirties both stacks first; without this the test would pass even if the reset did nothing.
    YGLBatch::applyTranslate(5, 5);
    YGLBatch::applyAndPushColor(MakeRGBA(0.5f, 0.5f, 0.5f, 0.5f));
    YGLBatch::setDefaultProjectionAndColor();
    const Matrix3x3 m = YGLBatch::getMatrix();
    const Matrix3x3 identity = matrixIdentity();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(identity.m[i], m.m[i]) << "element " << i;
    const RGBAColor c = YGLBatch::getColor();
    EXPECT_EQ(1.0f, c.r);
    EXPECT_EQ(1.0f, c.a);
}

struct TransformCase {
    const char* name;
    std::function<void()> apply;
    Vector in, out;
};

TEST_F(YGLBatchTest, TransformationsComposeLastAppliedFirst)
{
    const TransformCase cases[] = {
        {"translate", [] { YGLBatch::applyTranslate(10, -4); }, {1, 1}, {11, -3}},
        {"scale", [] { YGLBatch::applyScale(2, 3); }, {1, 1}, {2, 3}},
        {"translate then scale: the scale acts first",
         [] {
             // The point meets the calls in reverse order: (1, 1) is scaled to (2, 2), then moved
             // to (12, 2).
             YGLBatch::applyTranslate(10, 0);
             YGLBatch::applyScale(2, 2);
         },
         {1, 1},
         {12, 2}},
        {"scale then translate: the translation is scaled",
         [] {
             // Here the move comes first for the point: (1, 1) becomes (11, 1), and doubling gives
             // (22, 2).
             YGLBatch::applyScale(2, 2);
             YGLBatch::applyTranslate(10, 0);
         },
         {1, 1},
         {22, 2}},
        {"quarter turn is clockwise on screen", [] { YGLBatch::applyRotate(kHalfPi); }, {1, 0}, {0, 1}},
        {"rotate about a point",
         [] {
             // Read from the bottom up: (110, 100) moves to (10, 0), turns to (0, 10), and moves
             // back to (100, 110).
             YGLBatch::applyTranslate(100, 100);
             YGLBatch::applyRotate(kHalfPi);
             YGLBatch::applyTranslate(-100, -100);
         },
         {110, 100},
         {100, 110}},
        {"pushed matrix builds on the top",
         [] {
             YGLBatch::applyTranslate(5, 0);
             // Elements 6 and 7 hold the translation, so this matrix moves by (0, 7). Combined
             // with the (5, 0) below it, the origin lands on (5, 7).
             YGLBatch::applyAndPushMatrix(Matrix3x3{{1, 0, 0, 0, 1, 0, 0, 7, 1}});
         },
         {0, 0},
         {5, 7}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        YGLBatch::setDefaultProjectionAndColor();
        c.apply();
        expectPoint(c.out, matrixTransformPoint(YGLBatch::getMatrix(), c.in));
    }
}

TEST_F(YGLBatchTest, PushAndPopRestoreTheMatrixBelow)
{
    YGLBatch::applyTranslate(3, 4);
    YGLBatch::pushMatrix();
    // The scale changes only the pushed copy: (1, 1) becomes (10, 10) and then (13, 14). After the
    // pop the plain translation gives (4, 5).
    YGLBatch::applyScale(10, 10);
    expectPoint({13, 14}, matrixTransformPoint(YGLBatch::getMatrix(), {1, 1}));
    YGLBatch::popMatrix();
    expectPoint({4, 5}, matrixTransformPoint(YGLBatch::getMatrix(), {1, 1}));
}

TEST_F(YGLBatchTest, ColorStackMultipliesOnPushAndReplacesOnApply)
{
    YGLBatch::applyAndPushColor(MakeRGBA(1, 1, 1, 0.5f));
    // The new top is the product with the old one: alpha 0.5 × 1 stays 0.5, and green 1 × 0
    // becomes 0.
    YGLBatch::applyAndPushColor(MakeRGBA(1, 0, 0, 1));
    RGBAColor c = YGLBatch::getColor();
    EXPECT_FLOAT_EQ(1, c.r);
    EXPECT_FLOAT_EQ(0, c.g);
    EXPECT_FLOAT_EQ(0.5f, c.a) << "pushing multiplies with the top";

    YGLBatch::applyColor(MakeRGBA(0, 1, 0, 1));
    c = YGLBatch::getColor();
    EXPECT_FLOAT_EQ(1, c.g);
    EXPECT_FLOAT_EQ(1, c.a) << "applying replaces the top";

    // Drops the entry that was replaced, so the 0.5 pushed first shows again. A plain push then
    // duplicates that top.
    YGLBatch::popColor();
    EXPECT_FLOAT_EQ(0.5f, YGLBatch::getColor().a);
    YGLBatch::pushColor();
    EXPECT_FLOAT_EQ(0.5f, YGLBatch::getColor().a);
}

TEST_F(YGLBatchTest, UnbalancedPopsLeaveIdentityAndWhite)
{
    YGLBatch::popMatrix();
    YGLBatch::popMatrix();
    YGLBatch::popColor();
    YGLBatch::popColor();
    expectPoint({1, 2}, matrixTransformPoint(YGLBatch::getMatrix(), {1, 2}));
    EXPECT_FLOAT_EQ(1, YGLBatch::getColor().a);
    // The surplus pops must also leave a usable bottom entry that later transformations can still
    // build on.
    YGLBatch::applyTranslate(1, 1);
    expectPoint({2, 3}, matrixTransformPoint(YGLBatch::getMatrix(), {1, 2}));
}

struct ProjectionCase {
    const char* name;
    int width, height;
    Vector logical, clip;
};

TEST_F(YGLBatchTest, ProjectionMapsTheFullPhysicalScreenToClipSpace)
{
    // The design is scaled to fit and centred. A 640 × 1136 screen has scale 1 and (1136 − 960) /
    // 2 = 88 spare units above and below. For 768 × 1024 the scale is 1024 / 960, so 720 units are
    // visible across, 40 spare on each side. Clip space has y pointing up, hence the sign change.
    const ProjectionCase cases[] = {
        {"top left of the design", 640, 960, {0, 0}, {-1, 1}},
        {"bottom right of the design", 640, 960, {640, 960}, {1, -1}},
        {"centre", 640, 960, {320, 480}, {0, 0}},
        {"top margin of a tall screen", 640, 1136, {0, -88}, {-1, 1}},
        {"design top of a tall screen", 640, 1136, {0, 0}, {-1, 1 - 2 * 88.0f / 1136}},
        {"left margin of a wide screen", 768, 1024, {-40, 0}, {-1, 1}},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen must be mapped before the reset, which builds the projection from it.
        services.mapScreen(c.width, c.height);
        YGLBatch::setDefaultProjectionAndColor();
        expectPoint(c.clip, matrixTransformPoint(YGLBatch::getGLMatrix(), c.logical));
    }
}

TEST_F(YGLBatchTest, GLMatrixIsProjectionTimesTop)
{
    // The local origin moves to the middle of the design, which the projection puts at clip (0,
    // 0).
    YGLBatch::applyTranslate(320, 480);
    expectPoint({0, 0}, matrixTransformPoint(YGLBatch::getGLMatrix(), {0, 0}));
}

} // namespace
