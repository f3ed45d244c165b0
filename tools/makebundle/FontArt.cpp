/*
 * Renders characters into pictures, one per character, with the font settings the game itself is
 * configured with. fontStyle flattens one entry of MAIN_FONT_CONFIGS into a FontStyle;
 * renderGlyphs decodes a UTF-8 string and draws each character in that style into a cell of its
 * own. The style's measures are unscaled, and renderGlyphs multiplies them by the scale as it uses
 * them. An unknown style, malformed text, a font that does not open or a missing glyph ends in a
 * BundleError.
 */
#include "FontArt.h"

#include <cmath>
#include <cstring>

#include "BundleError.h"
#include "platform/font/FontFamilies.h"
#include "platform/font/GlyphFont.h"
#include "screens/MainSettings.h"

namespace bundle {

FontStyle fontStyle(const std::string& name)
{
    int index = 0;
    if (name == "big" || name == "numbers")
        index = 0;
    else if (name == "small")
        index = 1;
    else
        throw BundleError("no font style \"" + name + "\"");
    const MainFontConfigValues& c = MAIN_FONT_CONFIGS[index];
    const FontConfigValues& v = c.values;
    FontStyle s;
    s.fontSize = c.fontSize;
    // The line is the font's size plus the room above and below it; the room above is also where
    // drawing starts.
    s.lineHeight = v.size + v.o_top + v.o_bottom;
    s.top = v.o_top;
    s.sideMargin = v.o_xTotal;
    // Both are needed: a stroke colour with a width of 0 gives no outline.
    s.outlined = v.hasStrokeColor && v.strokeWidth > 0;
    s.strokeWidth = float(v.strokeWidth);
    s.strokeDx = v.strokeOffset.x;
    s.strokeDy = v.strokeOffset.y;
    const float fill[4] = {v.letterColor.r, v.letterColor.g, v.letterColor.b, v.letterColor.a};
    const float stroke[4] = {v.strokeColor.r, v.strokeColor.g, v.strokeColor.b, v.strokeColor.a};
    std::memcpy(s.fill, fill, sizeof fill);
    std::memcpy(s.stroke, stroke, sizeof stroke);
    return s;
}

std::u32string decodeUtf8(const std::string& text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many bytes follow: 110 one, 1110 two, 11110 three. A
        // stray continuation byte matches none of them and gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // For a sequence of several bytes this means that its last byte must lie inside the text;
        // for a single byte the size test never fails.
        if (extra < 0 || i + size_t(extra) >= text.size() + 1 - (extra > 0 ? 1 : 0))
            throw BundleError("malformed UTF-8 at byte " + std::to_string(i));
        // The mask strips the length bits, and each further byte adds six: C3 A9 starts as 3 and
        // becomes 3 × 64 + 41 = 233, U+00E9.
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1f) : extra == 2 ? (b & 0x0f) : (b & 0x07);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char n = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((n >> 6) != 2)
                throw BundleError("malformed UTF-8 at byte " + std::to_string(i));
            c = (c << 6) | (n & 0x3f);
        }
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

namespace {

// The reverse of decodeUtf8, used to quote a character in an error message.
std::string encodeUtf8(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xc0 | (c >> 6));
        s += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        s += char(0xe0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3f));
        s += char(0x80 | (c & 0x3f));
    } else {
        s += char(0xf0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3f));
        s += char(0x80 | ((c >> 6) & 0x3f));
        s += char(0x80 | (c & 0x3f));
    }
    return s;
}

} // namespace

std::vector<Piece> renderGlyphs(const FontStyle& style, const std::string& chars, double scale, const std::string& what)
{
    const float k = float(scale);
    // The font is opened at the scaled size, so glyphs are drawn at their final resolution instead
    // of being enlarged afterwards.
    std::unique_ptr<platform::GlyphFont> font = platform::GlyphFont::open(platform::DISPLAY_FONT_FAMILY, style.fontSize * k);
    if (!font)
        throw BundleError(what + ": the display font cannot be opened");
    std::vector<Piece> pieces;
    const int height = int(std::ceil(style.lineHeight * k));
    for (char32_t c : decodeUtf8(chars)) {
        if (!font->hasGlyph(c))
            throw BundleError(what + ": no face has a glyph for \"" + encodeUtf8(c) + "\" (U+" +
                              [&] {
                                  char hex[16];
                                  std::snprintf(hex, sizeof hex, "%04X", unsigned(c));
                                  return std::string(hex);
                              }() + ")");
        // Advance plus a margin on both sides, rounded up so that no column is cut off. The
        // minimum of 1 keeps a picture for a character without any advance.
        const int width = std::max(1, int(std::ceil(font->advance(c) + 2 * style.sideMargin * k)));
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 0);
        const platform::GlyphPage page{rgba.data(), width, height, width * 4};
        const platform::GlyphClip clip{0, 0, width, height};
        const float x = style.sideMargin * k, y = style.top * k;
        // The outline lies under the fill, as the run-time renderer draws it.
        if (style.outlined)
            font->draw(page, clip, c, x + style.strokeDx * k, y + style.strokeDy * k,
                       platform::GlyphColor{style.stroke[0], style.stroke[1], style.stroke[2], style.stroke[3]},
                       style.strokeWidth * k);
        font->draw(page, clip, c, x, y, platform::GlyphColor{style.fill[0], style.fill[1], style.fill[2], style.fill[3]},
                   0);
        Piece piece;
        piece.picture = Picture(width, height);
        for (int py = 0; py < height; ++py) {
            uint32_t* row = piece.picture.row(py);
            for (int px = 0; px < width; ++px) {
                const uint8_t* p = &rgba[(size_t(py) * size_t(width) + size_t(px)) * 4];
                // Repacks the bytes R, G, B, A into one 32-bit value with alpha on top and blue at
                // the bottom.
                row[px] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            }
        }
        // The pixels were written directly, so the picture has to be told before it is drawn from.
        piece.picture.markDirty();
        // The blank border belongs to the glyph's cell, since it carries the advance, the margins
        // and the line height.
        piece.trim = false;
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

} // namespace bundle
