// The game's settings install the two glyph-renderer configurations over the display font.
#include <gtest/gtest.h>

#include <string>

#include "graphics/text/FontConfig.h"
#include "platform/font/GlyphFont.h"
#include "screens/MainSettings.h"

namespace {

// Exact comparison is enough, since the expected components are 0 and 1, which floats hold
// exactly.
bool sameColor(const RGBAColor& a, const RGBAColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Spells a colour out for the failure message, for example "(1.000000, 1.000000, 1.000000,
// 1.000000)" for white.
std::string describe(const RGBAColor& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

TEST(MainSettingsFonts, DefineBothConfigurations)
{
    // The settings object is not asked anything below. Its init fills the table that
    // FontConfig::getConfig reads, and it is kept until the checks are done.
    MainSettings* settings = MainSettings::alloc()->init();
    struct Case {
        int id;
        float fontSize, size, top, bottom, margin, space, charOffset, lineOffset;
        bool stroke;
        int strokeWidth;
        float strokeY;
    };
    // Values follow the order of the fields above. Row 1 reads: id 1, font size 52, size 44, top
    // and bottom 20, margin 2, space 20, character offset -2, line offset -24, and an outline of
    // width 4 shifted down or up by a y of 2.
    const Case cases[] = {
        {1, 52, 44, 20, 20, 2, 20, -2, -24, true, 4, 2},
        {2, 32, 32, 36, 18, 0, 10, 0, -60, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "font id " << c.id);
        FontConfig* config = FontConfig::getConfig(c.id);
        // Stops here on a missing configuration, since the checks below dereference it.
        ASSERT_NE(nullptr, config);
        EXPECT_EQ(std::string(FontConfig::DISPLAY_FONT), config->fontName);
        EXPECT_FLOAT_EQ(c.fontSize, config->fontSize);
        EXPECT_FLOAT_EQ(c.size, config->size);
        EXPECT_FLOAT_EQ(c.top, config->o_top);
        EXPECT_FLOAT_EQ(c.bottom, config->o_bottom);
        EXPECT_FLOAT_EQ(c.margin, config->o_xTotal);
        EXPECT_FLOAT_EQ(c.space, config->spaceWidth);
        EXPECT_FLOAT_EQ(c.charOffset, config->charOffset);
        EXPECT_FLOAT_EQ(c.lineOffset, config->lineOffset);
        EXPECT_EQ(c.stroke, config->hasStrokeColor);
        EXPECT_EQ(c.strokeWidth, config->strokeWidth);
        EXPECT_FLOAT_EQ(c.strokeY, config->strokeOffset.y);
        const RGBAColor white = {1, 1, 1, 1}, black = {0, 0, 0, 1};
        EXPECT_TRUE(sameColor(white, config->letterColor)) << "letters " << describe(config->letterColor);
        // The outline colour matters only where there is an outline. Width and offset are checked
        // for both rows, and must be 0 for id 2.
        if (c.stroke) {
            EXPECT_TRUE(sameColor(black, config->strokeColor)) << "outline " << describe(config->strokeColor);
        }
        ASSERT_NE(nullptr, config->font) << "expected the display font at its size";
        // D55C is a Hangul syllable, so the loaded font has to cover Korean and not just Latin
        // letters.
        EXPECT_TRUE(config->font->hasGlyph(U'\ud55c'));
    }
    settings->release();
}

} // namespace
