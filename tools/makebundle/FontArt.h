#pragma once
// The bitmap fonts: each character drawn by the game's own glyph renderer (the display font
// through platform::GlyphFont) in the style of a font configuration of the game's settings, so a
// bitmap glyph and the same character the system-font wrapper draws at run time look alike. One
// untrimmed quad per character, the line box high, in the order of the font's characters.
#include <string>
#include <vector>

#include "Packer.h"

namespace bundle {

struct FontStyle {
    float fontSize;   // pixels per em
    float lineHeight; // o_top + size + o_bottom
    float top;        // o_top: line box top to where the glyph's box starts
    float sideMargin; // o_xTotal, each side
    bool outlined;
    float strokeWidth, strokeDx, strokeDy;
    float fill[4], stroke[4];
};

// "big" and "numbers": configuration 1; "small": configuration 2. Throws for another name.
FontStyle fontStyle(const std::string& name);

// The glyph pieces of `chars` (UTF-8) at `scale`. Throws BundleError naming `what` and the
// character when no face has a glyph for it.
std::vector<Piece> renderGlyphs(const FontStyle& style, const std::string& chars, double scale,
                                const std::string& what);

// UTF-8 to code points; throws BundleError for a malformed sequence.
std::u32string decodeUtf8(const std::string& text);

} // namespace bundle
