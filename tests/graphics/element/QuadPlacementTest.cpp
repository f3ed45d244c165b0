/*
 * Checks the helpers that read a quad's size and offset within its uncut picture and place
 * elements from them. The fixture stores one atlas under RES, and quad numbers carry the resource
 * in the high bits and the index in the low 16. Relative results are the second quad's aligned
 * point minus the first one's, with -1 standing for the whole picture. The anchored forms can also
 * write the alignments into the element.
 */
#include <gtest/gtest.h>

#include "ElementFixtures.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"

namespace {

using elementtest::makeTexture;
using elementtest::QuadDef;
using elementtest::ResourceScope;

constexpr int RES = 7;
// Packs both parts into one number: quad 1 is 7 × 65536 + 1 = 458753.
int quad(int i)
{
    return (RES << 16) | i;
}

// Pre-cut 100 × 60; quad 0: 10 × 10 at (20, 30); quad 1: 5 × 3 at (10, 10); quad 2: 7 × 9 at (1, 2).
class QuadPlacement : public ::testing::Test {
protected:
    // Runs before each test, so the atlas is in place before a helper looks it up.
    void SetUp() override
    {
        scope.resources->put(RES, makeTexture(64, 64,
                                              {QuadDef{{0, 0, 10, 10}, {20, 30}}, QuadDef{{10, 0, 5, 3}, {10, 10}},
                                               QuadDef{{20, 0, 7, 9}, {1, 2}}},
                                              Vector{100, 60}));
    }
    ResourceScope scope;
};

void expectVector(Vector expected, Vector got, const char* what)
{
    EXPECT_FLOAT_EQ(expected.x, got.x) << what;
    EXPECT_FLOAT_EQ(expected.y, got.y) << what;
}

TEST_F(QuadPlacement, Measures)
{
    const struct {
        const char* what;
        Vector got;
        Vector expected;
    } cases[] = {
        {"size", getQuadSize(quad(1)), {5, 3}},
        {"offset", getQuadOffset(quad(1)), {10, 10}},
        {"centre rounds halves up", getQuadCenter(quad(1)), {13, 12}},
        {"offset right bottom", getQuadOffsetEx(quad(2), RIGHT | BOTTOM), {8, 11}},
        {"offset centred", getQuadOffsetEx(quad(2), CENTER), {5, 7}},
        {"offset left top", getQuadOffsetEx(quad(2), LEFT | TOP), {1, 2}},
        {"relative", getRelativeQuadOffset(quad(0), quad(1)), {-10, -20}},
        {"relative aligned", getRelativeQuadOffsetEx(quad(1), RIGHT | BOTTOM, quad(2), LEFT | TOP), {-14, -11}},
        {"relative to the picture", getRelativeQuadOffsetEx(-1, CENTER, quad(0), CENTER), {-25, 5}},
        {"picture relative to a quad", getRelativeQuadOffsetEx(quad(0), LEFT | TOP, -1, RIGHT | BOTTOM), {80, 30}},
        {"missing resource", getQuadSize((99 << 16) | 1), {0, 0}},
        {"missing quad", getQuadOffset(quad(40)), {0, 0}},
    };
    // Centres round up from a half: 10 + 5 / 2 = 12.5 gives 13. In the aligned case quad 1 ends at
    // (15, 13) and quad 2 starts at (1, 2), hence (−14, −11). A missing resource or quad measures
    // as zero.
    for (const auto& c : cases)
        expectVector(c.expected, c.got, c.what);
}

TEST_F(QuadPlacement, PlacesElements)
{
    BaseElement* e = BaseElement::create();
    setElementPositionWithQuadCenter(e, quad(1));
    expectVector({13, 12}, e->getPos(), "quad centre");
    EXPECT_EQ(CENTER, e->anchor);

    setElementPositionWithQuadOffset(e, quad(2));
    expectVector({1, 2}, e->getPos(), "quad offset");

    setElementPositionWithRelativeQuadOffset(e, quad(2), quad(1));
    expectVector({9, 8}, e->getPos(), "relative offset");

    // Without the last argument the parent anchor stays at -1. The picture's centre is (50, 30)
    // and quad 0's is (25, 35), so the result is (−25, 5).
    setElementPositionWithRelativeQuadOffsetEx(e, -1, CENTER, quad(0), CENTER);
    expectVector({-25, 5}, e->getPos(), "relative offset, aligned");
    EXPECT_EQ(CENTER, e->anchor);
    EXPECT_EQ(-1, e->parentAnchor);

    // With true, both alignments become anchors. Quad 0's right top is (30, 30), quad 1's left
    // bottom (10, 13).
    setElementPositionWithRelativeQuadOffsetEx(e, quad(0), RIGHT | TOP, quad(1), LEFT | BOTTOM, true);
    expectVector({-20, -17}, e->getPos(), "relative offset with anchors");
    EXPECT_EQ(RIGHT | TOP, e->parentAnchor);
    EXPECT_EQ(LEFT | BOTTOM, e->anchor);
}

TEST_F(QuadPlacement, FromTheCanvasCentre)
{
    // 640 × 1136 pixels, fit: ratio 1, 88 units above and below the design area. The background
    // is 100 × 60: it sits 270 units in from the left and 538 from the top of the screen.
    scope.services.mapScreen(640, 1136);
    BaseElement* e = BaseElement::create();
    // 270 is (640 − 100) / 2 and 538 is (1136 − 60) / 2. The 88 comes off because y counts from
    // the top of the design area, not of the screen.
    setElementPositionFromCanvasCenter(e, RES, quad(0));
    expectVector({270 + 20, 538 + 30 - 88}, e->getPos(), "from the canvas centre");
}

TEST_F(QuadPlacement, FullElementFromItsLeftPart)
{
    // Quad 2 is 7 wide, so two halves side by side make 14; the height stays 9.
    BaseElement* whole = createFullElementWithLeftPart(quad(2));
    EXPECT_EQ(14, whole->width);
    EXPECT_EQ(9, whole->height);
    ASSERT_EQ(2, whole->childrenCount());
    Image* left = dynamic_cast<Image*>(whole->getChild(0));
    Image* right = dynamic_cast<Image*>(whole->getChild(1));
    ASSERT_NE(nullptr, left);
    ASSERT_NE(nullptr, right);
    EXPECT_EQ(2, left->quadToDraw);
    EXPECT_EQ(1, left->scaleX);
    // The right half is the same picture mirrored by a negative scale.
    EXPECT_EQ(-1, right->scaleX);
    // The whole goes first, as the halves are placed from its corner.
    calculateTopLeft(whole);
    calculateTopLeft(left);
    calculateTopLeft(right);
    EXPECT_EQ(0, left->drawX);
    EXPECT_EQ(7, right->drawX);
    EXPECT_EQ(0, right->drawY);
}

} // namespace
