// The packer: trimmed pieces on one sheet, apart by the gutter, each quad's offset putting it
// back where it was in its frame.
#include <gtest/gtest.h>

#include <cstring>

#include "ArtFixtures.h"
#include "BundleError.h"
#include "Packer.h"

namespace {

using bundle::Packer;
using bundle::Piece;
using bundle::Picture;
using bundletest::disc;

std::vector<Piece> someFrames()
{
    std::vector<Piece> pieces;
    // An animation: a disc moving and growing in a 120 × 90 frame, plus odd shapes.
    for (int i = 0; i < 12; ++i) {
        Piece p;
        p.picture = disc(120, 90, 20 + 7 * i, 45 - 2 * i, 6 + 2 * i, 0.9, 0.3, 0.2, 0.5 + 0.04 * i);
        pieces.push_back(std::move(p));
    }
    Piece wide;
    wide.picture = disc(400, 40, 200, 20, 18, 0.1, 0.7, 0.4);
    pieces.push_back(std::move(wide));
    Piece placed; // a picture placed in its frame rather than drawn over all of it
    placed.picture = disc(30, 30, 15, 15, 14, 1, 1, 1);
    placed.x = 50;
    placed.y = 7;
    pieces.push_back(std::move(placed));
    return pieces;
}

bool overlapsWithGutter(const bundle::Rect& a, const bundle::Rect& b, int gutter)
{
    return a.x < b.x + b.w + gutter && b.x < a.x + a.w + gutter && a.y < b.y + b.h + gutter &&
           b.y < a.y + a.h + gutter;
}

TEST(Packer, QuadsKeepTheGutterAndStayOnTheSheet)
{
    const bundle::PackedAtlas atlas = Packer::pack(someFrames(), "test atlas");
    ASSERT_EQ(14u, atlas.quads.size());
    for (size_t i = 0; i < atlas.quads.size(); ++i) {
        const bundle::Rect& r = atlas.quads[i].rect;
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, atlas.sheet.width()) << "quad " << i;
        EXPECT_LE(r.y + r.h, atlas.sheet.height()) << "quad " << i;
        for (size_t j = i + 1; j < atlas.quads.size(); ++j)
            EXPECT_FALSE(overlapsWithGutter(r, atlas.quads[j].rect, Packer::GUTTER))
                << "quads " << i << " and " << j << " are closer than the gutter";
    }
    EXPECT_LE(atlas.sheet.width(), Packer::MAX_SIDE);
    EXPECT_LE(atlas.sheet.height(), Packer::MAX_SIDE);
}

TEST(Packer, OffsetsRestoreEveryFrame)
{
    const std::vector<Piece> pieces = someFrames();
    const bundle::PackedAtlas atlas = Packer::pack(pieces, "test atlas");
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const bundle::PackedQuad& q = atlas.quads[i];
        // Trimming cut only transparent pixels: the quad drawn at its offset is the frame again.
        Picture restored(piece.x + piece.picture.width(), piece.y + piece.picture.height());
        restored.blit(atlas.sheet.crop(q.rect), q.ox, q.oy);
        for (int y = 0; y < piece.picture.height(); ++y)
            for (int x = 0; x < piece.picture.width(); ++x)
                ASSERT_EQ(piece.picture.at(x, y), restored.at(piece.x + x, piece.y + y))
                    << "frame " << i << " pixel " << x << "," << y;
        // And trimmed it is: the quad's border rows and columns are not all transparent.
        EXPECT_LT(q.rect.w, piece.picture.width());
    }
}

TEST(Packer, TheSameInputGivesTheSameSheet)
{
    const bundle::PackedAtlas a = Packer::pack(someFrames(), "a"), b = Packer::pack(someFrames(), "b");
    ASSERT_EQ(a.sheet.width(), b.sheet.width());
    ASSERT_EQ(a.sheet.height(), b.sheet.height());
    for (size_t i = 0; i < a.quads.size(); ++i)
        EXPECT_TRUE(a.quads[i].rect == b.quads[i].rect);
    for (int y = 0; y < a.sheet.height(); ++y)
        ASSERT_EQ(0, std::memcmp(a.sheet.row(y), b.sheet.row(y), size_t(a.sheet.width()) * 4));
}

TEST(Packer, KeptPiecesAndEmptyPieces)
{
    std::vector<Piece> pieces(2);
    pieces[0].picture = disc(50, 40, 25, 20, 5, 1, 0, 0);
    pieces[0].trim = false; // a box the layout measures keeps its size
    pieces[1].picture = Picture(30, 30); // nothing drawn
    pieces[1].x = 9;
    const bundle::PackedAtlas atlas = Packer::pack(pieces, "boxes");
    EXPECT_EQ(50, atlas.quads[0].rect.w);
    EXPECT_EQ(40, atlas.quads[0].rect.h);
    EXPECT_EQ(0, atlas.quads[0].ox);
    EXPECT_EQ(1, atlas.quads[1].rect.w);
    EXPECT_EQ(1, atlas.quads[1].rect.h);
    EXPECT_EQ(9, atlas.quads[1].ox);
}

// A box (a frame's piece, a background) runs its edge on into the gutter, so that tiles and
// pieces set edge to edge show no seam; a trimmed sprite keeps a clear gutter.
TEST(Packer, ABoxsEdgeRunsIntoTheGutterASpritesDoesNot)
{
    std::vector<Piece> pieces(3);
    for (Piece& p : pieces) {
        p.picture = Picture(20, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                p.picture.set(x, y, y == 0 ? 0xff102030u : y == 9 ? 0xff405060u : 0xff708090u);
    }
    pieces[0].trim = false;
    pieces[2].trim = false;
    const bundle::PackedAtlas atlas = Packer::pack(pieces, "boxes and a sprite");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const bundle::Rect r = atlas.quads[size_t(i)].rect;
        const bool box = !pieces[size_t(i)].trim;
        // The rows above and below, and the columns beside, where the sheet has them.
        auto expectAt = [&](int x, int y, uint32_t edge) {
            if (x >= 0 && y >= 0 && x < atlas.sheet.width() && y < atlas.sheet.height()) {
                EXPECT_EQ(box ? edge : 0u, atlas.sheet.at(x, y)) << x << "," << y;
            }
        };
        expectAt(r.x, r.y - 1, 0xff102030u);
        expectAt(r.x + 3, r.y + r.h, 0xff405060u);
        expectAt(r.x - 1, r.y + 5, 0xff708090u);
        expectAt(r.x + r.w, r.y + 5, 0xff708090u);
    }
}

TEST(Packer, APieceTooBigForAnAtlasNamesItself)
{
    std::vector<Piece> pieces(2);
    pieces[0].picture = disc(20, 20, 10, 10, 5, 1, 0, 0);
    pieces[1].picture = Picture(Packer::MAX_SIDE + 1, 4);
    pieces[1].trim = false;
    try {
        Packer::pack(pieces, "row 7 SET_IMG_MENU_MAIN (menu_main_640_960.raw)");
        FAIL() << "packed a piece wider than an atlas";
    } catch (const bundle::BundleError& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("row 7 SET_IMG_MENU_MAIN"));
        EXPECT_NE(std::string::npos, std::string(e.what()).find("quad 1"));
    }
}

} // namespace
