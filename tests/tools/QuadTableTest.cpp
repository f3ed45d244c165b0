// The quad table: what it reads, what it refuses (with the line), and the atlases drawn from it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "ArtRenderer.h"
#include "BundleError.h"
#include "QuadTable.h"
#include "support/TempDir.h"

namespace {

using bundle::QuadTable;

// Shared by the parsing test and the first renderer test, so a changed index, frame or "only" here
// shifts the counts both expect. Row 41 holds 1 + 18 + 2 = 21 quads.
const char* const TABLE = R"(# a test table
row 41 STAR_IDLE
  frame 100x100
  0      star         draw star
  1-18   star_spin    draw star_spin size=30
  19-20  ring         draw countdown_ring

row 35 OBJ_HOOK_01
  frame 80x80 art hook.svg
  0  hook     svg hook
  1  shadow   svg shadow
  2  glow     svg glow      only 5

row 20 MENU_LOGO
  frame 640x960 art logo.svg for 2
  frame 768x1024 art logo_tablet.svg for 3 5
  0  title  svg title
  1  frame_box  svg title  box 10,10,100x50
  2  bar        svg title  box 0,0,178.5x200  only 5

row 353 BIG_FONT
  font big
)";

// Gives the fault's text, or an empty string when the table parses. No expected message is found
// in an empty string, so a fault that goes unnoticed fails the caller's check.
std::string errorOf(const std::string& table)
{
    try {
        QuadTable::parse(table, "quads.txt");
    } catch (const bundle::BundleError& e) {
        return e.what();
    }
    return "";
}

TEST(QuadTable, ReadsRowsRangesVariantsAndBoxes)
{
    const QuadTable t = QuadTable::parse(TABLE, "quads.txt");
    const bundle::RowArt* star = t.row(41);
    ASSERT_TRUE(star);
    // The variant picks which quads count; the file name is handed in for the message of a fault.
    const auto quads = star->quadsFor(2, t.file());
    ASSERT_EQ(21u, quads.size());
    // Index 5 falls in the range 1-18. Its k is its place counted from the range's start, 5 - 1 =
    // 4, and n is the range's length, 18.
    EXPECT_EQ("star_spin", quads[5]->name);
    EXPECT_EQ(4, quads[5]->k);
    EXPECT_EQ(18, quads[5]->n);
    EXPECT_EQ("30", quads[5]->params.at("size"));

    const bundle::RowArt* hook = t.row(35);
    // "only 5" keeps glow out of variant 2, which leaves hook and shadow; variant 5 has all three.
    EXPECT_EQ(2u, hook->quadsFor(2, t.file()).size());
    EXPECT_EQ(3u, hook->quadsFor(5, t.file()).size());

    const bundle::RowArt* logo = t.row(20);
    EXPECT_EQ("logo.svg", logo->layoutFor(2, t.file()).art);
    EXPECT_EQ(768, logo->layoutFor(5, t.file()).width);
    // "for 3 5" gives one frame line to two variants, so 3 and 5 share the tablet layout while 2
    // keeps the 640x960 one.
    EXPECT_EQ(768, logo->layoutFor(3, t.file()).width);
    // The vector is a temporary gone after this statement. The pointer copied out of it stays
    // usable only because the definition lives outside that vector.
    const bundle::QuadDef* box = logo->quadsFor(2, t.file())[1];
    EXPECT_TRUE(box->hasBox);
    // A box switches trimming off: the quad keeps the box's extent even where the art leaves it
    // empty.
    EXPECT_FALSE(box->trim);
    EXPECT_EQ(100, box->boxW);
    // Box sizes keep their fraction. The bar is quad 2 in variant 5 alone, so variant 2 ends after
    // two quads.
    EXPECT_EQ(178.5, logo->quadsFor(5, t.file())[2]->boxW);
    EXPECT_EQ(2u, logo->quadsFor(2, t.file()).size());

    EXPECT_TRUE(t.row(353)->isFont());
    // An unknown row gives null and does not throw, so callers have to test the pointer.
    EXPECT_EQ(nullptr, t.row(7));
}

// Lines are counted from 1. A quad before any row, a bad frame and a repeated row are named at
// their own line, but a row without a frame is named at the row's line, 1, and not at the quad's,
// 2.
TEST(QuadTable, FaultsNameTheLine)
{
    struct Case {
        const char* table;
        const char* message;
    };
    const Case cases[] = {
        {"  0 a draw star\n", "quads.txt:1: a quad or frame line before"},
        {"row 1 A\n  frame 10x\n", "quads.txt:2: expected \"frame WxH"},
        {"row 1 A\n  frame 10x10\nrow 1 B\n", "quads.txt:3: row 1 is described twice"},
        {"row 1 A\n  frame 10x10\n  0 a paint star\n", "quads.txt:3: expected \"INDEX NAME svg|draw"},
        {"row 1 A\n  0 a draw star\n", "quads.txt:1: row 1 A has no frame line"},
        {"row 1 A\n  font huge\n", "quads.txt:2: expected \"font big|small|numbers\""},
        {"row 1 A\n  frame 10x10\n  0 a draw star bogus\n", "quads.txt:3: unexpected \"bogus\""},
    };
    // The streamed text, with its second call of errorOf, is evaluated only when the check fails.
    for (const Case& c : cases)
        EXPECT_NE(std::string::npos, errorOf(c.table).find(c.message)) << c.table << " gave: " << errorOf(c.table);
}

// The game's table is every file of data/quads/ (and data/quads.txt): one table, a row in one file
// only, faults naming the file they are in.
TEST(QuadTable, TheSourcesAreOneTableFromSeveralFiles)
{
    testsupport::TempDir dir;
    // loadSources is given the parent directory and looks in quads/ below it.
    std::filesystem::create_directories(dir.file("quads"));
    testsupport::writeFile(dir.file("quads/a.txt"), "row 1 A\n frame 10x10\n 0 a draw blank\n");
    // Quad 2 follows quad 0 on the fifth line, the "# b" comment being counted too. The load
    // accepts this gap; quadsFor is what refuses it.
    testsupport::writeFile(dir.file("quads/b.txt"), "# b\nrow 2 B\n frame 10x10\n 0 b draw blank\n 2 c draw blank\n");
    const QuadTable t = QuadTable::loadSources(dir.path());
    ASSERT_TRUE(t.row(1) && t.row(2));
    EXPECT_EQ(dir.file("quads/b.txt"), t.row(2)->file);
    try {
        // The row's own file is passed, as a table made from several files needs the one this row
        // came from for its message.
        t.row(2)->quadsFor(2, t.row(2)->file);
        ADD_FAILURE();
    } catch (const bundle::BundleError& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("quads/b.txt:5: row 2: quad 1 is missing")) << e.what();
    }

    testsupport::writeFile(dir.file("quads/c.txt"), "\nrow 1 AGAIN\n frame 10x10\n 0 a draw blank\n");
    try {
        QuadTable::loadSources(dir.path());
        ADD_FAILURE();
    } catch (const bundle::BundleError& e) {
        // The message holds the temporary directory's path between "(also " and the file name, so
        // the two ends are looked for separately.
        EXPECT_NE(std::string::npos, std::string(e.what()).find("quads/c.txt:2: row 1 is described twice (also "))
            << e.what();
        EXPECT_NE(std::string::npos, std::string(e.what()).find("quads/a.txt:1)")) << e.what();
    }
    // A directory with no table at all is a fault, not an empty table.
    testsupport::TempDir empty;
    EXPECT_THROW(QuadTable::loadSources(empty.path()), bundle::BundleError);
}

TEST(QuadTable, AVariantsQuadsMustRunWithoutGapsOrRepeats)
{
    // Parsing lets gaps and repeats through because "only" lines can give one index a different
    // quad in each variant. Whether the run is whole is known only once a variant is chosen, in
    // quadsFor.
    const QuadTable gap = QuadTable::parse("row 9 A\n frame 4x4\n 0 a draw blank\n 2 c draw blank\n", "q.txt");
    try {
        gap.row(9)->quadsFor(2, "q.txt");
        FAIL();
    } catch (const bundle::BundleError& e) {
        // The quad named is the missing one, 1, but the line is that of the quad found in its
        // place, 4.
        EXPECT_NE(std::string::npos, std::string(e.what()).find("q.txt:4: row 9: quad 1 is missing")) << e.what();
    }
    const QuadTable twice = QuadTable::parse("row 9 A\n frame 4x4\n 0 a draw blank\n 0 b draw blank\n", "q.txt");
    EXPECT_THROW(twice.row(9)->quadsFor(2, "q.txt"), bundle::BundleError);
}

// The same vectors at each variant's scale: logical sizes and offsets agree within a pixel.
TEST(ArtRenderer, VariantsAgreeInLogicalPixels)
{
    testsupport::TempDir dir;
    // The viewBox has to equal row 35's 80x80 frame, or the renderer refuses the art.
    testsupport::writeFile(dir.file("hook.svg"), R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 80 80">
      <circle id="hook" cx="40" cy="30" r="13" fill="#a7b1c2" stroke="#2b2340" stroke-width="3"/>
      <ellipse id="shadow" cx="40" cy="70" rx="20" ry="5" fill="#000" fill-opacity="0.3"/>
      <circle id="glow" cx="40" cy="30" r="25" fill="#ffc93c" fill-opacity="0.5"/>
    </svg>)");
    const QuadTable t = QuadTable::parse(TABLE, "quads.txt");
    // The directory lacks the logo files TABLE also names, so the renderer may ask only for the
    // art of the row it draws.
    const bundle::ArtRenderer renderer(t, dir.path());
    const bundle::RenderedAtlas small = renderer.renderImage(35, 2, "row 35");
    const bundle::RenderedAtlas large = renderer.renderImage(35, 5, "row 35");
    ASSERT_EQ(2u, small.atlas.quads.size());
    ASSERT_EQ(3u, large.atlas.quads.size());
    EXPECT_EQ(80, small.preCutWidth);
    EXPECT_EQ(160, large.preCutWidth);
    // Stops at 2 because glow is in the large atlas alone.
    for (size_t i = 0; i < 2; ++i) {
        const bundle::PackedQuad &a = small.atlas.quads[i], &b = large.atlas.quads[i];
        // The hook's circle with its stroke spans 2 * (13 + 1.5) = 29 units: about 29 pixels small
        // and 58 large. The pixel of tolerance covers rounding at the edges.
        EXPECT_NEAR(a.rect.w, b.rect.w / 2.0, 1) << "quad " << i;
        EXPECT_NEAR(a.rect.h, b.rect.h / 2.0, 1) << "quad " << i;
        EXPECT_NEAR(a.ox, b.ox / 2.0, 1) << "quad " << i;
        EXPECT_NEAR(a.oy, b.oy / 2.0, 1) << "quad " << i;
    }

    const bundle::RenderedAtlas star = renderer.renderImage(41, 2, "row 41");
    ASSERT_EQ(21u, star.atlas.quads.size());
    // A spinning star narrows to its edge a quarter of the way round.
    EXPECT_LT(star.atlas.quads[1 + 18 / 4].rect.w * 3, star.atlas.quads[1].rect.w);
}

TEST(ArtRenderer, MissingArtIdsAndPaintersNameTheTableLine)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("a.svg"), R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">
      <rect id="x" width="5" height="5"/></svg>)");
    struct Case {
        const char* table;
        const char* message;
    };
    const Case cases[] = {
        {"row 3 A\n frame 10x10 art a.svg\n 0 x svg x\n 1 y svg y\n", "quads.txt:4: row 3: quad 1: "},
        {"row 3 A\n frame 10x10\n 0 x draw sunflower\n", "quads.txt:3: row 3: no painter \"sunflower\""},
        {"row 3 A\n frame 10x10 art none.svg\n 0 x svg x\n", "none.svg: cannot read the file"},
        {"row 3 A\n frame 12x10 art a.svg\n 0 x svg x\n", "quads.txt:2: row 3: a.svg is 10x10, not the row's frame"},
        {"row 3 A\n frame 10x10\n 0 x draw star size=big\n", "quads.txt:3: row 3: quad 0: parameter size=big"},
    };
    for (const Case& c : cases) {
        // Parsed outside the try: these tables are well formed, and their faults must come out
        // only in drawing. Parameters, for one, stay text until a painter wants a number, so
        // size=big gets this far.
        const QuadTable t = QuadTable::parse(c.table, "quads.txt");
        try {
            bundle::ArtRenderer(t, dir.path()).renderImage(3, 2, "row 3");
            ADD_FAILURE() << c.table;
        } catch (const bundle::BundleError& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.message)) << e.what();
        }
    }
}

} // namespace

namespace {

// A boxed quad is exactly its box at every scale, and its offset is the box's corner.
TEST(ArtRenderer, ABoxedQuadIsItsBox)
{
    // Quad 0 is written twice without being a repeat, as each line belongs to another variant. The
    // discs do not fill the larger boxes, so a trimmed quad would come out smaller than its box.
    const QuadTable t = QuadTable::parse("row 0 STARTUP_FLASK\n frame 200x220\n"
                                         " 0 bar draw disc radius=40 box 0,0,178x200 only 2\n"
                                         " 0 bar draw disc radius=40 box 0,0,178.5x200 only 5\n"
                                         " 1 cap draw disc radius=40 box 11,7,20x20\n",
                                         "quads.txt");
    // The row uses painters only, so no art is read and the directory need not exist.
    const bundle::ArtRenderer renderer(t, "/nowhere");
    const bundle::RenderedAtlas small = renderer.renderImage(0, 2, "row 0"), large = renderer.renderImage(0, 5, "row 0");
    EXPECT_EQ(178, small.atlas.quads[0].rect.w);
    EXPECT_EQ(200, small.atlas.quads[0].rect.h);
    // Variant 5 draws at twice the scale: 178.5 * 2 = 357 whole pixels, which a box of 178 could
    // not give.
    EXPECT_EQ(357, large.atlas.quads[0].rect.w);
    EXPECT_EQ(400, large.atlas.quads[0].rect.h);
    EXPECT_EQ(20, small.atlas.quads[1].rect.w);
    EXPECT_EQ(11, small.atlas.quads[1].ox);
    // The box's corner is scaled as well: 7 * 2 = 14.
    EXPECT_EQ(14, large.atlas.quads[1].oy);
}

} // namespace

namespace {

// SVG pieces under a transform that runs over a range: a bar turning a quarter over three frames.
TEST(ArtRenderer, MovedSvgPiecesStepThroughTheirRange)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("bar.svg"), R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
      <rect id="bar" x="10" y="45" width="80" height="10" fill="#2b2340"/></svg>)");
    // The range's ends are both reached: quads 0, 1 and 2 turn by 0, 45 and 90 degrees. At 45 the
    // 80x10 bar measures (80 + 10) / sqrt(2), about 64, each way.
    const QuadTable t = QuadTable::parse("row 5 A\n frame 100x100 art bar.svg\n"
                                         " 0-2 turn draw move id=bar rotate=0:90\n"
                                         " 3 faded draw move id=bar alpha=0.5 dx=-5\n",
                                         "quads.txt");
    const bundle::RenderedAtlas r = bundle::ArtRenderer(t, dir.path()).renderImage(5, 2, "row 5");
    const auto& q = r.atlas.quads;
    EXPECT_NEAR(80, q[0].rect.w, 1);
    EXPECT_NEAR(10, q[0].rect.h, 1);
    EXPECT_NEAR(q[1].rect.w, q[1].rect.h, 1); // 45 degrees: as wide as tall
    EXPECT_NEAR(10, q[2].rect.w, 1);
    EXPECT_NEAR(80, q[2].rect.h, 1);
    // The bar starts at x = 10 and dx moves it to 5.
    EXPECT_NEAR(5, q[3].ox, 1);
    // The centre of the 80x10 bar, away from its softened edges. The top byte is alpha, and half
    // of 255 is about 128.
    const uint32_t middle = r.atlas.sheet.at(q[3].rect.x + 40, q[3].rect.y + 5);
    EXPECT_NEAR(128, int(middle >> 24), 2);

    // Neither the absent id nor the range ending in a letter stops the parse; drawing has to
    // refuse the row.
    const QuadTable noId = QuadTable::parse("row 5 A\n frame 100x100 art bar.svg\n 0 x draw move rotate=1:x\n", "q");
    EXPECT_THROW(bundle::ArtRenderer(noId, dir.path()).renderImage(5, 2, "row 5"), bundle::BundleError);
}

} // namespace
