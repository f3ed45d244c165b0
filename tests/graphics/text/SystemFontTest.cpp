// The system font: which glyphs come from the bitmap font and which from the glyph pages, letters
// shared and released with the texts that use them, and texts laid out again when pages change.
// The renderer's configuration has no platform font, so every rendered glyph has a slot of 12.
#include <gtest/gtest.h>

#include <cstring>

#include "TextFixtures.h"
#include "framework/YWeakDictionary.h"
#include "graphics/element/Image.h"
#include "graphics/text/FontGeneratedTexture2D.h"
#include "graphics/text/FontGenerator.h"
#include "graphics/text/SystemFont.h"
#include "graphics/text/iFontGenerator.h"
#include "graphics/texture/Texture2D.h"

namespace {

using texttest::ConfigScope;
using texttest::ConfigRecipe;
using texttest::makeConfig;
using texttest::makeFont;
using texttest::str;

// Counts the layouts of a text: the counter goes up first, then the base class does the real work,
// so the drawers are filled as in a plain Text. This shows when the font lays out a text whose
// string was not touched.
class CountingText : public Text {
public:
    Y_OBJECT_ALLOC(CountingText)
    void updateDrawerValues() override
    {
        layouts++;
        Text::updateDrawerValues();
    }
    int layouts;
};

// These values differ from those of the bitmap font in SetUp, so an expected number tells which
// font answered: space 9 against 5, character offset -1 against 2, line offset -3 against 0. A
// glyph 0 wide with a margin of 6 on both sides gives the slot of 12.
FontConfig* slotsOf12()
{
    ConfigRecipe recipe;
    recipe.size = 40;
    recipe.o_xTotal = 6;
    recipe.spaceWidth = 9;
    recipe.charOffset = -1;
    recipe.lineOffset = -3;
    return makeConfig(recipe);
}

class SystemFontTest : public ::testing::Test {
protected:
    // As a member it is built before SetUp runs, so the configuration is already installed when
    // the font is created there, and it is put back only after the test body has ended.
    ConfigScope config{1, slotsOf12()};
    Font* bitmap = nullptr;
    SystemFont* font = nullptr;

    void SetUp() override
    {
        texttest::FontRecipe recipe;
        recipe.charOffset = 2;
        bitmap = makeFont(U"abc.", recipe);
        font = SystemFont::alloc()->initWithIDandFirstPlaceFont(str(U"FONT_BIG"), bitmap);
        font->autorelease();
    }

    // Owned by the caller, so that its end of life is the test's to choose.
    template <class T = Text> T* newText(const char32_t* s)
    {
        T* t = T::alloc();
        // The font has to come before the string, because setString lays the text out at once and
        // registers its rendered letters with the font.
        t->initWithFont(font);
        t->setString(str(s));
        return t;
    }

    // Counts texts, not letters: a text with two rendered letters adds one.
    int linked() { return static_cast<int>(font->linkedTexts->count()); }
};

TEST_F(SystemFontTest, TakesTheGeneratorsValues)
{
    EXPECT_FLOAT_EQ(-1, font->charOffset);
    EXPECT_FLOAT_EQ(-3, font->lineOffset);
    EXPECT_FLOAT_EQ(9, font->spaceWidth);
    EXPECT_FLOAT_EQ(20, font->fontHeight()) << "the bitmap font's height";
    // The lineOffset field holds the generator's -3, yet the getter answers 0: with a first-place
    // font present, line metrics come from the bitmap font. Line positions in the tests below
    // therefore step by the full 20.
    EXPECT_FLOAT_EQ(0, font->getLineOffset()) << "the bitmap font's line offset";
    EXPECT_EQ(1, font->totalCharmaps());
    EXPECT_EQ(bitmap->getCharmap(0), font->getCharmap(0));
    // Neither character is in the bitmap font, so the answer does not depend on its character
    // list.
    EXPECT_TRUE(font->canDraw(U'\u4e00'));
    EXPECT_TRUE(font->canDraw(U'\n'));
}

TEST_F(SystemFontTest, LatinTextsRegisterNothing)
{
    Text* t = newText(U"ab c");
    EXPECT_EQ(0, linked());
    EXPECT_EQ(1, font->totalCharmaps());
    // Four characters but three quads, as the space only moves the pen.
    EXPECT_EQ(3, t->drawnQuads);
    EXPECT_EQ(1, t->multiDrawers->count());
    t->release();
}

TEST_F(SystemFontTest, MixedTextsTakeEachGlyphFromItsFont)
{
    Text* t = newText(U"ab\ud55cc*\ud55c");
    EXPECT_EQ(1, linked());
    ASSERT_EQ(2, font->totalCharmaps());
    struct Case {
        char32_t c;
        int charmap;
        int quad;
        float width;
    };
    // Charmap 0 is the bitmap font, where the quad is the position in "abc.", so c is 2. The
    // rendered letter is the first glyph of page charmap 1. The space belongs to charmap 0 with
    // quad -1 and takes the bitmap font's width 5, not the configured 9.
    const Case cases[] = {{U'a', 0, 0, 10}, {U'c', 0, 2, 10}, {U'\ud55c', 1, 0, 12}, {U' ', 0, -1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << unsigned(c.c));
        EXPECT_EQ(c.charmap, font->getCharmapIndex(c.c));
        EXPECT_EQ(c.quad, font->getCharQuad(c.c));
        EXPECT_FLOAT_EQ(c.width, font->getCharWidth(c.c));
    }
    const std::u32string s = U"ab\ud55cc*\ud55c";
    struct Offset {
        int index;
        float offset;
    };
    // The offset belongs to the gap after a character, so it depends on that character and the
    // next one. Only a gap with bitmap glyphs on both sides gets the bitmap font's 2.
    const Offset offsets[] = {
        {0, 2},  // two bitmap glyphs: the bitmap font's
        {1, -1}, // bitmap then rendered: the system font's
        {2, -1},
        {4, 0},  // after '*'
        {5, 0},  // the last one
    };
    for (const Offset& o : offsets)
        EXPECT_FLOAT_EQ(o.offset, font->getCharOffset(s.data(), o.index, int(s.size()))) << "after index " << o.index;

    EXPECT_EQ(3, t->multiDrawers->objectAtIndex(0) ? t->multiDrawers->objectAtIndex(0)->capacity : 0);
    // Capacity counts occurrences, not distinct letters: the same Korean letter stands twice in
    // the string and needs two slots.
    EXPECT_EQ(2, t->multiDrawers->objectAtIndex(1) ? t->multiDrawers->objectAtIndex(1)->capacity : 0);
    EXPECT_EQ(font->getCharmap(1)->texture, t->multiDrawers->objectAtIndex(1)->texture);
    // '*' is not in the bitmap font, so the advance after c is the system font's.
    EXPECT_FLOAT_EQ(10 + 2 + 10 - 1 + 12 - 1 + 10 - 1 + 0 + 0 + 12, t->getRealWidth());
    t->release();
}

TEST_F(SystemFontTest, LettersLiveAsLongAsATextShowsThem)
{
    Text* both = newText(U"\ud55c\uad6d");
    Text* one = newText(U"\ud55c");
    iFontGenerator* g = font->generator->generator.get();
    EXPECT_EQ(2, linked());
    // Letters are counted per text that uses them. Both texts show this one, so releasing either
    // must leave it stored.
    EXPECT_EQ(2u, g->store->rowAt(0)->find(U'\ud55c')->retains);

    both->release();
    EXPECT_EQ(1, linked());
    EXPECT_TRUE(g->isCharacterStored(U'\ud55c'));
    EXPECT_EQ(0u, g->store->rowAt(0)->find(U'\uad6d')->retains) << "kept, unused, until its row is compacted";

    one->release();
    EXPECT_EQ(0, linked());
    // With the last user gone the row holds no used letter, so the unused one kept until now
    // disappears together with the page.
    EXPECT_FALSE(g->isCharacterStored(U'\ud55c'));
    EXPECT_EQ(nullptr, font->getCharmap(1)) << "a freed page's charmap goes with it";

    // The same string again on its only text: the glyphs move to a page with the next index.
    Text* again = newText(U"\uad6d");
    EXPECT_EQ(2, font->getCharmapIndex(U'\uad6d'));
    // The text lets go of its old letters before it registers the new ones. As their only user it
    // thereby frees page 2, and the same letter lands on page 3. Indices of freed pages are not
    // reused here, so totalCharmaps reaches 4: the bitmap font plus 1, 2 and 3.
    again->setString(str(U"\uad6d"));
    EXPECT_EQ(3, font->getCharmapIndex(U'\uad6d'));
    EXPECT_EQ(4, font->totalCharmaps());
    EXPECT_NE(nullptr, again->multiDrawers->objectAtIndex(3));
    again->setString(nullptr);
    EXPECT_EQ(0, linked());
    again->release();
}

TEST_F(SystemFontTest, OtherTextsLayOutAgainWhenPagesAreRebuilt)
{
    CountingText* first = newText<CountingText>(U"\ud55c");
    CountingText* second = newText<CountingText>(U"\uad6d");
    // Both letters share page 1. Adding the second letter replaces the page's texture, so a text
    // laid out earlier must fetch the new one or it would go on drawing from the old.
    EXPECT_EQ(2, first->layouts) << "its own layout, then once for the page the second text rebuilt";
    EXPECT_EQ(1, second->layouts) << "the changed text is not in the loop";
    EXPECT_EQ(font->getCharmap(1)->texture, first->multiDrawers->objectAtIndex(1)->texture)
        << "the first text draws from the rebuilt page";

    CountingText* latin = newText<CountingText>(U"abc");
    CountingText* stored = newText<CountingText>(U"\ud55c\uad6d");
    EXPECT_EQ(2, first->layouts) << "neither a Latin text nor stored letters rebuild a page";
    EXPECT_EQ(1, second->layouts);

    // A letter that is not stored yet rebuilds the page, and each of the other two linked texts
    // gets exactly one more layout: first goes from 2 to 3, second from 1 to 2.
    stored->setString(str(U"\uc5b4"));
    EXPECT_EQ(3, first->layouts);
    EXPECT_EQ(2, second->layouts);
    EXPECT_EQ(1, latin->layouts) << "a text that is not linked is not laid out again";
    for (Text* t : {static_cast<Text*>(first), static_cast<Text*>(second), static_cast<Text*>(latin),
                    static_cast<Text*>(stored)})
        t->release();
}

TEST_F(SystemFontTest, PageTexturesHoldThePagePixels)
{
    // This scope covers the fixture's configuration for the same id, and the two are undone in
    // reverse order. The fixture's font was made before it, so a new SystemFont is needed to get
    // real glyph pixels.
    ConfigScope rendered(1, makeConfig(texttest::displayFont(20, 24, 0, 0, 1, 0)));
    SystemFont* f = SystemFont::alloc()->initWithIDandFirstPlaceFont(str(U"FONT_BIG"), bitmap);
    Text* t = Text::alloc();
    t->initWithFont(f);
    t->setString(str(U"\ud55c\u3042"));
    Texture2D* page = f->getCharmap(1)->texture;
    auto* generated = dynamic_cast<FontGeneratedTexture2D*>(page);
    ASSERT_NE(nullptr, generated);
    // Charmap 0 is the bitmap font, so charmap 1 shows the generator's page 0.
    EXPECT_EQ(0, generated->bitmapIndex);
    EXPECT_EQ(256, page->width);
    EXPECT_EQ(PIXEL_FORMAT_RGBA8888, page->pixelFormat);
    EXPECT_EQ(2, page->quadsCount);
    const std::vector<uint8_t> pixels = f->generator->getBitmap(0);
    ASSERT_EQ(256u * 256u * 4u, pixels.size());
    ASSERT_NE(nullptr, page->pixels) << "decoded now, uploaded at the first draw";
    EXPECT_EQ(0, std::memcmp(pixels.data(), page->pixels, pixels.size()));

    // After a lost context the page is taken again from the renderer, as it is now.
    page->retain();
    // Holds one letter of the page while t changes its string. Without it t would free the page on
    // letting go of its letters, and the new ones would go to another charmap index instead of
    // rebuilding this page.
    Text* keeper = Text::alloc();
    keeper->initWithFont(f);
    keeper->setString(str(U"\ud55c"));
    t->setString(str(U"\ud55c\u3042\uc5b4"));
    ASSERT_NE(page, f->getCharmap(1)->texture) << "the page was rebuilt";
    // Makes sure the old texture really is out of date; otherwise the comparison after rebind
    // would pass without rebind doing anything.
    ASSERT_NE(0, std::memcmp(f->generator->getBitmap(0).data(), page->pixels, pixels.size()));
    page->rebind();
    EXPECT_EQ(0, std::memcmp(f->generator->getBitmap(0).data(), page->pixels, pixels.size()));
    page->release();
    keeper->release();
    t->release();
    f->release();
}

TEST_F(SystemFontTest, TheDotsOfARenderedTextComeFromTheBitmapFont)
{
    // No glyph of the string is in charmap 0, which holds '.': the dots get a drawer of their own.
    Text* t = Text::alloc();
    t->initWithFont(font);
    t->maxHeight = 45;
    t->setString(str(U"\ud55c\n\uad6d\n\uc5b4"));
    EXPECT_EQ(5, t->drawnQuads) << "two lines shown, then the dots";
    EXPECT_FLOAT_EQ(45, t->height);
    ImageMultiDrawer* dots = t->multiDrawers->objectAtIndex(0);
    ASSERT_NE(nullptr, dots);
    EXPECT_EQ(3, dots->capacity);
    EXPECT_EQ(bitmap->charmap->texture, dots->texture);
    // After the 12-wide glyph of the second line, a step of the dot's 10 and the bitmap kerning 2.
    for (int d = 0; d < 3; d++) {
        EXPECT_FLOAT_EQ(12 + 12 * d, texttest::quadAt(t, 0, d).x) << "dot " << d;
        EXPECT_FLOAT_EQ(20, texttest::quadAt(t, 0, d).y) << "dot " << d;
    }
    // All three letters have slots, the one on the cut third line included, although just two of
    // them are among the five drawn quads.
    EXPECT_EQ(3, t->multiDrawers->objectAtIndex(1)->capacity) << "the rendered glyphs keep their own drawer";
    t->release();
}

TEST_F(SystemFontTest, CharactersNeitherFontHolds)
{
    // A tab at the end is trimmed off and never registered: no width, no quad.
    Text* t = newText(U"a\ud55c\t");
    EXPECT_FLOAT_EQ(0, font->getCharWidth(U'\t'));
    EXPECT_EQ(-1, font->getCharQuad(U'\t'));
    EXPECT_EQ(3, t->drawnQuads);
    t->release();
}

// Apart from the font height this checks that layout, cutting and scaling run to their end with
// configurations that leave little or nothing to draw. It does not use the fixture, so there is no
// bitmap font to supply glyphs or the dots.
TEST(SystemFontConfigurations, WithoutFirstPlaceFontOrWithBadConfigurations)
{
    struct Case {
        const char* what;
        const char* id;
        float size;
        float margin;
        float height; // fontHeight without a first-place font
    };
    // Pages are 256 by 256, so a row of 300 cannot fit in one, and margins of 200 on both sides
    // make a slot of 400, wider than a row. In the last case a usable recipe is installed for id
    // 1, but the name does not lead to it and the height is 0.
    const Case cases[] = {
        {"usable rows", "FONT_BIG", 40, 6, 40},
        {"rows taller than a page", "FONT_BIG", 300, 1, 300},
        {"slots wider than a row", "FONT_BIG", 40, 200, 40},
        {"a name that is no font id: the empty configuration", "FONT_OTHER", 40, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigRecipe recipe;
        recipe.size = c.size;
        recipe.o_xTotal = c.margin;
        ConfigScope scope(1, makeConfig(recipe));
        SystemFont* f = SystemFont::alloc()->initWithID(YString::createWithAscii(c.id, -1));
        EXPECT_FLOAT_EQ(c.height, f->fontHeight());
        Text* t = Text::alloc();
        t->initWithFont(f);
        // Lower than a single line of 40, so the height limit is reached before one line fits.
        t->maxHeight = 10;
        t->setStringandWidth(str(U"\ud55c\uad6d \u65e5\n\u672c"), 30);
        t->scaleToFitRect2(Vector{20, 20}, 0);
        t->release();
        f->release();
    }
}

} // namespace
