// Line breaking, alignment, height limits with the ellipsis, the element's size and the
// scale-to-fit operations, with a font of 10-wide glyphs, 5-wide spaces and 20-high lines.
#include <gtest/gtest.h>

#include <cmath>

#include "TextFixtures.h"
#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YData.h"
#include "graphics/factory/ElementFactory.h"
#include "graphics/element/Image.h"
#include "graphics/text/AliasedText.h"
#include "graphics/texture/Texture2D.h"
#include "support/GlobalServices.h"

namespace {

using texttest::describe;
using texttest::lines;
using texttest::makeFont;
using texttest::makeText;
using texttest::quadAt;
using texttest::quadWidth;
using texttest::str;

// The position in this list is the atlas quad: a is 0 and '.' is 26. The space, '*', '?' and
// accented letters are left out, and the tests count on that.
const char32_t* const LETTERS = U"abcdefghijklmnopqrstuvwxyz.0123456789";

Font* font10()
{
    return makeFont(LETTERS);
}

TEST(TextLayout, LineBreaking)
{
    struct Case {
        const char* what;
        const char32_t* s;
        float wrap;
        std::vector<std::u32string> lines;
    };
    // Widths follow from 10 a letter and 5 a space. "one two" is 30 + 5 + 30 = 65, so it fits in
    // 70 and exactly fills 65, while adding " three" would make 120. A '*' has no width, so
    // "abc*def" is 60: too wide for 40, where the break swallows the '*', but not for 100, where
    // it stays in the line.
    const Case cases[] = {
        {"the third word wraps", U"one two three", 70, {U"one two", U"three"}},
        {"the line exactly as wide as the wrap width stays", U"one two", 65, {U"one two"}},
        {"two spaces: the next line starts at the first non-space", U"ab  cd", 25, {U"ab ", U"cd"}},
        {"a word wider than the line stays whole", U"abcdefgh ij", 30, {U"abcdefgh", U"ij"}},
        {"a forced break", U"a\nb", 1000, {U"a", U"b"}},
        {"a final line break adds no line", U"a\n", 1000, {U"a"}},
        {"two line breaks give two empty lines", U"\n\n", 1000, {U"", U""}},
        {"'*' breaks invisibly when too wide", U"abc*def", 40, {U"abc", U"def"}},
        {"'*' stays inside a line that fits", U"abc*def", 100, {U"abc*def"}},
        {"U+00A0 never breaks", U"ab\u00a0cd", 30, {U"ab\u00a0cd"}},
        {"a text ending in '*' keeps its last line", U"abc*", 1000, {U"abc*"}},
        {"spaces after a line break start no line", U"ab\n  cd", 1000, {U"ab", U"cd"}},
        {"spaces after an overflowing space are skipped", U"abc   de", 30, {U"abc", U"de"}},
        {"an empty string has no lines", U"", 1000, {}},
    };
    for (const Case& c : cases) {
        Text* t = makeText(font10(), c.s, c.wrap);
        EXPECT_EQ(c.lines, lines(t)) << c.what << ": expected " << describe(c.lines) << ", got " << describe(lines(t));
    }

    Text* t = makeText(font10(), U"ab cd", 1000);
    // The line's own width, 20 + 5 + 20, and not the wrap width of 1000.
    EXPECT_FLOAT_EQ(45, t->formattedStrings->objectAtIndex(0)->width);
}

TEST(TextLayout, AutomaticWidthHoldsTheWidestLine)
{
    Text* t = makeText(font10(), U"ab\nabcd");
    // Without a wrap width the text takes its widest line plus 0.1, here 40 + 0.1. The real width
    // below leaves the 0.1 out.
    EXPECT_FLOAT_EQ(40.1f, t->wrapWidth);
    EXPECT_FLOAT_EQ(40.1f, t->width);
    EXPECT_EQ((std::vector<std::u32string>{U"ab", U"abcd"}), lines(t));
    EXPECT_FLOAT_EQ(40, t->getRealWidth());
    EXPECT_FLOAT_EQ(40, t->getRealHeight());
}

TEST(TextLayout, GlyphsArePlacedWithoutBreakCharacters)
{
    Text* t = makeText(font10(), U"ab*c\u00a0d e");
    EXPECT_EQ(5, t->drawnQuads) << "'*', U+00A0 and the space get no quad";
    // The '*' adds nothing, so c follows b at 20. U+00A0 is as wide as a space, which puts d at 20
    // + 10 + 5 = 35 and e at 50.
    const float xs[] = {0, 10, 20, 35, 50};
    for (int i = 0; i < 5; i++)
        EXPECT_FLOAT_EQ(xs[i], quadAt(t, 0, i).x) << "glyph " << i;
    Texture2D* atlas = t->font->getCharmap(0)->texture;
    ImageMultiDrawer* drawer = t->multiDrawers->objectAtIndex(0);
    EXPECT_EQ(atlas, drawer->texture);
    // Slots count placed glyphs. As '*' takes no slot, c is in slot 2, and its texture coordinates
    // must be those of its atlas quad.
    EXPECT_FLOAT_EQ(atlas->quadTexCoords[2].tl.x, drawer->textureQuads[2].tl.x) << "c is atlas quad 2";
}

TEST(TextLayout, OnlyOneAndTwoAreSpecialAlignments)
{
    struct Case {
        int alignment;
        float x0, x1; // first glyph of the 20-wide and the 40-wide line
    };
    // In a width of 100 the lines of 20 and 40 leave 80 and 60 free. Alignment 1 puts none of that
    // in front, 2 puts half and any other value tried puts all of it. The value is compared as a
    // whole: 18 contains the bit of 2 and still goes to the right.
    const Case cases[] = {{1, 0, 0}, {2, 40, 30}, {4, 80, 60}, {18, 80, 60}, {0, 80, 60}, {3, 80, 60}};
    for (const Case& c : cases) {
        Text* t = Text::allocAndAutorelease();
        t->initWithFont(font10());
        t->setAlignment(c.alignment);
        t->setStringandWidth(str(U"ab\nabcd"), 100);
        EXPECT_FLOAT_EQ(c.x0, quadAt(t, 0, 0).x) << "alignment " << c.alignment << ", line 0";
        // The first line fills slots 0 and 1, so slot 2 is the first glyph of the second line.
        EXPECT_FLOAT_EQ(c.x1, quadAt(t, 0, 2).x) << "alignment " << c.alignment << ", line 1";
        EXPECT_FLOAT_EQ(20, quadAt(t, 0, 2).y);
    }
}

TEST(TextLayout, HeightFollowsTheLines)
{
    texttest::FontRecipe tight;
    tight.lineOffset = -4;
    Font* f = makeFont(LETTERS, tight);
    struct Case {
        const char32_t* s;
        float height;
    };
    // n lines are 20n - 4(n - 1) high, as the line offset counts between lines only: three lines
    // give 60 - 8 = 52. An empty string still has the height of one line.
    const Case cases[] = {{U"", 20}, {U"a", 20}, {U"a\nb", 36}, {U"a\nb\nc", 52}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.height, makeText(f, c.s)->height) << texttest::utf8(c.s);

    Text* fresh = Text::allocAndAutorelease();
    fresh->initWithFont(f);
    EXPECT_FLOAT_EQ(-1, fresh->width) << "no layout yet";
    EXPECT_FLOAT_EQ(-1, fresh->height);

    Text* cleared = makeText(f, U"abc");
    // Clearing the string has to drop the quads of the earlier layout too, or the old text would
    // stay visible.
    cleared->setString(nullptr);
    EXPECT_EQ(0, cleared->drawnQuads);
    EXPECT_EQ(nullptr, cleared->getString());
}

// A text cut after `maxHeight`: which glyphs are placed where, and the element's height.
TEST(TextLayout, MaxHeightCutsWithThreeDots)
{
    struct Dot {
        float x, y;
    };
    struct Case {
        const char* what;
        const char32_t* s;
        float wrap;
        float maxHeight;
        int drawnQuads;
        float height;
        int firstDot;      // slot of the first dot
        std::vector<Dot> dots;
    };
    // In the first case two lines of 20 fit in 45. The line "cd" ends at 20, and one more dot
    // would end at 30, past the wrap width 25, so the dots start at 10 in place of d. That leaves
    // a, b, c and three dots: 6 quads, with the first dot in slot 3. A cut text is as high as
    // maxHeight, an uncut one as high as its lines.
    const Case cases[] = {
        {"the dots replace the last character when they would pass the wrap width", U"ab cd ef", 25, 45, 6, 45, 3,
         {{10, 20}, {20, 20}, {30, 20}}},
        {"the dots follow the last character when there is room", U"ab\ncd\nef", 100, 45, 7, 45, 4,
         {{20, 20}, {30, 20}, {40, 20}}},
        {"more quads than the string has glyphs: the dots have slots of their own", U"ab\nc", 100, 20, 5, 20, 2,
         {{20, 0}, {30, 0}, {40, 0}}},
        {"nothing is cut when every line fits", U"ab\ncd", 100, 40, 4, 40, -1, {}},
    };
    Font* f = font10();
    const int dotQuad = f->getCharQuad(U'.');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text* t = Text::allocAndAutorelease();
        t->initWithFont(f);
        // The cutting is part of the layout, so the limit is set before the string.
        t->maxHeight = c.maxHeight;
        t->setStringandWidth(str(c.s), c.wrap);
        EXPECT_EQ(c.drawnQuads, t->drawnQuads);
        EXPECT_FLOAT_EQ(c.height, t->height);
        EXPECT_FLOAT_EQ(0, quadAt(t, 0, 0).x) << "the first glyph keeps its place";
        EXPECT_FLOAT_EQ(10, quadWidth(t, 0, 0));
        ImageMultiDrawer* drawer = t->multiDrawers->objectAtIndex(0);
        for (size_t d = 0; d < c.dots.size(); d++) {
            const int slot = c.firstDot + int(d);
            EXPECT_FLOAT_EQ(c.dots[d].x, quadAt(t, 0, slot).x) << "dot " << d;
            EXPECT_FLOAT_EQ(c.dots[d].y, quadAt(t, 0, slot).y) << "dot " << d;
            // Position alone would not tell a dot from the letter it replaced, so the slot's
            // texture coordinates are compared with those of '.' in the atlas.
            EXPECT_FLOAT_EQ(f->charmap->texture->quadTexCoords[dotQuad].tl.x, drawer->textureQuads[slot].tl.x)
                << "dot " << d << " shows the '.' glyph";
        }
    }
}

TEST(TextLayout, LongTextsKeepEveryLine)
{
    std::u32string many;
    for (int i = 0; i < 300; i++)
        many += U"a\n";
    many += U"end";
    Text* t = makeText(font10(), many.c_str());
    ASSERT_EQ(301, t->formattedStrings->count());
    EXPECT_EQ(U"end", lines(t).back());
    EXPECT_FLOAT_EQ(301 * 20, t->height);

    // Positions beyond 32767.
    std::u32string wide;
    for (int i = 0; i < 12000; i++)
        wide += U"ab ";
    wide += U"xyz";
    t = makeText(font10(), wide.c_str(), 75);
    ASSERT_EQ(4001, t->formattedStrings->count());
    EXPECT_EQ(U"ab ab ab", lines(t)[3999]);
    EXPECT_EQ(U"xyz", lines(t).back());
    EXPECT_EQ(24003, t->drawnQuads);
}

TEST(TextLayout, ScaleToFit)
{
    Text* t = makeText(font10(), U"ab");
    t->setScale(0.5f);
    t->scaleToFitWidth(100);
    EXPECT_FLOAT_EQ(1, t->scaleX) << "a text narrower than the limit goes back to scale 1";
    t->scaleToFitWidth(10);
    // The scale is taken from the element's width 20.1, not from the 20 of its glyphs.
    EXPECT_FLOAT_EQ(10 / 20.1f, t->scaleX);
    EXPECT_FLOAT_EQ(10 / 20.1f, t->scaleY);

    t = makeText(font10(), U"ab cd ef");
    t->scaleToFitRect(Vector{25, 40});
    // Wrapped at 25 the three words stand on three lines, 60 high, so the height of 40 decides the
    // scale.
    EXPECT_FLOAT_EQ(40.0f / 60.0f, t->scaleX);
    EXPECT_EQ(3, t->formattedStrings->count());

    t = makeText(font10(), U"ab cd ef gh");
    // A height of 45 holds two lines of 20. The single line is 95 wide, and half of that is enough
    // for "ab cd" with its 45, so two lines come out even though the box is 1000 wide.
    t->multilineScaleToFitRect(Vector{1000, 45});
    EXPECT_EQ(2, t->formattedStrings->count()) << "the width shared out over the two lines that fit";
    t->multilineScaleToFitRect(Vector{50, 5}); // no line fits: the text stays on its lines
    // With no line fitting, a division by the number of lines would give an infinite scale.
    EXPECT_TRUE(std::isfinite(t->scaleX));
}

// Each way of fitting, through each of its branches: the scale it settles on and the lines it
// leaves. The text starts at scale 0.25, so a branch that sets no scale shows.
TEST(TextLayout, ScaleToFitBranches)
{
    enum Fit { RECT, MULTILINE, RECT2 };
    struct Case {
        const char* what;
        Fit fit;
        const char32_t* s;
        Vector box;
        int steps;
        float scale;
        size_t lines;
    };
    // In the second case wrapping at 25 gives two lines, 40 high in a box of 20, hence 0.5. At
    // that scale the 80-wide word still measures 40, so it shrinks again by 25 / 40 to 0.3125. In
    // the first multiline case two lines fit, each 45 wide, and the scale is 40 / 45.
    const Case cases[] = {
        {"rect: fits at the box width", RECT, U"ab cd", {50, 20}, 0, 1, 1},
        {"rect: too tall, then too wide for the widened wrap width", RECT, U"abcdefgh ij", {25, 20}, 0,
         0.5f * 25.0f / 40.0f, 2},
        {"multiline: the lines that fit, scaled to the box width", MULTILINE, U"ab cd ef gh", {40, 45}, 0,
         40.0f / 45.0f, 2},
        {"multiline: narrow enough, the scale stays", MULTILINE, U"ab cd ef gh", {1000, 45}, 0, 0.25f, 2},
        {"rect2: narrower than the box but too tall", RECT2, U"a\nb\nc", {100, 30}, 3, 0.5f, 3},
        {"rect2: narrower than the box and low enough, the scale stays", RECT2, U"ab", {100, 30}, 3, 0.25f, 1},
        {"rect2: fits once wrapped at the box width", RECT2, U"ab cd ef gh", {50, 60}, 3, 1, 2},
        // Steps of (105 / 4) / 100 widen the wrap width until two lines are no taller, for the
        // box's shape, than the width is wide: at 200.
        {"rect2: widened until the shape fits", RECT2, U"abcdefghij klmnopqrst", {100, 20}, 4, 0.5f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text* t = makeText(font10(), c.s);
        t->setScale(0.25f);
        switch (c.fit) {
        case RECT:
            t->scaleToFitRect(c.box);
            break;
        case MULTILINE:
            t->multilineScaleToFitRect(c.box);
            break;
        case RECT2:
            t->scaleToFitRect2(c.box, c.steps);
            break;
        }
        // The start value 0.25 is also the expected one where the scale stays, so those cases fail
        // if a branch resets it to 1.
        EXPECT_NEAR(c.scale, t->scaleX, 1e-3);
        EXPECT_EQ(t->scaleX, t->scaleY);
        EXPECT_EQ(c.lines, lines(t).size()) << "got " << describe(lines(t));
    }
}

// The search widens the wrap width; whatever the box, it ends and the text fits.
TEST(TextLayout, ScaleToFitRect2Ends)
{
    struct Case {
        const char* what;
        const char32_t* s;
        Vector box;
        int steps;
    };
    // Zero and negative step counts must not stop the search from ending, and neither must a box
    // without any size.
    const Case cases[] = {
        {"narrow enough already", U"ab cd ef gh", {200, 100}, 5},
        {"two long words", U"abcdefghij klmnopqrst", {100, 20}, 4},
        {"zero steps", U"abcdefghij klmnopqrst", {100, 20}, 0},
        {"negative steps", U"abcdefghij klmnopqrst", {100, 20}, -3},
        {"many short lines exactly as wide as the box", U"a\nb\nc\nd\ne\nf", {10, 20}, 3},
        {"many lines, one slightly wider than the box", U"ab\nb\nc\nd\ne\nf", {15, 20}, 2},
        {"an empty box", U"ab cd", {0, 0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text* t = makeText(font10(), c.s);
        t->scaleToFitRect2(c.box, c.steps);
        ASSERT_TRUE(std::isfinite(t->scaleX));
        // Zero is allowed because the empty box leaves no larger scale that fits.
        EXPECT_GE(t->scaleX, 0);
        // The limit is checked on the glyphs' real extent times the scale, with 0.01 to spare for
        // float rounding.
        EXPECT_LE(t->getRealWidth() * t->scaleX, c.box.x + 0.01f);
        EXPECT_LE(t->getRealHeight() * t->scaleY, c.box.y + 0.01f);
    }
}

// String 2 of string table 2 is "ab cd".
class StringResources : public elementtest::TestResources {
public:
    Y_OBJECT_ALLOC(StringResources)
    YString* getString(int id) override { return id == ((2 << 16) | 2) ? str(U"ab cd") : nullptr; }
};

TEST(TextLayout, ClonesAndXML)
{
    testsupport::GlobalServices services;
    StringResources* resources = services.setResourceMgr(StringResources::alloc());
    // The texts below name their font by this id, so it has to be in place before the first of
    // them is created.
    resources->put(7, font10());
    resources->put(2, str(U"the string table"));

    Text* t = Text::createWithFontStringAlignandWidth(7, str(U"ab cd"), HCENTER, 25);
    t->x = 12;
    Text* copy = static_cast<Text*>(t->clone());
    // The copy must be laid out as well, not just hold the same string: at a width of 25 both have
    // the lines "ab" and "cd".
    EXPECT_EQ(lines(t), lines(copy));
    EXPECT_EQ(HCENTER, copy->alignment);
    EXPECT_FLOAT_EQ(25, copy->wrapWidth);
    EXPECT_FLOAT_EQ(12, copy->x);

    AliasedText* aliased = AliasedText::createWithFontandString(7, str(U"ab"));
    BaseElement* aliasedCopy = aliased->clone();
    EXPECT_EQ(nullptr, dynamic_cast<AliasedText*>(aliasedCopy)) << "a copy of an aliased text is a plain Text";
    EXPECT_NE(nullptr, dynamic_cast<Text*>(aliasedCopy));

    XMLNode* node = XMLNode::alloc();
    node->init();
    node->autorelease();
    // The height attribute becomes the text's maxHeight. The string attribute is left out here.
    const char* attributes[][2] = {{"font", "7"}, {"align", "CENTER"}, {"width", "25"}, {"height", "20"}};
    for (auto& a : attributes)
        node->setAttribute(YString::createWithAscii(a[0], -1), YString::createWithAscii(a[1], -1));
    Text* fromXML = Text::createFromXML(node);
    EXPECT_EQ(CENTER, fromXML->alignment);
    EXPECT_FLOAT_EQ(20, fromXML->maxHeight);
    EXPECT_EQ(nullptr, fromXML->getString()) << "no string id, no string";

    // Through the element factory, with a string from the string table.
    const char xml[] = "<BaseElement><Text font=\"7\" align=\"RIGHT\" string=\"131074\" width=\"25\" height=\"20\" "
                       "name=\"label\"/></BaseElement>";
    XMLDocument* document = XMLDocument::create();
    // One byte less than the array, so that the terminating zero is not parsed as part of the
    // document.
    document->parseData(YData::dataWithBytes(xml, int(sizeof xml - 1)));
    ElementFactory* factory = ElementFactory::alloc()->init();
    BaseElement* root = factory->generateElement(document->root);
    // The tree is used after the factory is gone, so it must not depend on it.
    factory->release();
    ASSERT_NE(nullptr, root);
    Text* label = dynamic_cast<Text*>(root->getChildWithName(YString::createWithAscii("label", -1)));
    ASSERT_NE(nullptr, label) << "the factory builds a Text for the tag";
    EXPECT_EQ(RIGHT, label->alignment);
    EXPECT_EQ((std::vector<std::u32string>{U"ab", U"cd"}), lines(label)) << "string 2 of table 2, wrapped at 25";
    EXPECT_FLOAT_EQ(20, label->maxHeight);

    // A font id that names nothing loaded: a text that shows nothing.
    Text* fontless = Text::createWithFontandString(99, str(U"abc"));
    EXPECT_EQ(nullptr, fontless->font);
    EXPECT_EQ(0, fontless->drawnQuads);
    // Both ways of fitting must also cope with a text that has no font to measure with.
    fontless->scaleToFitRect2(Vector{10, 10}, 2);
    fontless->multilineScaleToFitRect(Vector{10, 10});
}

TEST(TextLayout, CharactersTheFontLacks)
{
    Text* t = makeText(font10(), U"a?b\u00e9");
    // The line keeps characters without a glyph, so its string still equals the input.
    EXPECT_EQ((std::vector<std::u32string>{U"a?b\u00e9"}), lines(t));
    EXPECT_FLOAT_EQ(10, quadAt(t, 0, 2).x) << "b follows a: the unknown character has no width";
    // The unknown character still has slot 1, left empty, which is why b is found in slot 2.
    EXPECT_FLOAT_EQ(0, quadWidth(t, 0, 1)) << "and no quad";
}

} // namespace
