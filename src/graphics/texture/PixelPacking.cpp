/*
 * Rewrites pixel buffers between the layouts textures need. convert runs each row of 32-bit ARGB
 * through packRow, which picks a loop for the format that premultiplies and packs every pixel; pad
 * copies rows already in their final format. Both take their output from paddedBuffer, whose rows
 * and height are rounded up to even. The remaining functions work on finished pixels: they merge
 * or test alpha, swap or widen channels, and classify square cells by visibility. Nothing is
 * shared between calls except a constant lookup table.
 */
#include "graphics/texture/PixelPacking.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/Drawing.h"
#include "graphics/texture/Texture2DPixelFormat.h"
#include "platform/system/HugePages.h"

namespace PixelPacking {

namespace {

// Copies the bytes because `out` need not be aligned for a 16-bit store. The value lands in the
// machine's own byte order, which is how GL reads packed 16-bit pixels.
void storeShort(unsigned char* out, uint16_t v)
{
    std::memcpy(out, &v, sizeof v);
}

} // namespace

// Only the padding is cleared: the callers write every pixel of the image.
std::unique_ptr<unsigned char[]> paddedBuffer(int w, int h, int bpp)
{
    // A 3×3 image at 2 bytes per pixel has 6 bytes per row, a stride of 8 and 4 rows, 32 bytes in
    // all.
    const size_t stride = size_t(roundUpToEven(w)) * size_t(bpp);
    const size_t rowBytes = size_t(w) * size_t(bpp);
    const size_t rows = size_t(roundUpToEven(h));
    std::unique_ptr<unsigned char[]> out(platform::newPixelBytes(stride * rows));
    if (stride > rowBytes) {
        for (size_t y = 0; y < size_t(h); ++y)
            std::memset(out.get() + y * stride + rowBytes, 0, stride - rowBytes);
    }
    if (rows > size_t(h))
        std::memset(out.get() + size_t(h) * stride, 0, stride);
    return out;
}

// Scales each colour by alpha / 255, rounding down: red 200 at alpha 128 becomes 25600 / 255 =
// 100. Alpha 0 clears the colour entirely.
uint32_t premultiply(uint32_t argb)
{
    uint32_t a = argb >> 24;
    if (a == 255)
        return argb;
    uint32_t r = ((argb >> 16) & 0xff) * a / 255;
    uint32_t g = ((argb >> 8) & 0xff) * a / 255;
    uint32_t b = (argb & 0xff) * a / 255;
    return a << 24 | r << 16 | g << 8 | b;
}

// Packs the colour as given; packRowAs premultiplies it beforehand. Narrow formats drop the low
// bits without rounding: 0xffff8000 in RGB565 is 31, 32, 0, stored as 0xfc00. Writes 4 bytes for
// RGBA8888, 2 for the other three formats, and nothing for an unknown one.
void packPixel(uint32_t argb, int format, unsigned char* out)
{
    uint32_t a = argb >> 24, r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
    switch (format) {
    case PIXEL_FORMAT_RGBA8888:
        out[0] = uint8_t(r);
        out[1] = uint8_t(g);
        out[2] = uint8_t(b);
        out[3] = uint8_t(a);
        break;
    case PIXEL_FORMAT_RGB565:
        storeShort(out, uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)));
        break;
    case PIXEL_FORMAT_RGBA4444:
        storeShort(out, uint16_t((r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | (a >> 4)));
        break;
    case PIXEL_FORMAT_RGBA5551:
        // 193 is the first opaque alpha, not 128.
        storeShort(out, uint16_t((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | (a > 192 ? 1 : 0)));
        break;
    default:
        break;
    }
}

std::unique_ptr<unsigned char[]> convert(const uint32_t* argb, int w, int h, int format)
{
    // Unknown formats must stop here: packRow would write nothing for them, and paddedBuffer
    // clears only the padding, so the image's bytes would never be set.
    if (format < PIXEL_FORMAT_RGBA8888 || format > PIXEL_FORMAT_RGBA5551)
        return nullptr;
    int bpp = bytesPerPixel(format);
    auto out = paddedBuffer(w, h, bpp);
    size_t stride = size_t(roundUpToEven(w)) * bpp;
    for (int y = 0; y < h; ++y)
        packRow(argb + size_t(y) * w, w, format, out.get() + size_t(y) * stride);
    return out;
}

namespace {

// One loop per format: the format is the same for every pixel.
template <int Format> void packRowAs(const uint32_t* argb, int w, unsigned char* out)
{
    constexpr size_t bpp = Format == PIXEL_FORMAT_RGBA8888 ? 4 : 2;
    for (int x = 0; x < w; ++x)
        packPixel(premultiply(argb[x]), Format, out + bpp * size_t(x));
}

} // namespace

void packRow(const uint32_t* argb, int w, int format, unsigned char* out)
{
    switch (format) {
    case PIXEL_FORMAT_RGBA8888:
        return packRowAs<PIXEL_FORMAT_RGBA8888>(argb, w, out);
    case PIXEL_FORMAT_RGB565:
        return packRowAs<PIXEL_FORMAT_RGB565>(argb, w, out);
    case PIXEL_FORMAT_RGBA4444:
        return packRowAs<PIXEL_FORMAT_RGBA4444>(argb, w, out);
    case PIXEL_FORMAT_RGBA5551:
        return packRowAs<PIXEL_FORMAT_RGBA5551>(argb, w, out);
    default:
        return;
    }
}

// May run in place with `out` equal to `rgba`: alpha is read before anything is written, and each
// colour byte is read before it is replaced. Rounds down as premultiply does.
void premultiplyRgbaRow(const unsigned char* rgba, int w, unsigned char* out)
{
    for (int x = 0; x < w; ++x, rgba += 4, out += 4) {
        const unsigned a = rgba[3];
        // c × 255 / 255 is c: an opaque pixel needs no branch of its own.
        out[0] = uint8_t(rgba[0] * a / 255);
        out[1] = uint8_t(rgba[1] * a / 255);
        out[2] = uint8_t(rgba[2] * a / 255);
        out[3] = uint8_t(a);
    }
}

// Expects source rows packed without gaps, w × bpp bytes each, and leaves the pixel values as they
// are. Returns null when the format has no byte size.
std::unique_ptr<unsigned char[]> pad(const unsigned char* data, int w, int h, int format)
{
    int bpp = bytesPerPixel(format);
    if (bpp == 0)
        return nullptr;
    auto out = paddedBuffer(w, h, bpp);
    size_t stride = size_t(roundUpToEven(w)) * bpp;
    size_t rowBytes = size_t(w) * bpp;
    for (int y = 0; y < h; ++y)
        std::memcpy(out.get() + size_t(y) * stride, data + size_t(y) * rowBytes, rowBytes);
    return out;
}

// Takes the new alpha from the companion pixel's lowest byte and overwrites the row's own alpha.
// Companion 0x00000080 turns a red of 200 into 100 and sets alpha 128; companion 0xff808080 also
// sets alpha 128 but leaves the red at 200.
void mergeAlphaRow(unsigned char* row, const uint32_t* alpha, int w)
{
    for (int x = 0; x < w; ++x) {
        uint32_t companion = alpha[x];
        uint32_t a = companion & 0xff;
        // Only a companion pixel whose red, green and alpha are all zero scales the colour.
        if (companion <= 254) {
            for (int c = 0; c < 3; ++c)
                row[x * 4 + c] = uint8_t(row[x * 4 + c] * a / 255);
        }
        row[x * 4 + 3] = uint8_t(a);
    }
}

void alphaCells(const unsigned char* pixels, int width, int height, int format, int side, AlphaCells& out)
{
    // Resetting first means that refused input yields an empty result, not the cells of an earlier
    // call.
    out = AlphaCells();
    if (!pixels || format != PIXEL_FORMAT_RGBA8888 || side <= 0 || width <= 0 || height <= 0)
        return;
    out.side = side;
    out.width = width;
    out.height = height;
    // Rounded up so that a partial cell covers the remainder: width 100 with side 32 gives 4
    // columns, the last 4 texels wide.
    out.columns = (width + side - 1) / side;
    out.rows = (height + side - 1) / side;
    // Each texel row's kinds per cell first (one word per texel), then cells take their rows.
    const size_t columns = size_t(out.columns);
    std::vector<uint8_t> anyVisible(columns * size_t(height)), allOpaque(columns * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(pixels) + size_t(y) * size_t(width);
        for (int c = 0; c < out.columns; ++c) {
            // Each cell also looks one texel past its borders, since linear filtering at its edge
            // reads the neighbours. With side 32, column 1 covers texels 31 to 64.
            const int from = std::max(0, c * side - 1), to = std::min(width, (c + 1) * side + 1);
            // The OR is non-zero if any byte of any texel is set, so colour with zero alpha still
            // counts as visible. The AND keeps an alpha of 0xff only if every texel has it.
            uint32_t orAll = 0, andAlpha = 0xffffffffu;
            for (int x = from; x < to; ++x) {
                uint32_t v;
                std::memcpy(&v, row + x, sizeof v);
                orAll |= v;
                andAlpha &= v;
            }
            uint8_t alphaAnd;
            // Alpha is the fourth byte in memory, so it is fetched by address; a shift would
            // depend on the machine's byte order.
            std::memcpy(&alphaAnd, reinterpret_cast<const unsigned char*>(&andAlpha) + 3, 1);
            anyVisible[size_t(y) * columns + size_t(c)] = orAll != 0;
            allOpaque[size_t(y) * columns + size_t(c)] = alphaAnd == 0xff;
        }
    }
    out.kinds.resize(columns * size_t(out.rows));
    for (int r = 0; r < out.rows; ++r) {
        // Border rows belong to the cells on both sides, which is why the per-row results are
        // stored and not consumed as they are made.
        const int from = std::max(0, r * side - 1), to = std::min(height, (r + 1) * side + 1);
        for (int c = 0; c < out.columns; ++c) {
            bool visible = false, opaque = true;
            for (int y = from; y < to; ++y) {
                visible = visible || anyVisible[size_t(y) * columns + size_t(c)];
                opaque = opaque && allOpaque[size_t(y) * columns + size_t(c)];
            }
            out.kinds[size_t(r) * columns + size_t(c)] =
                opaque ? AlphaCells::OPAQUE : visible ? AlphaCells::MIXED : AlphaCells::CLEAR;
        }
    }
}

// Works in place; `count` is in pixels, not bytes.
void swapRedBlue(unsigned char* pixels, size_t count)
{
    size_t i = 0;
#if defined(__SSE2__)
    // Four pixels at a time: the large pictures of a batch go through here at upload.
    const __m128i greenAlpha = _mm_set1_epi32(int(0xff00ff00u));
    const __m128i lowByte = _mm_set1_epi32(0xff);
    for (; i + 4 <= count; i += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * i));
        // Loaded as a little-endian word, a pixel has red in bits 0 to 7 and blue in bits 16 to
        // 23, so each moves by 16 bits while green and alpha stay put.
        const __m128i red = _mm_slli_epi32(_mm_and_si128(v, lowByte), 16);
        const __m128i blue = _mm_and_si128(_mm_srli_epi32(v, 16), lowByte);
        v = _mm_or_si128(_mm_or_si128(_mm_and_si128(v, greenAlpha), blue), red);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + 4 * i), v);
    }
#endif
    // Finishes what the vector loop leaves, up to three pixels, or does all of them without SSE2:
    // of 10 pixels, the last 2.
    for (; i < count; ++i)
        std::swap(pixels[4 * i], pixels[4 * i + 2]);
}

std::unique_ptr<unsigned char[]> widenRgb565BlueFirst(const unsigned char* pixels, size_t count)
{
    // Nearest, not the bits repeated: those are one step off for some values (5 bits: 3, 7, 24, 28).
    struct Steps {
        uint8_t five[32], six[64];
        Steps()
        {
            for (unsigned v = 0; v < 32; ++v)
                five[v] = uint8_t((v * 255 * 2 + 31) / 62);
            for (unsigned v = 0; v < 64; ++v)
                six[v] = uint8_t((v * 255 * 2 + 63) / 126);
        }
    };
    // Built once, on the first call; the language makes that initialisation thread-safe.
    static const Steps steps;
    std::unique_ptr<unsigned char[]> out(platform::newPixelBytes(count * 4));
    for (size_t i = 0; i < count; ++i) {
        uint16_t v;
        std::memcpy(&v, pixels + 2 * i, sizeof v);
        // Blue goes in the lowest byte, then green, red and a full alpha, so a little-endian
        // machine stores them blue first.
        const uint32_t wide = uint32_t(steps.five[v & 31]) | uint32_t(steps.six[(v >> 5) & 63]) << 8 |
                              uint32_t(steps.five[v >> 11]) << 16 | 0xff000000u;
        std::memcpy(out.get() + 4 * i, &wide, sizeof wide);
    }
    return out;
}

// An answer of false can also mean null pixels or an unknown format. With a known format and a
// count of 0 the answer is true.
bool isOpaque(const unsigned char* pixels, size_t count, int format)
{
    if (!pixels)
        return false;
    switch (format) {
    case PIXEL_FORMAT_RGBA8888:
        for (size_t i = 0; i < count; ++i) {
            if (pixels[4 * i + 3] != 0xff)
                return false;
        }
        return true;
    case PIXEL_FORMAT_RGB565:
        return true;
    case PIXEL_FORMAT_RGBA4444:
    case PIXEL_FORMAT_RGBA5551: {
        // Alpha sits in the lowest bits of each 16-bit value.
        const uint16_t mask = format == PIXEL_FORMAT_RGBA4444 ? 0xf : 0x1;
        for (size_t i = 0; i < count; ++i) {
            uint16_t v;
            std::memcpy(&v, pixels + 2 * i, sizeof v);
            // Every alpha bit must be set: in RGBA4444 an alpha of 14 out of 15 already makes the
            // picture not opaque.
            if ((v & mask) != mask)
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace PixelPacking
