// Texts drawn on a headless canvas and read back: rendered Korean and Japanese glyphs, colour
// runs, and the frame-rate meter.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TextFixtures.h"
#include "graphics/text/ColoredText.h"
#include "graphics/text/FPSMeter.h"
#include "graphics/text/SystemFont.h"
#include "support/HeadlessGL.h"

namespace {

using testsupport::Pixel;
using texttest::ConfigScope;
using texttest::makeConfig;
using texttest::makeFont;
using texttest::str;

class TextDrawing : public ::testing::Test {
protected:
    // Physical pixels per logical unit: `scale`.
    void open(int w, int h)
    {
        // A single reset with the new canvas would construct it while the old one was still alive,
        // and the old destructor would then run last.
        gl.reset(); // the old canvas gives back its screen mapping first
        gl.reset(new testsupport::HeadlessCanvas(w, h));
        ASSERT_TRUE(*gl) << "expected a headless GL ES 2.0 canvas";
        gl->clear(0, 0, 0, 1);
        glEnable(GL_BLEND);
        // Blending for colours already multiplied by their alpha: the source is added as it is,
        // and the background is dimmed by the source's alpha.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    void TearDown() override
    {
        // GL calls need the canvas's context, so blending is switched off before the canvas goes.
        glDisable(GL_BLEND);
        gl.reset();
    }

    // Allows 2 steps per channel for rounding and ignores alpha.
    bool near(Pixel p, Pixel expected) const
    {
        return std::abs(p.r - expected.r) <= 2 && std::abs(p.g - expected.g) <= 2 && std::abs(p.b - expected.b) <= 2;
    }

    // Empty until a test calls open(), which each test here does first.
    std::unique_ptr<testsupport::HeadlessCanvas> gl;
};

TEST_F(TextDrawing, KoreanAndJapaneseShowRenderedGlyphs)
{
    open(320, 480); // half a pixel a unit
    ConfigScope scope(1, makeConfig(texttest::displayFont(52, 44, 20, 20, 2, 4))); // the game's big font
    SystemFont* font = SystemFont::alloc()->initWithID(str(U"FONT_BIG"));
    font->autorelease();

    const char32_t* const texts[] = {U"\ud55c\uad6d\uc5b4", U"\u65e5\u672c\u8a9e\u3067\u3059"};
    for (const char32_t* s : texts) {
        SCOPED_TRACE(texttest::utf8(s));
        gl->clear(0, 0, 0, 1);
        Text* t = texttest::makeText(font, s);
        t->x = 40;
        t->y = 60;
        ASSERT_GT(t->drawnQuads, 0);
        t->draw();
        int white = 0, dark = 0;
        for (int y = 0; y < 480; y++) {
            for (int x = 0; x < 320; x++) {
                const Pixel p = gl->pixel(x, y);
                // The text's box in pixels, at two units a pixel: the corner (40, 60) becomes (20,
                // 30). The right and bottom edges get one extra pixel for rounding, so a text 100
                // wide ends before x = 71.
                const bool inside = x >= 20 && x < (40 + t->width) / 2 + 1 && y >= 30 && y < (60 + t->height) / 2 + 1;
                if (!inside) {
                    ASSERT_TRUE(near(p, Pixel{0, 0, 0, 255})) << "pixel (" << x << ", " << y
                                                              << ") outside the text: " << testsupport::describe(p);
                    continue;
                }
                // White needs all three channels bright. Dark looks at red alone and counts the
                // black background inside the box as well as the outline.
                white += p.r > 200 && p.g > 200 && p.b > 200;
                dark += p.r < 40;
            }
        }
        EXPECT_GT(white, 150) << "expected the white fill of the glyphs";
        EXPECT_GT(dark, 150);
    }
}

TEST_F(TextDrawing, ColouredRunsDrawInTheirColours)
{
    open(64, 96); // a pixel every 10 units
    texttest::FontRecipe recipe;
    // At 10 units a pixel a glyph covers 6 by 10 pixels, large enough to sample well away from its
    // edges.
    recipe.glyphWidth = 60;
    recipe.height = 100;
    Font* font = makeFont(U"abcdefg", recipe);
    ColoredText* t = ColoredText::allocAndAutorelease();
    t->initWithFont(font);
    // Set before the string, because the layout fixes the colour of each glyph. It applies to the
    // letters ahead of the first mark, here a and b.
    t->color = RGBAColor{0, 1, 0, 1};
    t->setString(str(U"ab[#FF0000]cd[#0000ff]ef"));
    t->color = RGBAColor{1, 1, 0, 1}; // after the layout: recolours nothing
    t->draw();
    const Pixel expected[] = {{0, 255, 0, 255}, {0, 255, 0, 255}, {255, 0, 0, 255},
                              {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}};
    for (int i = 0; i < 6; i++) {
        // Glyph i covers pixels 6i to 6i + 5, and the sample lies inside it: glyph 2 is read at x
        // = 15. This only works if the colour marks themselves take up no width.
        const Pixel p = gl->pixel(6 * i + 3, 5);
        EXPECT_TRUE(near(p, expected[i])) << "glyph " << i << ": expected " << testsupport::describe(expected[i])
                                          << ", got " << testsupport::describe(p);
    }
    // Six glyphs end at pixel 36, so 40 is past the text.
    EXPECT_TRUE(near(gl->pixel(40, 5), Pixel{0, 0, 0, 255})) << "nothing after the last glyph";

    // Without marks every glyph stays white, whatever the element's colour.
    gl->clear(0, 0, 0, 1);
    ColoredText* plain = ColoredText::allocAndAutorelease();
    plain->initWithFont(font);
    plain->color = RGBAColor{1, 0, 0, 1};
    plain->setString(str(U"ab"));
    plain->draw();
    EXPECT_TRUE(near(gl->pixel(3, 5), Pixel{255, 255, 255, 255})) << testsupport::describe(gl->pixel(3, 5));
}

TEST_F(TextDrawing, FrameRateMeter)
{
    open(64, 96);
    texttest::FontRecipe recipe;
    recipe.glyphWidth = 30;
    recipe.height = 50;
    GLCanvas* canvas = gl->canvas();
    canvas->drawFPS(60); // before the meter has a font: nothing
    EXPECT_TRUE(near(gl->pixel(1, 1), Pixel{0, 0, 0, 255}));
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "and the blending is not touched";

    canvas->initFPSMeterWithFont(makeFont(U"0123456789.", recipe));
    // Shown with one decimal, so 59.96 rounds up to "60.0".
    canvas->drawFPS(59.96f);
    ASSERT_NE(nullptr, canvas->fpsMeter);
    EXPECT_EQ(U"60.0", canvas->fpsMeter->fpsText->getString()->getUnits());
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "blending is left off";
    // Four glyphs from x = 5 to 125, 50 high: pixels 1 to 11 of the top rows.
    EXPECT_TRUE(near(gl->pixel(1, 2), Pixel{255, 255, 255, 255})) << testsupport::describe(gl->pixel(1, 2));
    EXPECT_TRUE(near(gl->pixel(11, 2), Pixel{255, 255, 255, 255}));
    // Pixel 14 starts at unit 140, past the text's end at 125, and row 7 in the next check starts
    // at unit 70, below the 50-high glyphs.
    EXPECT_TRUE(near(gl->pixel(14, 2), Pixel{0, 0, 0, 255}));
    EXPECT_TRUE(near(gl->pixel(1, 7), Pixel{0, 0, 0, 255}));

    // Made directly and not through the canvas, which gives the meter a null font.
    FPSMeter* fontless = FPSMeter::alloc()->initWithFont(nullptr);
    fontless->drawFPS(30); // no font: nothing
    fontless->release();
}

} // namespace
