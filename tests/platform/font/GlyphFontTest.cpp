// The FreeType glyph font: the display family and its fallback cover every interface language,
// and drawing stays inside its clip with premultiplied colours.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/font/FontFamilies.h"
#include "platform/font/GlyphFont.h"

namespace {

using platform::GlyphClip;
using platform::GlyphColor;
using platform::GlyphFont;
using platform::GlyphPage;

// A cleared canvas of four bytes a pixel, with a GlyphPage that points into its own vector.
// Members are built in declaration order, so pixels has to stay above page, whose pointer comes
// from pixels.data(). A copied Canvas would carry a page that still draws into the first one's
// pixels.
struct Canvas {
    explicit Canvas(int w, int h) : pixels(size_t(w) * h * 4, 0), page{pixels.data(), w, h, w * 4} {}
    // Rows follow each other without padding, so on a canvas 64 wide the pixel (3, 2) starts at
    // byte (2 * 64 + 3) * 4 = 524. Index 3 of the result is the alpha.
    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * page.width + x) * 4]; }
    std::vector<uint8_t> pixels;
    GlyphPage page;
};

TEST(GlyphFont, CoversTheInterfaceLanguages)
{
    std::unique_ptr<GlyphFont> font = GlyphFont::open(platform::DISPLAY_FONT_FAMILY, 32);
    ASSERT_NE(nullptr, font) << "expected the display family at 32 px";
    // English, Russian, German, French, Spanish, Dutch and Portuguese letters, Korean, Japanese
    // kana and kanji, and the signs the texts use.
    const char32_t letters[] =
        U"Aa\u0416\u0436\u00df\u00e9\u00f1\u0133\u00e3\ud55c\uad6d\u3042\u30ab\u6f22\u20ac\u2122";
    // The literal's closing zero ends the loop, so letters can be added to it without keeping a
    // count.
    for (const char32_t* c = letters; *c; ++c) {
        EXPECT_TRUE(font->hasGlyph(*c)) << "expected a face with U+" << std::hex << unsigned(*c)
                                        << " (fonts-dejavu-core, fonts-droid-fallback, fonts-nanum)";
        EXPECT_GT(font->advance(*c), 0) << "U+" << std::hex << unsigned(*c);
    }
    // U+10FFFF is the last code point and is reserved as a noncharacter, so it stands in for a
    // letter that no face has. Its advance must be 0.
    EXPECT_FALSE(font->hasGlyph(0x10ffff));
    EXPECT_FLOAT_EQ(0, font->advance(0x10ffff));
    EXPECT_GT(font->ascent(), 20);
    EXPECT_LT(font->ascent(), 40);
    EXPECT_GT(font->advance(U'W'), font->advance(U'i'));
}

TEST(GlyphFont, FamiliesAndSizes)
{
    std::vector<std::string> display, unknown;
    EXPECT_TRUE(platform::fontFilesForFamily(platform::DISPLAY_FONT_FAMILY, display));
    EXPECT_FALSE(platform::fontFilesForFamily("Marker Felt", unknown));
    // The false answer only reports that the name is unknown; the list is filled all the same,
    // which is why opening "Marker Felt" below still gives a usable font.
    EXPECT_EQ(display, unknown) << "an unknown family gets the display family's faces";
    ASSERT_GE(display.size(), 2u);

    std::unique_ptr<GlyphFont> fallback = GlyphFont::open("Marker Felt", 20);
    ASSERT_NE(nullptr, fallback);
    EXPECT_TRUE(fallback->hasGlyph(U'a'));

    // NAN compares false with everything, so a plain "size <= 0" check would let it through; it
    // needs a case of its own.
    const float bad[] = {0, -3, NAN, 1e9f};
    for (float size : bad)
        EXPECT_EQ(nullptr, GlyphFont::open(platform::DISPLAY_FONT_FAMILY, size)) << "size " << size;
}

TEST(GlyphFont, DrawsInsideTheClipWithPremultipliedColour)
{
    std::unique_ptr<GlyphFont> font = GlyphFont::open(platform::DISPLAY_FONT_FAMILY, 40);
    ASSERT_NE(nullptr, font);
    Canvas canvas(64, 64);
    // The clip covers x from 8 to 47 and y from 4 to 59. The glyph is placed at 0, 0, left of and
    // above that corner.
    const GlyphClip clip{8, 4, 40, 56};
    font->draw(canvas.page, clip, U'W', 0, 0, GlyphColor{1, 0.5f, 0, 0.5f}, 0);

    int inside = 0;
    for (int y = 0; y < 64; y++) {
        for (int x = 0; x < 64; x++) {
            const uint8_t* p = canvas.at(x, y);
            const bool inClip = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
            if (!inClip) {
                ASSERT_EQ(0, p[3]) << "pixel (" << x << ", " << y << ") outside the clip";
                continue;
            }
            if (p[3] == 0)
                continue;
            inside++;
            EXPECT_LE(p[0], p[3]) << "premultiplied red at (" << x << ", " << y << ")";
            // Under full coverage the colour comes to about 128 red and 64 green, and 2 * 64 gives
            // the red again. The tolerance of 2 allows for each channel being rounded to a byte by
            // itself, an error the doubling enlarges.
            EXPECT_NEAR(p[0], 2 * p[1], 2) << "green is half the red at (" << x << ", " << y << ")";
            EXPECT_EQ(0, p[2]);
            // Alpha 0.5 of 255 is 127.5, so 128 is the most a pixel drawn once can reach.
            EXPECT_LE(p[3], 128);
        }
    }
    EXPECT_GT(inside, 50) << "a W of 40 px covers many pixels of the clip";

    // The outline pass covers pixels the fill leaves out: the fill of an 'O' has a hole.
    Canvas filled(64, 64), outlined(64, 64);
    const GlyphClip all{0, 0, 64, 64};
    font->draw(filled.page, all, U'O', 8, 4, GlyphColor{1, 1, 1, 1}, 0);
    font->draw(outlined.page, all, U'O', 8, 4, GlyphColor{1, 1, 1, 1}, 4);
    int onlyOutline = 0;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            onlyOutline += outlined.at(x, y)[3] > 128 && filled.at(x, y)[3] == 0;
    EXPECT_GT(onlyOutline, 20) << "the 4-pixel band reaches past the glyph's edge";

    // Far away or without pixels: nothing happens.
    font->draw(canvas.page, clip, U'W', 1e7f, 0, GlyphColor{1, 1, 1, 1}, 0);
    font->draw(GlyphPage{nullptr, 0, 0, 0}, clip, U'W', 0, 0, GlyphColor{1, 1, 1, 1}, 0);
}

} // namespace
