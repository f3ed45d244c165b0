// Bitmap font glyphs: drawn as the game's run-time glyph renderer draws the same character in
// the same configuration, doubled for the large variant, and refused for a character no face has.
#include <gtest/gtest.h>

#include <cmath>

#include "BundleError.h"
#include "FontArt.h"
#include "graphics/text/FontConfig.h"
#include "graphics/text/iFontGenerator.h"
#include "screens/MainSettings.h"

namespace {

TEST(FontArt, AGlyphIsThePictureTheRunTimeRendererDraws)
{
    for (int config : {0, 1}) {
        SCOPED_TRACE(config);
        const MainFontConfigValues& values = MAIN_FONT_CONFIGS[config];
        FontConfig* fc = FontConfig::alloc()->initWithFontNameSizeValues(FontConfig::DISPLAY_FONT, values.fontSize,
                                                                         values.values);
        iFontGenerator generator(fc);
        fc->release();
        // Q is the only letter registered, and the loops below read it from the top-left corner of
        // page 0.
        generator.registerLetters(U"Q");
        const uint8_t* page = generator.getBitmap(0);
        ASSERT_TRUE(page);

        const std::vector<bundle::Piece> pieces =
            bundle::renderGlyphs(bundle::fontStyle(config == 0 ? "big" : "small"), "Q", 1.0, "test font");
        ASSERT_EQ(1u, pieces.size());
        const bundle::Picture& glyph = pieces[0].picture;
        // The picture's height is rounded up while the loops round down: a font height of 40.3
        // gives 41 rows, of which 40 are compared. The partly covered last row is left out.
        EXPECT_EQ(int(std::ceil(generator.getFontHeight())), glyph.height());
        EXPECT_FALSE(pieces[0].trim);
        const int width = int(std::floor(generator.getCharWidth(U'Q')));
        ASSERT_LE(width, glyph.width());
        int inked = 0;
        for (int y = 0; y < int(generator.getFontHeight()); ++y)
            for (int x = 0; x < width; ++x) {
                // The page has four bytes a pixel and rows of TEXTURE_SIZE_WIDTH pixels, whatever
                // the glyph's width.
                const uint8_t* p = page + (size_t(y) * TEXTURE_SIZE_WIDTH + size_t(x)) * 4;
                const uint32_t g = glyph.at(x, y);
                // The picture packs a pixel in one word with alpha on top: 0x80402010 has alpha
                // 0x80, matched with byte 3 of the page, and 0x40 in the next byte, matched with
                // byte 0.
                ASSERT_EQ(p[3], g >> 24) << x << "," << y;
                ASSERT_EQ(p[0], (g >> 16) & 0xff) << x << "," << y;
                inked += p[3] > 0;
            }
        // Two blank pictures would also agree pixel for pixel, so some ink is required.
        EXPECT_GT(inked, 100);
    }
}

TEST(FontArt, TheLargeVariantIsTheSameGlyphDoubled)
{
    const bundle::FontStyle big = bundle::fontStyle("big");
    const auto small = bundle::renderGlyphs(big, "Wя€", 1.0, "font");
    const auto large = bundle::renderGlyphs(big, "Wя€", 2.0, "font");
    // One piece for each character, not each byte: the three take 1, 2 and 3 bytes in UTF-8.
    ASSERT_EQ(3u, small.size());
    for (size_t i = 0; i < 3; ++i) {
        // Sizes are whole pixels, so doubling is not exact: 10.3 rounded up and doubled is 22, but
        // 20.6 rounded up is 21.
        EXPECT_NEAR(small[i].picture.width() * 2, large[i].picture.width(), 2) << i;
        EXPECT_NEAR(small[i].picture.height() * 2, large[i].picture.height(), 1) << i;
        // The inked box must double in position as well, which catches a glyph of the right size
        // shifted in its picture.
        const bundle::Rect a = small[i].picture.opaqueBounds(), b = large[i].picture.opaqueBounds();
        EXPECT_NEAR(a.x * 2, b.x, 3) << i;
        EXPECT_NEAR(a.y * 2, b.y, 3) << i;
    }
}

TEST(FontArt, ACharacterNoFaceHasIsNamed)
{
    try {
        // The four bytes after the "a" are UTF-8 for U+F0000, a private use character. The "a" can
        // be drawn, so the fault has to name the second character.
        bundle::renderGlyphs(bundle::fontStyle("small"), "a\xf3\xb0\x80\x80", 1.0, "row 354 SET_FNT_SMALL_FONT");
        FAIL() << "drew a glyph no face has";
    } catch (const bundle::BundleError& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("row 354 SET_FNT_SMALL_FONT: no face has a glyph"))
            << e.what();
        EXPECT_NE(std::string::npos, std::string(e.what()).find("U+F0000")) << e.what();
    }
    EXPECT_THROW(bundle::fontStyle("huge"), bundle::BundleError);
    // 0xC3 opens a two-byte sequence and the string ends there, so decoding must throw.
    EXPECT_THROW(bundle::decodeUtf8("\xc3"), bundle::BundleError);
}

} // namespace
