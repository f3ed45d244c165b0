// The superpower frame: mirrored corners at their margins, edges spanning the room between the
// corners' reaches, and a frame smaller than its corners.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/effects/BoundsAnimations.h"
#include "game/gadgets/GadgetFixture.h"
#include "graphics/element/Image.h"
#include "support/CanvasTest.h"

namespace {

using namespace gadgettest;
using testsupport::Pixel;

// The fixture's corner is 40 × 40 at (10, 10): it reaches 50 px in; the horizontal edge (quad 4)
// is 30 tall at (50, 10), the vertical one (quad 5) 30 wide at (10, 50).
enum { TL, TR, BL, BR, LEFT_EDGE, RIGHT_EDGE, TOP_EDGE, BOTTOM_EDGE };

// Holds position, size and scale as plain values, so expected pieces can be written as table rows
// and compared field by field.
struct Box {
    float x, y, w, h, scaleX, scaleY;
};

Box boxOf(BaseElement* e)
{
    return Box{e->x, e->y, e->width, e->height, e->scaleX, e->scaleY};
}

TEST(BoundsAnimations, CornersSitAtTheirMarginsMirroredIntoTheirCorners)
{
    // The world has to exist before the frame is built, because the pieces take their sizes and
    // margins from its art while the frame is being initialised.
    GadgetWorld world;
    BoundsAnimations* f = BoundsAnimations::allocAndAutorelease()->initWithWidthHeight(300, 200);
    EXPECT_EQ(300, f->width);
    EXPECT_EQ(200, f->height);
    ASSERT_EQ(8, f->childrenCount());
    // With a 300 × 200 frame, 40 px corners and 10 px margins, the far corners start at 300 - 40 -
    // 10 = 250 across and 200 - 40 - 10 = 150 down. The negative scale flips the picture, while x
    // and y still name the unflipped box.
    const Box corners[4] = {
        {10, 10, 40, 40, 1, 1},
        {250, 10, 40, 40, -1, 1}, // W - w - ox
        {10, 150, 40, 40, 1, -1}, // H - h - oy
        {250, 150, 40, 40, -1, -1},
    };
    for (int i = TL; i <= BR; i++) {
        BaseElement* c = f->getChild(i);
        auto* image = dynamic_cast<Image*>(c);
        // Stops the test here when a child is not an Image, since the next line dereferences the
        // pointer.
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(3, image->quadToDraw);
        // All four corners hang from the frame's top left, so the far ones get to their places
        // through their x and y alone, not through a right or bottom anchor.
        EXPECT_EQ(LEFT | TOP, c->parentAnchor);
        const Box b = boxOf(c);
        EXPECT_EQ(corners[i].x, b.x) << "corner " << i;
        EXPECT_EQ(corners[i].y, b.y) << "corner " << i;
        EXPECT_EQ(corners[i].scaleX, b.scaleX) << "corner " << i;
        EXPECT_EQ(corners[i].scaleY, b.scaleY) << "corner " << i;
    }
}

TEST(BoundsAnimations, EdgesSpanTheRoomBetweenTheCornersReaches)
{
    GadgetWorld world;
    BoundsAnimations* f = BoundsAnimations::allocAndAutorelease()->initWithWidthHeight(300, 200);
    // An edge is as long as the frame less a 50 px corner reach at either end: 300 - 100 = 200
    // across, 200 - 100 = 100 down. The mirrored edges start on the margin line, at 300 - 10 = 290
    // and 200 - 10 = 190. Their pivot lies half a thickness (15 px) before the centre, so flipping
    // folds them back inward, over 260 to 290 and 160 to 190.
    const struct {
        int child;
        Box box;
        float pivotX, pivotY;
    } edges[] = {
        {LEFT_EDGE, {10, 50, 30, 100, 1, 1}, 0, 0},
        {RIGHT_EDGE, {290, 50, 30, 100, -1, 1}, -15, 0}, // mirrored about its left side
        {TOP_EDGE, {50, 10, 200, 30, 1, 1}, 0, 0},
        {BOTTOM_EDGE, {50, 190, 200, 30, 1, -1}, 0, -15}, // mirrored about its top side
    };
    for (const auto& e : edges) {
        BaseElement* c = f->getChild(e.child);
        const Box b = boxOf(c);
        EXPECT_EQ(e.box.x, b.x) << "edge " << e.child;
        EXPECT_EQ(e.box.y, b.y) << "edge " << e.child;
        EXPECT_EQ(e.box.w, b.w) << "edge " << e.child;
        EXPECT_EQ(e.box.h, b.h) << "edge " << e.child;
        EXPECT_EQ(e.box.scaleX, b.scaleX) << "edge " << e.child;
        EXPECT_EQ(e.box.scaleY, b.scaleY) << "edge " << e.child;
        EXPECT_EQ(e.pivotX, c->rotationCenterX) << "edge " << e.child;
        EXPECT_EQ(e.pivotY, c->rotationCenterY) << "edge " << e.child;
    }
}

TEST(BoundsAnimations, AFrameSmallerThanItsCornersHasEdgesOfLengthZero)
{
    GadgetWorld world;
    // Both lengths would come out negative here, 80 - 100 = -20 across and 60 - 100 = -40 down,
    // and must be held at 0. The corners are not squeezed: the top right one sits at 80 - 40 - 10
    // = 30, overlapping its neighbour.
    BoundsAnimations* f = BoundsAnimations::allocAndAutorelease()->initWithWidthHeight(80, 60);
    EXPECT_EQ(0, f->getChild(LEFT_EDGE)->height);
    EXPECT_EQ(0, f->getChild(RIGHT_EDGE)->height);
    EXPECT_EQ(0, f->getChild(TOP_EDGE)->width);
    EXPECT_EQ(0, f->getChild(BOTTOM_EDGE)->width);
    EXPECT_EQ(30, f->getChild(TR)->x) << "the corners still sit at their margins";
}

TEST(BoundsAnimations, WithoutItsArtTheFrameHasItsPiecesButNoSize)
{
    // Without art the corner size and margin count as 0, so the right corner lands at 300 - 0 - 0
    // and the left edge takes the full height of 200.
    GadgetWorld world(false);
    BoundsAnimations* f = BoundsAnimations::allocAndAutorelease()->initWithWidthHeight(300, 200);
    EXPECT_EQ(8, f->childrenCount());
    EXPECT_EQ(300, f->getChild(TR)->x);
    EXPECT_EQ(200, f->getChild(LEFT_EDGE)->height);
}

class BoundsAnimationsDrawing : public testsupport::CanvasTest {
protected:
    BoundsAnimationsDrawing() : CanvasTest(0.2f) {}
};

TEST_F(BoundsAnimationsDrawing, ThePiecesLandOnTheFramesRim)
{
    GadgetWorld world;
    // Framed at (100, 200): corners reach to 150 / 350 across and 250 / 350 down.
    BoundsAnimations* f = BoundsAnimations::allocAndAutorelease()->initWithWidthHeight(300, 200);
    f->x = 100;
    f->y = 200;
    f->draw();
    const Pixel corner = quadColour(SET_IMG_SUPER_POWERS, 3);
    const Pixel across = quadColour(SET_IMG_SUPER_POWERS, 4);
    const Pixel down = quadColour(SET_IMG_SUPER_POWERS, 5);
    // 51 is 0.2 × 255, matching the value the fixture hands to CanvasTest.
    const Pixel background{51, 51, 51, 255};
    // One canvas pixel covers 10 logical units, and the label gives its centre: pixel (11, 21) is
    // (115, 215).
    expectPixel(corner, 11, 21, "(115, 215) top-left corner");
    expectPixel(corner, 38, 21, "(385, 215) top-right corner");
    expectPixel(corner, 11, 38, "(115, 385) bottom-left corner");
    expectPixel(corner, 38, 38, "(385, 385) bottom-right corner");
    expectPixel(background, 39, 21, "(395, 215) outside the right margin");
    expectPixel(across, 20, 21, "(205, 215) top edge");
    expectPixel(across, 34, 21, "(345, 215) top edge at its end");
    expectPixel(across, 20, 38, "(205, 385) bottom edge");
    // The mirror line is at 200 + 190 = 390, so the edge fills 360 to 390: 365 is inside and 355
    // is not. Flipped about its own centre it would fill 390 to 420 instead.
    expectPixel(across, 20, 36, "(205, 365) bottom edge, 30 px tall above its mirror line");
    expectPixel(background, 20, 35, "(205, 355) above the bottom edge");
    expectPixel(background, 20, 39, "(205, 395) outside the bottom margin");
    expectPixel(down, 11, 30, "(115, 305) left edge");
    expectPixel(down, 38, 30, "(385, 305) right edge");
    expectPixel(down, 36, 30, "(365, 305) right edge, 30 px wide left of its mirror line");
    expectPixel(background, 35, 30, "(355, 305) inside the right edge");
    expectPixel(background, 25, 30, "(255, 305) the middle");
}

} // namespace
