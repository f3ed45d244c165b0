// Glyphs rendered into the pages: each one only inside its slot, outline under fill, and the
// slots of a compacted row redrawn where their quads say.
#include <gtest/gtest.h>

#include "TextFixtures.h"
#include "graphics/text/iFontGenerator.h"
#include "platform/font/GlyphFont.h"

namespace {

using texttest::ConfigRecipe;
using texttest::makeConfig;

ConfigRecipe displayConfig()
{
    return texttest::displayFont(32, 32, 4, 8, 2, 3);
}

struct Slot {
    float x, y, w, h;
};

std::vector<Slot> slotsOf(const iFontGenerator& g, int page)
{
    std::vector<Slot> slots;
    const std::vector<float> q = g.getQuadsOfBitmap(page);
    for (size_t i = 0; i + 3 < q.size(); i += 4)
        slots.push_back(Slot{q[i], q[i + 1], q[i + 2], q[i + 3]});
    return slots;
}

const uint8_t* pixelAt(const iFontGenerator& g, int page, int x, int y)
{
    return g.getBitmap(page) + (size_t(y) * TEXTURE_SIZE_WIDTH + x) * 4;
}

// Coverage of each slot, and whether any covered pixel lies outside every slot.
void expectCoverageOnlyInSlots(const iFontGenerator& g, int page, const std::u32string& letters)
{
    const std::vector<Slot> slots = slotsOf(g, page);
    ASSERT_EQ(letters.size(), slots.size());
    std::vector<int> covered(slots.size(), 0);
    for (int y = 0; y < TEXTURE_SIZE_HEIGHT; y++) {
        for (int x = 0; x < TEXTURE_SIZE_WIDTH; x++) {
            if (pixelAt(g, page, x, y)[3] == 0)
                continue;
            int owner = -1;
            for (size_t s = 0; s < slots.size(); s++) {
                const Slot& r = slots[s];
                if (x >= r.x && x + 1 <= r.x + r.w && y >= r.y && y + 1 <= r.y + r.h)
                    owner = int(s);
            }
            ASSERT_GE(owner, 0) << "covered pixel (" << x << ", " << y << ") of page " << page << " is in no slot";
            covered[owner]++;
        }
    }
    for (size_t s = 0; s < slots.size(); s++)
        EXPECT_GT(covered[s], 20) << "slot of " << texttest::utf8(std::u32string(1, letters[s])) << " is empty";
}

TEST(GlyphPage, GlyphsStayInsideTheirSlots)
{
    iFontGenerator g(makeConfig(displayConfig()));
    ASSERT_EQ(5, g.rows); // 44-pixel rows
    // Wide glyphs with overhangs, a descender, and the fallback faces.
    const std::u32string letters = U"Wjf\u00c5g\u0416\ud55c\u3042\u6f22Q@%";
    g.registerLetters(letters);
    expectCoverageOnlyInSlots(g, 0, letters);

    // The outline lies under the fill: white inside the W, black around it.
    bool white = false, black = false;
    const Slot w = slotsOf(g, 0)[0];
    for (int y = int(w.y); y < int(w.y + w.h); y++) {
        for (int x = int(w.x); x < int(w.x + w.w); x++) {
            const uint8_t* p = pixelAt(g, 0, x, y);
            white |= p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255;
            black |= p[0] == 0 && p[3] == 255;
            ASSERT_LE(p[0], p[3]) << "premultiplied at (" << x << ", " << y << ")";
        }
    }
    EXPECT_TRUE(white) << "expected fully covered fill pixels";
    EXPECT_TRUE(black) << "expected fully covered outline pixels";
}

TEST(GlyphPage, ACompactedRowIsRedrawnWhereItsQuadsSay)
{
    ConfigRecipe recipe = displayConfig();
    recipe.size = 200; // one row a page
    recipe.o_top = 0;
    recipe.o_bottom = 20;
    recipe.fontSize = 48;
    iFontGenerator g(makeConfig(recipe));
    ASSERT_EQ(1, g.rows);
    FontRow* row = g.store->rowAt(0);
    auto slotWidth = [&](char32_t c) { return g.config->font->advance(c) + 2 * recipe.o_xTotal; };

    // Fill the row until the next letter no longer fits its right end.
    const std::u32string pool = U"MNOHUDBERSAKPTVXYZ";
    std::u32string placed;
    size_t next = 0;
    float used = 0;
    while (next < pool.size() && 256 - used > slotWidth(pool[next])) {
        used += slotWidth(pool[next]);
        placed += pool[next++];
    }
    ASSERT_LT(next, pool.size());
    const char32_t late = pool[next];
    g.registerLetters(placed);
    // Free a letter in the middle whose slot makes room.
    const char32_t victim = placed[1];
    ASSERT_GT(row->freeSpace() + slotWidth(victim), slotWidth(late));
    g.unregisterLetters(std::u32string(1, victim));

    const std::vector<int> pages = g.registerLetters(std::u32string(1, late));
    ASSERT_EQ(1, g.store->getBitmapCount()) << "expected the row to be compacted rather than a new page";
    EXPECT_EQ(std::vector<int>(pages.size(), 0), pages);
    std::u32string expected = placed;
    expected.erase(1, 1);
    expected += late;
    expectCoverageOnlyInSlots(g, 0, expected);
}

} // namespace
