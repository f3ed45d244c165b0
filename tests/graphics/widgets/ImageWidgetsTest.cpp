// Image widgets: what they draw, recorded piece by piece from a recording texture, and on a
// headless canvas where clipping and batching matter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "WidgetFixtures.h"
#include "graphics/YGLBatch.h"
#include "graphics/widgets/BulletBar.h"
#include "graphics/widgets/CroppedImage.h"
#include "graphics/widgets/HorizontallyTiledImage.h"
#include "graphics/widgets/ImageTiling.h"
#include "graphics/widgets/MaskedImage.h"
#include "graphics/widgets/StretchableImage.h"
#include "graphics/widgets/TiledImage.h"
#include "graphics/widgets/VerticallyTiledImage.h"
#include "support/HeadlessGL.h"

namespace {

using widgettest::Piece;
using widgettest::RecordingTexture;
using Pieces = std::vector<Piece>;
using widgettest::drawTree;

// Builds the record expected for an unscaled draw: sw × sh goes into both the source and the
// target rectangle, and tx, ty is the target's top left corner. A draw that changes the size can't
// be written this way, which is why the StretchableImage test spells out its Piece.
Piece piece(float sx, float sy, float sw, float sh, float tx, float ty)
{
    return Piece{{sx, sy, sw, sh}, {tx, ty, sw, sh}};
}

TEST(DrawImageTiled, CoversTheAreaFromTheTopLeft)
{
    // Used for the endless area below, which a loop that tiles until the width is used up would
    // not get to the end of.
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        int quad;
        float x, y, w, h, ox, oy;
        Pieces expected;
    };
    // Quad 0 is the 10 × 10 square at (30, 20); quad 1 has no width. The texture is 40 × 40.
    const Pieces plain = {piece(30, 20, 10, 10, 0, 0), piece(30, 20, 10, 10, 10, 0), piece(30, 20, 5, 10, 20, 0),
                          piece(30, 20, 10, 5, 0, 10), piece(30, 20, 10, 5, 10, 10), piece(30, 20, 5, 5, 20, 10)};
    // An offset of 4 starts the first tile at source x 34 with 6 left to show, so the next tile
    // lands at 6 and the last one gets 25 − 16 = 9. The second row starts with a full tile again.
    // Offsets 14 and −6 share this list because both wrap to 4 on a quad 10 wide.
    const Pieces shiftedX = {piece(34, 20, 6, 10, 0, 0),  piece(30, 20, 10, 10, 6, 0),  piece(30, 20, 9, 10, 16, 0),
                             piece(30, 20, 10, 5, 0, 10), piece(30, 20, 10, 5, 10, 10), piece(30, 20, 5, 5, 20, 10)};
    // In the vertical case an offset of 3 cuts the whole first row, not just one tile: both pieces
    // start at source y 23 and are 7 high. The second row therefore begins at 207 and fills the
    // remaining 15 − 7 = 8.
    const std::vector<Case> cases = {
        {"10 × 10 quad over 25 × 15", 0, 0, 0, 25, 15, 0, 0, plain},
        {"horizontal offset shortens only the first tile", 0, 0, 0, 25, 15, 4, 0, shiftedX},
        {"an offset beyond the quad wraps", 0, 0, 0, 25, 15, 14, 0, shiftedX},
        {"a negative offset wraps", 0, 0, 0, 25, 15, -6, 0, shiftedX},
        {"vertical offset shortens the first row",
         0,
         100,
         200,
         15,
         15,
         0,
         3,
         {piece(30, 23, 10, 7, 100, 200), piece(30, 23, 5, 7, 110, 200), piece(30, 20, 10, 8, 100, 207),
          piece(30, 20, 5, 8, 110, 207)}},
        {"quad -1 tiles the whole picture",
         -1,
         0,
         0,
         50,
         30,
         0,
         0,
         {piece(0, 0, 40, 30, 0, 0), piece(0, 0, 10, 30, 40, 0)}},
        {"a quad of no width draws nothing", 1, 0, 0, 25, 15, 0, 0, {}},
        {"a quad the atlas lacks draws nothing", 7, 0, 0, 25, 15, 0, 0, {}},
        {"an area of no width draws nothing", 0, 0, 0, 0, 15, 0, 0, {}},
        {"a negative height draws nothing", 0, 0, 0, 25, -5, 0, 0, {}},
        {"an endless area draws nothing", 0, 0, 0, inf, 15, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // A new texture per case starts with an empty record, so pieces from one case can't be
        // counted in the next.
        RecordingTexture* t = RecordingTexture::create(40, 40, {{30, 20, 10, 10}, {0, 0, 0, 10}});
        drawImageTiled(t, c.quad, c.x, c.y, c.w, c.h, c.ox, c.oy);
        // Vectors compare element by element, so the order of drawing is checked too: row by row,
        // left to right.
        EXPECT_EQ(c.expected, t->pieces) << c.name;
    }
}

TEST(TiledImage, TilesItsQuadOverItsSizeWithItsOffsets)
{
    // Quad 0 differs in size and place from quad 1, so the expected pieces come out right only if
    // setDrawQuad(1) took effect.
    RecordingTexture* t = RecordingTexture::create(40, 40, {{0, 0, 8, 8}, {30, 20, 10, 10}});
    TiledImage* image = TiledImage::create(t, false);
    image->setDrawQuad(1);
    image->width = 25;
    image->height = 15;
    image->x = 5;
    image->tileOffsetX = 4;
    drawTree(image);
    ASSERT_EQ(6u, t->pieces.size());
    EXPECT_EQ(piece(34, 20, 6, 10, 5, 0), t->pieces[0]);
    // The last tile sits at x 5 + 20 = 25 and y 10, with the 5 × 5 that is left of 25 × 15. This
    // is the layout of the shiftedX list above, moved right by the image's own x.
    EXPECT_EQ(piece(30, 20, 5, 5, 25, 10), t->pieces[5]);
}

// Caps of 20 and 30 wide (40 high) with a 10 × 30 middle, or the same turned on its side.
RecordingTexture* barAtlas(bool vertical)
{
    // Both atlases keep the order cap, middle, cap, so the tests pass the quads 0, 1, 2 for either
    // direction.
    if (vertical)
        return RecordingTexture::create(64, 64, {{0, 0, 40, 20}, {0, 20, 30, 10}, {0, 30, 40, 30}});
    return RecordingTexture::create(64, 64, {{0, 0, 20, 40}, {20, 0, 10, 30}, {30, 0, 30, 40}});
}

TEST(ThreeSliceImages, SettingThePiecesSizesTheBar)
{
    HorizontallyTiledImage* h = HorizontallyTiledImage::create(barAtlas(false), false);
    // The first id carries 500 in its upper half. That half has to be masked off before the id is
    // used as an index, or the lookup would go far past the three quads.
    h->setTileHorizontallyLeftCenterRight((500 << 16) | 0, 1, 2);
    EXPECT_EQ(40, h->height);
    EXPECT_EQ(0, h->quads[0]) << "only the low 16 bits of a quad id count";
    EXPECT_EQ(0, h->offsets[0]);
    // The middle is 30 high in a bar of 40, so it is centred by (40 − 30) / 2 = 5. The caps fill
    // the full height and keep an offset of 0.
    EXPECT_EQ(5, h->offsets[1]);
    EXPECT_EQ(0, h->offsets[2]);

    VerticallyTiledImage* v = VerticallyTiledImage::create(barAtlas(true), false);
    v->setTileVerticallyTopCenterBottom(0, 1, 2);
    EXPECT_EQ(40, v->width);
    EXPECT_EQ(5, v->offsets[1]);
}

TEST(ThreeSliceImages, DrawCapsAndTheTiledMiddle)
{
    struct Case {
        const char* name;
        bool vertical;
        float length;
        Pieces expected;
    };
    // At 100 wide, 100 − 20 − 30 = 50 is left for the middle, which takes five tiles from x 20 to
    // 70. At 30 the caps' 50 does not fit, so each gets half, 15, and the right cap's source
    // starts at 30 + 30 − 15 = 45 to keep its outer edge. At 70 high the middle has 20, or two
    // rows, and a row of 40 needs a tile of 30 and one of 10.
    const std::vector<Case> cases = {
        {"horizontal, 100 wide: a middle of 50",
         false,
         100,
         {piece(0, 0, 20, 40, 0, 0), piece(20, 0, 10, 30, 20, 5), piece(20, 0, 10, 30, 30, 5),
          piece(20, 0, 10, 30, 40, 5), piece(20, 0, 10, 30, 50, 5), piece(20, 0, 10, 30, 60, 5),
          piece(30, 0, 30, 40, 70, 0)}},
        {"horizontal, 30 wide: the left cap's left 15 and the right cap's right 15",
         false,
         30,
         {piece(0, 0, 15, 40, 0, 0), piece(45, 0, 15, 40, 15, 0)}},
        {"horizontal, exactly the caps: no middle",
         false,
         50,
         {piece(0, 0, 20, 40, 0, 0), piece(30, 0, 30, 40, 20, 0)}},
        {"vertical, 70 high: the middle repeats across the element's width too",
         true,
         70,
         {piece(0, 0, 40, 20, 0, 0), piece(0, 20, 30, 10, 5, 20), piece(0, 20, 10, 10, 35, 20),
          piece(0, 20, 30, 10, 5, 30), piece(0, 20, 10, 10, 35, 30), piece(0, 30, 40, 30, 0, 40)}},
        {"vertical, 30 high: the top cap's top 15 and the bottom cap's bottom 15",
         true,
         30,
         {piece(0, 0, 40, 15, 0, 0), piece(0, 45, 40, 15, 0, 15)}},
    };
    for (const Case& c : cases) {
        RecordingTexture* t = barAtlas(c.vertical);
        BaseElement* bar;
        // The two classes name their piece setters differently and grow along different axes, so
        // the setup branches here and joins again at the BaseElement pointer, which is enough for
        // drawing.
        if (c.vertical) {
            VerticallyTiledImage* v = VerticallyTiledImage::create(t, false);
            v->setTileVerticallyTopCenterBottom(0, 1, 2);
            v->height = c.length;
            bar = v;
        } else {
            HorizontallyTiledImage* h = HorizontallyTiledImage::create(t, false);
            h->setTileHorizontallyLeftCenterRight(0, 1, 2);
            h->width = c.length;
            bar = h;
        }
        drawTree(bar);
        EXPECT_EQ(c.expected, t->pieces) << c.name;
    }
}

TEST(ThreeSliceImages, DrawNothingBeforeTheirPiecesAreSet)
{
    // All three draws go to one texture that is not cleared in between, so the single check at the
    // end covers them together.
    RecordingTexture* t = barAtlas(false);
    HorizontallyTiledImage* h = HorizontallyTiledImage::create(t, false);
    h->width = 100;
    drawTree(h);
    VerticallyTiledImage* v = VerticallyTiledImage::create(t, false);
    v->height = 100;
    drawTree(v);
    // The atlas has quads 0 to 2. Although both caps exist, a missing middle keeps the whole bar
    // from drawing.
    h->setTileHorizontallyLeftCenterRight(0, 9, 2); // a middle the atlas lacks
    drawTree(h);
    EXPECT_TRUE(t->pieces.empty()) << "drew " << t->pieces.size() << " pieces";
}

TEST(StretchableImage, StretchesItsQuadOverItsBox)
{
    RecordingTexture* t = RecordingTexture::create(64, 64, {{10, 20, 30, 40}});
    StretchableImage* image = StretchableImage::create(t);
    image->x = 5;
    image->y = 6;
    image->setSize(Vector{200, 100});
    drawTree(image);
    // The target takes the element's size, 200 × 100, while the source stays the full 30 × 40
    // quad, so the two axes are stretched by different factors.
    EXPECT_EQ((Pieces{Piece{{10, 20, 30, 40}, {5, 6, 200, 100}}}), t->pieces);
}

TEST(MaskedImage, CutsItsMarginsAndKeepsThePieceInPlace)
{
    struct Case {
        const char* name;
        // Read as left, top, right and bottom margins, not as a position and a size: {2, 3, 4, 5}
        // on the 20 × 20 quad at (40, 0) leaves a source at (42, 3) of 20 − 2 − 4 = 14 by 20 − 3 −
        // 5 = 12. The target moves by the same 2 and 3, so the visible part stays where it was in
        // the uncut picture.
        Rectangle cuts;
        bool restoreCut;
        Pieces expected;
    };
    const std::vector<Case> cases = {
        {"margins of 5 on a 20 × 20 quad", {5, 5, 5, 5}, false, {piece(45, 5, 10, 10, 105, 55)}},
        {"uneven margins", {2, 3, 4, 5}, false, {piece(42, 3, 14, 12, 102, 53)}},
        {"with the cut transparency restored the atlas offset is added",
         {5, 5, 5, 5},
         true,
         {piece(45, 5, 10, 10, 108, 59)}},
        {"margins that meet leave nothing", {10, 0, 10, 0}, false, {}},
    };
    for (const Case& c : cases) {
        RecordingTexture* t = RecordingTexture::create(64, 64, {{0, 0, 8, 8}, {40, 0, 20, 20}});
        // This offset should show up just in the case that restores the cut transparency: x is 100
        // + 5 + 3 = 108 and y is 50 + 5 + 4 = 59. The other cases would come out shifted if it
        // were added there.
        t->quadOffsets[1] = Vector{3, 4};
        MaskedImage* image = MaskedImage::create(t);
        // The upper half, 77, has to be dropped; the check of quadToDraw below expects a plain 1.
        image->setDrawQuad((77 << 16) | 1);
        if (c.restoreCut)
            image->restoreCutTransparency = true;
        image->setCutSizes(c.cuts);
        image->x = 100;
        image->y = 50;
        drawTree(image);
        EXPECT_EQ(c.expected, t->pieces) << c.name;
        EXPECT_EQ(1, image->quadToDraw) << c.name;
    }
}

TEST(BulletBar, LaysOutAndDrawsItsBullets)
{
    elementtest::ResourceScope scope;
    // Active bullet: quad 0, 10 × 12; inactive: quad 1, 10 × 8.
    RecordingTexture* t = RecordingTexture::create(32, 32, {{0, 0, 10, 12}, {10, 0, 10, 8}});
    // The ids below carry 500 in the upper half and the quad in the lower half, so the atlas must
    // be registered under 500 before init looks up the bullet sizes.
    scope.resources->put(500, t);
    BulletBar* bar = BulletBar::alloc()->init(500 << 16, (500 << 16) | 1, 4, 5);
    bar->autorelease();
    // Five bullets of 10 with four gaps of 4 make 50 + 16 = 66. The height is that of the taller
    // bullet.
    EXPECT_EQ(66, bar->width);
    EXPECT_EQ(12, bar->height);

    drawTree(bar);
    const Piece active = piece(0, 0, 10, 12, 0, 0);
    // Bullets are a step of 10 + 4 = 14 apart. The inactive ones, 8 high, are centred in the bar's
    // 12, hence y = 2.
    EXPECT_EQ((Pieces{active, piece(10, 0, 10, 8, 14, 2), piece(10, 0, 10, 8, 28, 2), piece(10, 0, 10, 8, 42, 2),
                      piece(10, 0, 10, 8, 56, 2)}),
              t->pieces);

    t->pieces.clear();
    bar->setActiveBullet(3);
    // Skipping two of five leaves three bullets: 3 × 10 + 2 × 4 = 38. The active index still
    // counts the skipped ones, so bullet 3 is the second one drawn, at x 14.
    bar->setIgnoreFirst(2);
    EXPECT_EQ(38, bar->width);
    drawTree(bar);
    EXPECT_EQ((Pieces{piece(10, 0, 10, 8, 0, 2), piece(0, 0, 10, 12, 14, 0), piece(10, 0, 10, 8, 28, 2)}), t->pieces)
        << "the first drawn bullet is bullet 2";

    // 19 / 38 = 0.5 is exact in binary floating point, so the scale can be compared for equality.
    // Both axes get the factor, which keeps the bar's proportions.
    bar->scaleToFit(19);
    EXPECT_EQ(0.5f, bar->scaleX);
    EXPECT_EQ(0.5f, bar->scaleY);
}

TEST(BulletBar, WithoutItsArtItHasNoWidthToScale)
{
    elementtest::ResourceScope scope; // nothing loaded
    BulletBar* bar = BulletBar::alloc()->init(500 << 16, (500 << 16) | 1, 0, 1);
    bar->autorelease();
    EXPECT_EQ(0, bar->width);
    bar->scaleToFit(19);
    // Dividing 19 by a width of 0 would give an infinite scale, so scaleToFit has to leave such a
    // bar alone.
    EXPECT_EQ(1.0f, bar->scaleX) << "a bar of no width keeps its scale";
    // Nothing is asserted about this draw; it has to get through without a texture.
    drawTree(bar);
    BulletBar* unmade = BulletBar::alloc();
    EXPECT_EQ(nullptr, unmade->init()) << "a bar is made with its quads";
    // init returned null, yet the reference from alloc is still held here, so it is released by
    // hand.
    unmade->release();
}

// --- on a canvas ---

using WidgetPixels = widgettest::WidgetCanvas;

// A white picture of 400 × 400 logical units (4 × 4 pixels).
Texture2D* whiteSquare()
{
    std::vector<uint32_t> pixels(16, 0xffffffffu);
    Texture2D* t = Texture2D::alloc();
    t->initWithData(pixels.data(), Texture2DPixelFormat(0), 4, 4, false);
    t->autorelease();
    // 4 pixels / 0.01 = 400 logical units on each side.
    t->setScale(0.01f, 0.01f);
    return t;
}

// Gives the half-open range from..to − 1, so range(40, 50) stands for rows 40 to 49. If to is not
// above from, the result is empty.
std::vector<int> range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i < to; i++)
        v.push_back(i);
    return v;
}

TEST_F(WidgetPixels, CroppedImageShowsItsBottomPart)
{
    struct Case {
        float ratio;
        std::vector<int> rows; // of column 20
    };
    // The image covers y 100..500 (rows 10..49).
    const Case cases[] = {{0.25f, range(40, 50)}, {0, {}}, {1, range(10, 50)}};
    elementtest::ResourceScope scope;
    scope.resources->put(600, whiteSquare());
    for (const Case& c : cases) {
        // Without the clear, the case of ratio 0 would still find the rows lit by the case before
        // it.
        gl.clear(0, 0, 0, 1);
        CroppedImage* image = CroppedImage::createWithResID(600);
        EXPECT_EQ(0, image->cropRatio);
        image->x = 100;
        image->y = 100;
        image->cropRatio = c.ratio;
        drawTree(image);
        EXPECT_EQ(c.rows, litRows(20)) << "crop ratio " << c.ratio;
        // A scissor test left on would clip whatever is drawn next, and glClear obeys it as well.
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "scissor test off again";
    }
}

TEST_F(WidgetPixels, CroppedImageFollowsItsAncestorsScale)
{
    elementtest::ResourceScope scope;
    scope.resources->put(600, whiteSquare());
    // Scaled by 0.5 about the screen's centre: the image lands on y 290..490, its bottom quarter
    // on 440..490 (rows 44..48).
    BaseElement* parent = BaseElement::create();
    // With the size of the design screen, the parent's centre is the screen's centre at (320,
    // 480), the point the scale works from: y 100 becomes 480 − 380 / 2 = 290. The crop's top
    // edge, 400, becomes 440.
    parent->setSize(Vector{640, 960});
    parent->setScale(0.5f);
    CroppedImage* image = CroppedImage::createWithResID(600);
    image->parentAnchor = LEFT | TOP;
    image->x = 100;
    image->y = 100;
    image->cropRatio = 0.25f;
    parent->addChild(image);
    drawTree(parent);
    EXPECT_EQ(range(44, 49), litRows(30));
}

TEST_F(WidgetPixels, ABatchedTiledImageIsOneDrawCall)
{
    for (bool batched : {false, true}) {
        TiledImage* image = TiledImage::create(whiteSquare(), batched);
        // Tiles of 400 start at x 0, 400 and 800, and the screen ends at 640, so two columns by
        // three rows are visible. That makes the 6 calls of the unbatched run.
        image->setSize(Vector{1000, 900}); // 3 × 3 tiles, the third column off the screen
        testsupport::GLCallCounter calls;
        drawTree(image);
        EXPECT_EQ(batched ? 1 : 6, calls.drawArrays()) << (batched ? "batched" : "one by one");
        // 900 units at 10 to a row are rows 0 to 89. Column 60 is x 600, inside the second column
        // of tiles.
        EXPECT_EQ(range(0, 90), litRows(60)) << "tiles drawn down the column";
    }
}

} // namespace
