// The bitmap font: character answers, advances with and without kerning, and lists that do not
// match their atlas.
#include <gtest/gtest.h>

#include "TextFixtures.h"
#include "framework/YDictionary.h"
#include "graphics/element/Image.h"
#include "graphics/texture/Texture2D.h"

namespace {

using texttest::FontRecipe;
using texttest::makeFont;
using texttest::str;

// Quads of widths 10, 12, 14, … so that every character has its own width.
Font* steppedFont(const char32_t* chars, float charOffset, YDictionary* kerning = nullptr)
{
    const std::u32string list(chars);
    std::vector<elementtest::QuadDef> quads;
    float x = 0;
    for (size_t i = 0; i < list.size(); i++) {
        const float w = 10 + 2 * float(i);
        quads.push_back(elementtest::QuadDef{{x, 0, w, 30}, {0, 0}});
        x += w;
    }
    Font* f = Font::alloc();
    f->initWithVariableSizeCharscharMapFileKerning(str(chars), elementtest::makeTexture(int(x), 30, quads), kerning);
    f->setCharOffsetLineOffsetSpaceWidth(charOffset, -4, 7);
    f->autorelease();
    return f;
}

TEST(BitmapFont, CharacterAnswers)
{
    // 'a' 10, 'b' 12, '*' 14, 'a' again 16, 'c' 18.
    Font* f = steppedFont(U"ab*ac", -2);
    struct Case {
        char32_t c;
        bool canDraw;
        int quad;
        float width;
    };
    const Case cases[] = {
        {U'a', true, 0, 10},      // listed twice: its first position
        {U'b', true, 1, 12},
        {U'c', true, 4, 18},
        {U'*', true, 2, 0},       // listed, but '*' is never as wide as its quad
        {U'\n', false, -1, 0},    // not listed: only the two spaces are drawable anyway
        {U' ', true, -1, 7},      // the space width whether or not the list holds it
        {U'\u00a0', true, -1, 7},
        {U'z', false, -1, 0},     // outside the list: no quad, no width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "character U+" << std::hex << unsigned(c.c));
        EXPECT_EQ(c.canDraw, f->canDraw(c.c));
        EXPECT_EQ(c.quad, f->getCharQuad(c.c));
        EXPECT_FLOAT_EQ(c.width, f->getCharWidth(c.c));
        EXPECT_EQ(0, f->getCharmapIndex(c.c));
    }
    EXPECT_FLOAT_EQ(30, f->fontHeight());
    EXPECT_FLOAT_EQ(-4, f->getLineOffset());
    EXPECT_EQ(1, f->totalCharmaps());
    EXPECT_EQ(f->charmap, f->getCharmap(0));
    EXPECT_EQ(f->charmap, f->getCharmap(5)) << "every index gives the single charmap";
}

TEST(BitmapFont, AdvancesAndKerning)
{
    YDictionary* pairs = YDictionary::create();
    pairs->setObjectforKey(str(U"3"), str(U"ab"));
    pairs->setObjectforKey(str(U"x"), str(U"ba")); // not a number: counts as 0
    Font* kerned = steppedFont(U"abc", -2, pairs);
    Font* plain = steppedFont(U"abc", -2);
    Font* emptyKerning = steppedFont(U"abc", -2, YDictionary::create());
    EXPECT_EQ(nullptr, emptyKerning->kerning) << "an empty dictionary is dropped";

    struct Case {
        Font* font;
        const char32_t* s;
        int index;
        float offset;
    };
    const Case offsets[] = {
        {kerned, U"ab", 0, 3},   // the pair's value
        {kerned, U"ba", 0, 0},   // a value that is not a number
        {kerned, U"ac", 0, -2},  // no entry: charOffset
        {kerned, U"ab", 1, 0},   // nothing follows the last character
        {plain, U"ab", 0, -2},
        {emptyKerning, U"ab", 0, -2},
    };
    for (const Case& c : offsets) {
        const std::u32string s(c.s);
        EXPECT_FLOAT_EQ(c.offset, c.font->getCharOffset(s.data(), c.index, int(s.size())))
            << texttest::utf8(s) << " at " << c.index;
    }

    struct Width {
        Font* font;
        const char32_t* s;
        float width;
    };
    const Width widths[] = {
        {plain, U"", 0},
        {plain, U"a", 10},
        {plain, U"ab", 20},     // 10 + 12 − 2
        {kerned, U"ab", 25},    // 10 + 12 + 3
        {plain, U"a b", 10 + 7 + 12 - 4},
        {plain, U"a*b", 10 + 0 + 12 - 4},
    };
    for (const Width& w : widths)
        EXPECT_FLOAT_EQ(w.width, w.font->stringWidth(str(w.s))) << texttest::utf8(w.s);
    EXPECT_FLOAT_EQ(0, plain->stringWidth(nullptr));
}

TEST(BitmapFont, ListsThatDoNotMatchTheirAtlas)
{
    FontRecipe twoQuads;
    twoQuads.quads = 2;
    Font* longList = makeFont(U"abcd", twoQuads);
    EXPECT_TRUE(longList->canDraw(U'b'));
    EXPECT_FALSE(longList->canDraw(U'c')) << "a character past the atlas has no glyph";
    EXPECT_EQ(-1, longList->getCharQuad(U'd'));
    EXPECT_FLOAT_EQ(0, longList->getCharWidth(U'd'));
    EXPECT_FLOAT_EQ(20, longList->stringWidth(str(U"abcd")));

    FontRecipe fourQuads;
    fourQuads.quads = 4;
    Font* shortList = makeFont(U"ba", fourQuads);
    EXPECT_TRUE(shortList->canDraw(U'a'));
    EXPECT_TRUE(shortList->canDraw(U'b'));
    EXPECT_FALSE(shortList->canDraw(0)) << "only the listed characters are searched";

    Font* noTexture = Font::alloc();
    noTexture->initWithVariableSizeCharscharMapFileKerning(nullptr, nullptr, nullptr);
    noTexture->autorelease();
    EXPECT_EQ(0, noTexture->quadCount);
    EXPECT_FALSE(noTexture->canDraw(U'a'));
    EXPECT_FLOAT_EQ(0, noTexture->getCharWidth(U'a'));
    EXPECT_FLOAT_EQ(0, noTexture->fontHeight());
}

} // namespace
