#pragma once
// A font of the platform for glyphs drawn at run time: the face of a named family at a size in
// pixels per em, followed by fallback faces for the scripts the family lacks (Japanese, Korean).
// It measures characters and draws them into RGBA pages with premultiplied alpha. FreeType stands
// behind it; nothing of FreeType shows here.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// A straight (not premultiplied) colour, components 0 to 1.
struct GlyphColor {
    float r, g, b, a;
};

// Rows top to bottom, 4 bytes per pixel in the order R, G, B, A, premultiplied alpha.
struct GlyphPage {
    uint8_t* pixels;
    int width;
    int height;
    int stride; // bytes per row
};

// Drawing never touches a pixel outside this rectangle (nor outside the page).
struct GlyphClip {
    int x, y, w, h;
};

class GlyphFont {
public:
    // An unknown family gets the display family's faces (said once on stderr). Null, with the
    // reason on stderr, when no face can be opened at all or the size is not a positive number.
    static std::unique_ptr<GlyphFont> open(const std::string& family, float size);

    virtual ~GlyphFont() {}

    // The face that will draw c is the first one that has a glyph for it.
    virtual bool hasGlyph(char32_t c) = 0;
    // The advance of c in pixels; 0 when no face has it.
    virtual float advance(char32_t c) = 0;
    // Distance from the top of the line box to the baseline, in pixels.
    virtual float ascent() const = 0;
    // Draws c with the top-left corner of its line box at (x, y), y downwards, composited over
    // the page ("source over"). With strokeWidth > 0 the outline is drawn instead, a band of that
    // width centred on the glyph's contour with round joins.
    virtual void draw(const GlyphPage& page, const GlyphClip& clip, char32_t c, float x, float y, GlyphColor color,
                      float strokeWidth) = 0;
};

} // namespace platform
