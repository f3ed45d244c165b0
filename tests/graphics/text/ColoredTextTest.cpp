// Colour marks: which are recognised, where each colour starts, and the per-quad colours of the
// drawers (read from the drawers; the drawing itself is in TextDrawingTest).
#include <gtest/gtest.h>

#include "TextFixtures.h"
#include "graphics/element/ImageMultiDrawerWithColors.h"
#include "graphics/text/ColoredText.h"
#include "graphics/text/SystemFont.h"

namespace {

using texttest::makeFont;
using texttest::str;

const RGBAColor WHITE = {1, 1, 1, 1};
const RGBAColor GREEN = {0, 1, 0, 1};
const RGBAColor RED = {1, 0, 0, 1};
const RGBAColor BLUE = {0, 0, 1, 1};

ColoredText* coloured(FontGeneric* font, const char32_t* s, RGBAColor elementColor = GREEN)
{
    ColoredText* t = ColoredText::allocAndAutorelease();
    t->initWithFont(font);
    // The colour must be set first: setString fixes the quad colours, and a later change of the
    // field does not reach them until the next setString.
    t->color = elementColor;
    t->setString(str(s));
    return t;
}

std::vector<RGBAColor> quadColors(Text* t, int charmap)
{
    // Any other kind of drawer gives an empty list, which then shows up as a colour mismatch
    // instead of a null access.
    auto* d = dynamic_cast<ImageMultiDrawerWithColors*>(t->multiDrawers->objectAtIndex(charmap));
    return d ? d->colors : std::vector<RGBAColor>();
}

std::string name(const RGBAColor& c)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g, %g, %g)", c.r, c.g, c.b, c.a);
    return text;
}

std::string names(const std::vector<RGBAColor>& cs)
{
    std::string out;
    for (const RGBAColor& c : cs)
        out += name(c) + " ";
    return out;
}

bool same(const std::vector<RGBAColor>& a, const std::vector<RGBAColor>& b)
{
    // A differing count fails as well, so the tests also check how many quads carry a colour.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++) {
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b || a[i].a != b[i].a)
            return false;
    }
    return true;
}

TEST(ColoredText, MarksAndRuns)
{
    Font* font = makeFont(U"abcdefxyz0123456789[]#");
    const RGBAColor ZZ = {0, 0, 1, 1}; // "zz" is no hexadecimal number: 0
    struct Case {
        const char* what;
        const char32_t* marked;
        const char32_t* plain;
        std::vector<RGBAColor> colors;
    };
    // A mark is nine characters, [#RRGGBB]; it is taken out of the text and colours the glyphs up
    // to the next mark. In the case with lines and spaces, a stays green, b and c are red on
    // either side of the line break, and d is blue; the break and the space add no entry.
    const Case cases[] = {
        {"no marks: white whatever the element's colour", U"ab c", U"ab c", {WHITE, WHITE, WHITE}},
        {"glyphs before the first mark take the element's colour; a space takes no quad", U"ab [#FF0000]12",
         U"ab 12", {GREEN, GREEN, RED, RED}},
        {"a mark at the start: no default run", U"[#0000ff]ab", U"ab", {BLUE, BLUE}},
        {"two marks in a row: the first covers nothing", U"[#FF0000][#0000FF]ab", U"ab", {BLUE, BLUE}},
        {"a mark at the end covers nothing", U"ab[#FF0000]", U"ab", {GREEN, GREEN}},
        {"runs across lines and spaces", U"a[#FF0000]b\nc [#0000FF]d", U"ab\nc d", {GREEN, RED, RED, BLUE}},
        {"fewer than nine characters: no mark", U"ab[#FF00]", U"ab[#FF00]",
         std::vector<RGBAColor>(9, WHITE)},
        {"other characters inside a mark", U"[#zz00ff]a", U"a", {ZZ}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColoredText* t = coloured(font, c.marked);
        EXPECT_EQ(std::u32string(c.plain), t->getString()->getUnits());
        EXPECT_EQ(std::u32string(c.marked), t->markedString->getUnits());
        const std::vector<RGBAColor> got = quadColors(t, 0);
        EXPECT_TRUE(same(c.colors, got)) << "expected " << names(c.colors) << "\n got " << names(got);
    }
}

TEST(ColoredText, WidthClonesAndLaterColours)
{
    Font* font = makeFont(U"abcdef0F[]#");
    ColoredText* t = coloured(font, U"ab[#FF0000]cd");
    // Four glyphs of 10 each; the mark takes no room on screen.
    EXPECT_FLOAT_EQ(40, t->getRealWidth());
    // Two letters, nine characters of the mark and two letters make 13 × 10 = 130, with 0.1 on
    // top, although only 40 is drawn.
    EXPECT_FLOAT_EQ(130.1f, t->wrapWidth) << "the automatic width is measured with the marks";

    ColoredText* copy = dynamic_cast<ColoredText*>(t->clone());
    ASSERT_NE(nullptr, copy) << "a coloured text's copy is coloured";
    // Also ahead of the first mark, where the glyphs take the element's colour.
    EXPECT_EQ(U"abcd", copy->getString()->getUnits());
    EXPECT_TRUE(same(quadColors(t, 0), quadColors(copy, 0))) << names(quadColors(copy, 0));

    t->color = BLUE;
    EXPECT_TRUE(same((std::vector<RGBAColor>{GREEN, GREEN, RED, RED}), quadColors(t, 0)));
    t->setString(str(U"ab[#FF0000]cd"));
    EXPECT_TRUE(same((std::vector<RGBAColor>{BLUE, BLUE, RED, RED}), quadColors(t, 0)));

    t->maxHeight = 20;
    // "ab" is 20 wide and fits into 25, while "cd" gives way to three dots: 2 + 3 = 5 quads.
    t->setStringandWidth(str(U"ab [#FF0000]cd"), 25);
    EXPECT_EQ(5, t->drawnQuads) << "a, b and the dots";
    // Null is accepted and leaves nothing to draw.
    t->setString(nullptr);
    EXPECT_EQ(0, t->drawnQuads);
}

TEST(ColoredText, RunsFollowTheirGlyphsIntoEachCharmap)
{
    texttest::ConfigRecipe recipe;
    recipe.size = 40;
    recipe.o_xTotal = 6;
    texttest::ConfigScope scope(2, texttest::makeConfig(recipe));
    SystemFont* font = SystemFont::alloc()->initWithIDandFirstPlaceFont(str(U"FONT_SMALL"), makeFont(U"ab"));
    font->autorelease();
    ColoredText* t = coloured(font, U"a\ud55c[#FF0000]b\ud55c\uad6d[#0000FF]a");
    // The bitmap font's a, b and a go to charmap 0, the Hangul syllables to charmap 1. A colour
    // run therefore splits by charmap: the red one covers b in the first drawer and two syllables
    // in the second.
    EXPECT_TRUE(same((std::vector<RGBAColor>{GREEN, RED, BLUE}), quadColors(t, 0))) << names(quadColors(t, 0));
    EXPECT_TRUE(same((std::vector<RGBAColor>{GREEN, RED, RED}), quadColors(t, 1))) << names(quadColors(t, 1));
    // The page has a green and a red run but no blue one, because only the bitmap font's last a
    // follows the blue mark.
    EXPECT_EQ(2, t->drawerColors->objectAtIndex(1)->count()) << "one run per colour in the page's drawer";
}

} // namespace
