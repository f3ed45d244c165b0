// Placement of letters in the rows of the glyph pages, their counts of users, compaction and the
// freeing of pages. Configurations without a platform font make every glyph 0 wide, so a slot is
// exactly twice the margin and the geometry can be worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "TextFixtures.h"
#include "graphics/text/iFontGenerator.h"

namespace {

using texttest::ConfigRecipe;
using texttest::makeConfig;

// Rows of `rowHeight` pixels, slots of 2 × margin.
std::unique_ptr<iFontGenerator> generator(float rowHeight, float margin)
{
    ConfigRecipe recipe;
    recipe.size = rowHeight;
    recipe.o_xTotal = margin;
    return std::unique_ptr<iFontGenerator>(new iFontGenerator(makeConfig(recipe)));
}

std::u32string pageLetters(const iFontGenerator& g, int page)
{
    const auto& list = g.store->bitmapChars[page];
    return list ? std::u32string(list->begin(), list->end()) : U"<freed>";
}

TEST(GlyphStore, RowsPerPageFollowTheLineHeight)
{
    struct Case {
        float size, top, bottom;
        int rows;
    };
    const Case cases[] = {
        {22, 10, 10, 6},   // 42: the renderer's own big default
        {16, 18, 9, 5},    // 43: its small default
        {44, 20, 20, 3},   // 84: the game's big font
        {32, 36, 18, 2},   // 86: the game's small font
        {256, 0, 0, 1},
        {200, 40, 20, 0},  // 260: taller than a page
        {0, 0, 0, 0},      // no height at all
        {0.5f, 0, 0, 0},   // under a pixel
        {NAN, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ConfigRecipe recipe;
        recipe.size = c.size;
        recipe.o_top = c.top;
        recipe.o_bottom = c.bottom;
        iFontGenerator g(makeConfig(recipe));
        EXPECT_EQ(c.rows, g.rows) << "size " << c.size << ", top " << c.top << ", bottom " << c.bottom;
    }
}

TEST(GlyphStore, LettersAreSharedAndTrimmed)
{
    auto g = generator(40, 5);
    std::vector<int> pages = g->registerLetters(U"ab a");
    EXPECT_EQ((std::vector<int>{0, 0, 0}), pages) << "a, b and the space are new, the second a is not";
    EXPECT_EQ(U"ab ", pageLetters(*g, 0));
    EXPECT_EQ(2u, g->store->rowAt(0)->find(U'a')->retains);
    EXPECT_EQ(1u, g->store->rowAt(0)->find(U' ')->retains);

    // Whitespace at both ends is not registered; U+00A0 is no whitespace here.
    pages = g->registerLetters(U"  x \t\n\u3000");
    EXPECT_EQ(1u, pages.size());
    EXPECT_FALSE(g->isCharacterStored(U'\t'));
    EXPECT_FALSE(g->isCharacterStored(U'\u3000'));
    pages = g->registerLetters(U"\u00a0y\u00a0");
    EXPECT_EQ(2u, pages.size()) << "U+00A0 and y";
    EXPECT_EQ(U"ab x\u00a0y", pageLetters(*g, 0));
    EXPECT_EQ(2u, g->store->rowAt(0)->find(U'\u00a0')->retains);

    // Quads in letter order: the slot start (not the draw position) and the whole row height.
    const std::vector<float> quads = g->getQuadsOfBitmap(0);
    ASSERT_EQ(6u * 4u, quads.size());
    for (int i = 0; i < 6; i++) {
        EXPECT_FLOAT_EQ(10 * i, quads[4 * i]) << "x of quad " << i;
        EXPECT_FLOAT_EQ(0, quads[4 * i + 1]);
        EXPECT_FLOAT_EQ(10, quads[4 * i + 2]);
        EXPECT_FLOAT_EQ(40, quads[4 * i + 3]);
    }
    EXPECT_FLOAT_EQ(15, g->store->getDrawX(U'b'));
    EXPECT_EQ(4, g->getQuadForCharacter(U'\u00a0'));
    EXPECT_EQ(-1, g->getQuadForCharacter(U'q'));
}

TEST(GlyphStore, RowsFillStrictlyAndPagesFollow)
{
    // Six 40-wide slots leave 16 of a row; a 64-high row gives 4 rows a page.
    auto g = generator(64, 20);
    EXPECT_EQ(4, g->rows);
    g->registerLetters(U"abcdefg");
    EXPECT_EQ(0, g->store->getRowIndex(U'f'));
    EXPECT_EQ(1, g->store->getRowIndex(U'g'));
    EXPECT_FLOAT_EQ(20, g->store->getDrawX(U'g'));

    // 16 pixels left: a 16-wide slot does not fit (strict), a 15.9-wide one does.
    FontRow row(256);
    row.rightWidth = 240;
    EXPECT_FALSE(row.isEnough(16));
    EXPECT_TRUE(row.isEnough(15.9f));

    // Four rows of six letters fill page 0; the next letter opens page 1.
    std::u32string many;
    for (char32_t c = 0x4e00; many.size() < 4 * 6 - 7; c++)
        many.push_back(c);
    g->registerLetters(many);
    EXPECT_EQ(1, g->store->getBitmapCount());
    const std::vector<int> pages = g->registerLetters(U"\u9fa0");
    EXPECT_EQ(std::vector<int>{1}, pages);
    EXPECT_EQ(0, g->store->getRowIndex(U'\u9fa0'));
    EXPECT_EQ(2, g->store->getBitmapCount());
    EXPECT_EQ(1, g->getCharactersNumberOfBitmap(1));
    EXPECT_NE(nullptr, g->getBitmap(1));
}

TEST(GlyphStore, CompactionMakesRoomInTheRoomiestRow)
{
    // One row a page (lineHeight 200); six 40-wide slots, 16 pixels left.
    auto g = generator(200, 20);
    g->registerLetters(U"abcdef");
    g->unregisterLetters(U"b");
    FontRow* row = g->store->rowAt(0);
    EXPECT_FLOAT_EQ(40, row->readyForDelete);
    EXPECT_TRUE(g->isCharacterStored(U'b')) << "an unused letter keeps its slot until compaction";

    const std::vector<int> pages = g->registerLetters(U"g");
    EXPECT_NE(std::find(pages.begin(), pages.end(), 0), pages.end()) << "the compacted page is rebuilt";
    EXPECT_EQ(1, g->store->getBitmapCount()) << "no new page";
    EXPECT_FALSE(g->isCharacterStored(U'b'));
    EXPECT_EQ(U"acdefg", pageLetters(*g, 0));
    const char32_t packed[] = U"acdefg";
    for (int i = 0; i < 6; i++) {
        EXPECT_FLOAT_EQ(40 * i + 20, g->store->getDrawX(packed[i])) << texttest::utf8(std::u32string(1, packed[i]));
        EXPECT_EQ(i, g->getQuadForCharacter(packed[i]));
    }
    EXPECT_FLOAT_EQ(240, row->rightWidth);
    EXPECT_FLOAT_EQ(0, row->readyForDelete);

    // A registration of a letter waiting with 0 retains brings its slot back.
    g->unregisterLetters(U"c");
    EXPECT_TRUE(g->registerLetters(U"c").empty());
    EXPECT_EQ(1u, row->find(U'c')->retains);
    EXPECT_FLOAT_EQ(0, row->readyForDelete);
}

TEST(GlyphStore, APageNobodyUsesIsFreedForGood)
{
    auto g = generator(200, 20);
    g->registerLetters(U"xy");
    g->registerLetters(U"x");
    g->unregisterLetters(U"xy");
    EXPECT_NE(nullptr, g->getBitmap(0)) << "x still has a user";
    g->unregisterLetters(U"x");
    EXPECT_EQ(nullptr, g->getBitmap(0));
    EXPECT_EQ(nullptr, g->store->rowAt(0));
    EXPECT_FALSE(g->isCharacterStored(U'x'));
    EXPECT_EQ(U"<freed>", pageLetters(*g, 0));

    const std::vector<int> pages = g->registerLetters(U"x");
    EXPECT_EQ(std::vector<int>{1}, pages) << "the next page gets the next index";
    EXPECT_EQ(1, g->getBitmapForCharacter(U'x'));
    EXPECT_EQ(0, g->getQuadForCharacter(U'x'));
    g->unregisterLetters(U"zzz"); // letters it never stored: nothing happens
    g->unregisterLetters(U"x");
    g->unregisterLetters(U"x"); // once more than registered
    EXPECT_EQ(2, g->store->getBitmapCount());
}

TEST(GlyphStore, LettersThatFitNoRowAreRefused)
{
    // A slot as wide as a row, a row taller than a page, no row at all: nothing is placed and
    // nothing loops.
    struct Case {
        const char* what;
        float size;
        float margin;
    };
    const Case cases[] = {
        {"slot of 256", 40, 128},
        {"slot wider than a row", 40, 200},
        {"row taller than a page", 300, 1},
        {"rows of no height", 0, 1},
        {"margin of no number", 40, NAN},
    };
    for (const Case& c : cases) {
        auto g = generator(c.size, c.margin);
        EXPECT_TRUE(g->registerLetters(U"ab").empty()) << c.what;
        EXPECT_FALSE(g->isCharacterStored(U'a')) << c.what;
        EXPECT_EQ(-1, g->getQuadForCharacter(U'a')) << c.what;
        g->unregisterLetters(U"ab");
        EXPECT_EQ(1, g->store->getBitmapCount()) << c.what;
    }
}

} // namespace
