// GlyphFont over FreeType: outlines scaled to the size, the outline pass made with FreeType's
// stroker, both rendered as 8-bit coverage and composited premultiplied into the page.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/font/FontFamilies.h"
#include "platform/font/GlyphFont.h"

namespace platform {

namespace {

// Outlines, never embedded bitmaps (they cannot be stroked); unhinted, so advances are the
// design's and glyphs land where the layout put them.
const FT_Int32 LOAD_FLAGS = FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING;

// Positions beyond this are no page's; they are refused before any integer conversion.
const float MAX_COORDINATE = 1.0e6f;

// Remembers whole messages, so the same text is printed once per process while another file or
// size still gets its own line. The lock protects the set shared by all fonts.
void sayOnce(const std::string& what)
{
    static std::mutex lock;
    static std::set<std::string> said;
    std::lock_guard<std::mutex> guard(lock);
    if (said.insert(what).second)
        std::fprintf(stderr, "font: %s\n", what.c_str());
}

// Clamps to 0 to 1 and rounds to the nearest step: 0.5 gives 127.5 and so 128. The negated test
// also turns NaN into 0, which must not reach the integer conversion.
uint8_t toByte(float v)
{
    if (!(v > 0))
        return 0;
    if (v >= 1)
        return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

// Coverage bitmap at (left, top) of the page, tinted by a straight colour, "source over".
void composite(const GlyphPage& page, const GlyphClip& clip, const FT_Bitmap& bitmap, long left, long top,
               GlyphColor color)
{
    // Only 8-bit coverage is understood here; a glyph without ink, such as a space, may have no
    // buffer at all.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || !bitmap.buffer)
        return;
    // Intersects bitmap, clip and page. A bitmap 10 wide at left -3 on a page and clip starting at
    // 0 gives x from 0 up to 7, and reading starts at coverage column 3. An empty intersection
    // leaves the loops without a turn.
    const long x0 = std::max<long>({left, clip.x, 0});
    const long y0 = std::max<long>({top, clip.y, 0});
    const long x1 = std::min<long>({left + long(bitmap.width), long(clip.x) + clip.w, page.width});
    const long y1 = std::min<long>({top + long(bitmap.rows), long(clip.y) + clip.h, page.height});
    const float levels = bitmap.num_grays > 1 ? float(bitmap.num_grays - 1) : 255.0f;
    for (long y = y0; y < y1; ++y) {
        const unsigned char* coverage = bitmap.buffer + (y - top) * bitmap.pitch;
        uint8_t* out = page.pixels + y * page.stride + x0 * 4;
        for (long x = x0; x < x1; ++x, out += 4) {
            const float a = color.a * (coverage[x - left] / levels);
            if (a <= 0)
                continue;
            // The page is premultiplied, so the new colour is scaled by a and the old bytes only
            // by what remains. White at a = 0.5 over opaque black gives 128 in each colour and
            // keeps alpha at 255.
            const float keep = 1.0f - a;
            out[0] = toByte(color.r * a + out[0] / 255.0f * keep);
            out[1] = toByte(color.g * a + out[1] / 255.0f * keep);
            out[2] = toByte(color.b * a + out[2] / 255.0f * keep);
            out[3] = toByte(a + out[3] / 255.0f * keep);
        }
    }
}

// Owns the FreeType library, the opened faces in order of preference and one stroker reused by
// every stroked draw. Measuring and drawing both load into a face's single glyph slot, so calls on
// one font must not overlap.
class FreeTypeGlyphFont : public GlyphFont {
public:
    // The stroker and the faces belong to the library, so they are released before it. Each check
    // allows for an openFaces that stopped halfway.
    ~FreeTypeGlyphFont() override
    {
        if (stroker_)
            FT_Stroker_Done(stroker_);
        for (FT_Face face : faces_)
            FT_Done_Face(face);
        if (library_)
            FT_Done_FreeType(library_);
    }

    // Keeps the faces that open and accept the size, in the order given; the others are reported
    // and skipped. Fails only when FreeType does not start, no face is left or the stroker cannot
    // be made.
    bool openFaces(const std::vector<std::string>& files, float size)
    {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return false;
        }
        // FreeType takes sizes in 64ths of a point, and at 72 dpi a point is a pixel: size 24
        // becomes 1536.
        const FT_F26Dot6 em = static_cast<FT_F26Dot6>(std::lround(size * 64.0f));
        for (const std::string& file : files) {
            FT_Face face = nullptr;
            if (FT_New_Face(library_, file.c_str(), 0, &face) != 0) {
                sayOnce("cannot open the face " + file);
                continue;
            }
            if (FT_Set_Char_Size(face, 0, em, 72, 72) != 0) {
                sayOnce("the face " + file + " has no size " + std::to_string(size));
                FT_Done_Face(face);
                continue;
            }
            faces_.push_back(face);
        }
        if (faces_.empty() || FT_Stroker_New(library_, &stroker_) != 0)
            return false;
        // The first opened face sets the baseline for all, so fallback glyphs line up with the
        // family's own.
        ascent_ = faces_[0]->size->metrics.ascender / 64.0f;
        return true;
    }

    bool hasGlyph(char32_t c) override { return faceFor(c, nullptr) != nullptr; }

    // Converts 64ths of a pixel, so 832 gives 13. No kerning is added, and a failed load counts as
    // 0.
    float advance(char32_t c) override
    {
        FT_UInt index = 0;
        FT_Face face = faceFor(c, &index);
        if (!face || FT_Load_Glyph(face, index, LOAD_FLAGS) != 0)
            return 0;
        return face->glyph->advance.x / 64.0f;
    }

    float ascent() const override { return ascent_; }

    void draw(const GlyphPage& page, const GlyphClip& clip, char32_t c, float x, float y, GlyphColor color,
              float strokeWidth) override
    {
        // Written as negated comparisons so that NaN is refused along with positions too large.
        if (!page.pixels || !(std::fabs(x) < MAX_COORDINATE) || !(std::fabs(y) < MAX_COORDINATE))
            return;
        FT_UInt index = 0;
        FT_Face face = faceFor(c, &index);
        if (!face || FT_Load_Glyph(face, index, LOAD_FLAGS) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return;
        // Takes a copy out of the face's slot, which can then be moved, stroked and rendered.
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(face->glyph, &glyph) != 0)
            return;
        // The pen on the baseline; whole pixels place the bitmap, the fraction moves the outline.
        const double penX = x, penY = double(y) + ascent_;
        const double pixelX = std::floor(penX), pixelY = std::floor(penY);
        // With x = 10.25, y = 5 and an ascent of 18.5 the pen is at (10.25, 23.5): pixel (10, 23)
        // and fraction (16, -32). The vertical part is negated because FreeType's y axis points
        // up.
        FT_Vector fraction{static_cast<FT_Pos>(std::lround((penX - pixelX) * 64.0)),
                           static_cast<FT_Pos>(-std::lround((penY - pixelY) * 64.0))};
        FT_Glyph_Transform(glyph, nullptr, &fraction);
        if (strokeWidth > 0 && std::isfinite(strokeWidth)) {
            // The stroker wants a radius in 64ths of a pixel, hence half of 64: a width of 3 gives
            // 96, or 1.5 pixels on each side of the contour.
            FT_Stroker_Set(stroker_, static_cast<FT_Fixed>(std::lround(strokeWidth * 32.0f)), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            FT_Glyph_Stroke(&glyph, stroker_, 1);
        }
        // On success the final 1 frees the outline and puts the bitmap in glyph; on failure glyph
        // keeps the outline. Either way one FT_Done_Glyph below frees what is left.
        if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
            const FT_BitmapGlyph bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
            composite(page, clip, bitmap->bitmap, long(pixelX) + bitmap->left, long(pixelY) - bitmap->top, color);
        }
        FT_Done_Glyph(glyph);
    }

private:
    // Index 0 is FreeType's missing glyph, so the search goes on to the next face. index may be
    // null, and is left untouched when no face has c.
    FT_Face faceFor(char32_t c, FT_UInt* index)
    {
        for (FT_Face face : faces_) {
            const FT_UInt i = FT_Get_Char_Index(face, FT_ULong(c));
            if (i != 0) {
                if (index)
                    *index = i;
                return face;
            }
        }
        return nullptr;
    }

    FT_Library library_ = nullptr;
    std::vector<FT_Face> faces_;
    FT_Stroker stroker_ = nullptr;
    float ascent_ = 0;
};

} // namespace

std::unique_ptr<GlyphFont> GlyphFont::open(const std::string& family, float size)
{
    // The negated tests also refuse NaN before the size is converted to an integer.
    if (!(size > 0) || !(size < 4096)) {
        sayOnce("no font of family \"" + family + "\" at size " + std::to_string(size));
        return nullptr;
    }
    std::vector<std::string> files;
    if (!fontFilesForFamily(family, files))
        sayOnce("unknown font family \"" + family + "\", using \"" + DISPLAY_FONT_FAMILY + "\"");
    std::unique_ptr<FreeTypeGlyphFont> font(new FreeTypeGlyphFont());
    if (!font->openFaces(files, size)) {
        sayOnce("no face of family \"" + family + "\" could be opened");
        return nullptr;
    }
    return font;
}

} // namespace platform
