#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "TextureFixtures.h"
#include "graphics/Drawing.h"
#include "graphics/texture/PixelPacking.h"
#include "graphics/texture/Texture2DPixelFormat.h"

namespace {

using texfix::argb;

uint16_t shortAt(const unsigned char* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

TEST(PixelPacking, PremultipliesWithFloorAndLeavesOpaquePixelsAlone)
{
    struct Case {
        uint32_t in, out;
    } cases[] = {
        {argb(128, 255, 128, 0), argb(128, 128, 64, 0)},
        {argb(255, 10, 20, 30), argb(255, 10, 20, 30)},
        {argb(0, 255, 255, 255), argb(0, 0, 0, 0)},
        {argb(1, 255, 254, 128), argb(1, 1, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, PixelPacking::premultiply(c.in)) << std::hex << "in " << c.in;
}

TEST(PixelPacking, ConvertPremultipliesThenPacksEachFormat)
{
    struct Case {
        uint32_t pixel;
        int format;
        uint32_t expected; // bytes R G B A for format 0 (as a little-endian word), else the 16-bit value
    } cases[] = {
        {argb(128, 255, 128, 0), PIXEL_FORMAT_RGBA8888, 0x80004080u},
        {argb(255, 0xff, 0x80, 0x08), PIXEL_FORMAT_RGB565, (0x1fu << 11) | (0x20u << 5) | 0x01u},
        {argb(128, 255, 255, 255), PIXEL_FORMAT_RGB565, (16u << 11) | (32u << 5) | 16u}, // alpha dropped after premultiplying
        {argb(0xf0, 0xff, 0x88, 0x11), PIXEL_FORMAT_RGBA4444, 0xf81fu},
        {argb(0x3f, 0, 0, 0), PIXEL_FORMAT_RGBA4444, 0x0003u}, // top four bits of alpha
        {argb(192, 255, 255, 255), PIXEL_FORMAT_RGBA5551, (24u << 11) | (24u << 6) | (24u << 1) | 0u},
        {argb(193, 255, 255, 255), PIXEL_FORMAT_RGBA5551, (24u << 11) | (24u << 6) | (24u << 1) | 1u},
    };
    for (const Case& c : cases) {
        auto out = PixelPacking::convert(&c.pixel, 1, 1, c.format);
        ASSERT_TRUE(out);
        uint32_t got = c.format == PIXEL_FORMAT_RGBA8888
            ? uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16 | uint32_t(out[3]) << 24
            : shortAt(out.get());
        EXPECT_EQ(c.expected, got) << "format " << c.format << std::hex << " pixel " << c.pixel;
    }
}

TEST(PixelPacking, FormatsWithoutConversionGiveNoBuffer)
{
    uint32_t p = 0xffffffff;
    for (int f : {int(PIXEL_FORMAT_8BIT), int(PIXEL_FORMAT_PVRTC2), int(PIXEL_FORMAT_PVRTC4), 7, -1})
        EXPECT_FALSE(PixelPacking::convert(&p, 1, 1, f)) << "format " << f;
}

TEST(PixelPacking, OddSizesArePaddedWithTransparentBlack)
{
    // 5×3 opaque white becomes 6×4: column 5 and row 3 are zero.
    std::vector<uint32_t> img(15, 0xffffffffu);
    auto out = PixelPacking::convert(img.data(), 5, 3, PIXEL_FORMAT_RGBA8888);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            bool inside = x < 5 && y < 3;
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(inside ? 255 : 0, out[(y * 6 + x) * 4 + c]) << "pixel (" << x << ", " << y << ")";
        }

    // Data already in a 16-bit format is padded the same way.
    const unsigned char raw[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; // 3×2 at 2 bytes
    auto padded = PixelPacking::pad(raw, 3, 2, PIXEL_FORMAT_RGB565);
    const unsigned char expected[] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    EXPECT_EQ(0, std::memcmp(expected, padded.get(), sizeof expected));
}

TEST(PixelPacking, CompanionAlphaScalesColourOnlyWhereRedGreenAndAlphaAreZero)
{
    unsigned char row[] = {200, 100, 50, 255, 200, 100, 50, 255, 200, 100, 50, 255};
    const uint32_t companion[] = {
        argb(255, 128, 128, 128), // opaque grey: alpha 128, colour as the JPEG holds it
        argb(0, 0, 0, 128),       // whole value 128: colour scaled by 128/255
        argb(0, 0, 0, 255),       // whole value 255: not scaled
    };
    PixelPacking::mergeAlphaRow(row, companion, 3);
    const unsigned char expected[] = {200, 100, 50, 128, 100, 50, 25, 128, 200, 100, 50, 255};
    EXPECT_EQ(0, std::memcmp(expected, row, sizeof expected));
}

TEST(PixelPacking, OpaqueOnlyWhenEveryPixelHasFullAlpha)
{
    const unsigned char rgbaOpaque[8] = {1, 2, 3, 255, 0, 0, 0, 255};
    const unsigned char rgbaLastSeeThrough[8] = {1, 2, 3, 255, 0, 0, 0, 254};
    const uint16_t full4444[2] = {0x123f, 0x000f}, half4444[2] = {0x123f, 0x0007};
    const uint16_t full5551[2] = {0x0001, 0xffff}, clear5551[2] = {0x0001, 0xfffe};
    const uint16_t any565[2] = {0, 0};
    const unsigned char bytes[2] = {255, 255};
    struct Case {
        const char* name;
        const void* pixels;
        int format;
        bool opaque;
    } cases[] = {
        {"RGBA 8888, all 255", rgbaOpaque, PIXEL_FORMAT_RGBA8888, true},
        {"RGBA 8888, last 254", rgbaLastSeeThrough, PIXEL_FORMAT_RGBA8888, false},
        {"RGBA 4444, alpha 15", full4444, PIXEL_FORMAT_RGBA4444, true},
        {"RGBA 4444, alpha 7", half4444, PIXEL_FORMAT_RGBA4444, false},
        {"RGBA 5551, alpha bit set", full5551, PIXEL_FORMAT_RGBA5551, true},
        {"RGBA 5551, alpha bit clear", clear5551, PIXEL_FORMAT_RGBA5551, false},
        {"RGB 565 has no alpha", any565, PIXEL_FORMAT_RGB565, true},
        {"one byte per pixel", bytes, PIXEL_FORMAT_8BIT, false},
        {"no pixels", nullptr, PIXEL_FORMAT_RGB565, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.opaque, PixelPacking::isOpaque(static_cast<const unsigned char*>(c.pixels), 2, c.format)) << c.name;
}

// Whole groups of four pixels and the ones after them: only red and blue trade places, and
// nothing past the count is touched.
TEST(PixelPacking, SwappingRedAndBlueLeavesGreenAlphaAndWhatFollows)
{
    for (size_t count : {size_t(0), size_t(1), size_t(3), size_t(4), size_t(5), size_t(8), size_t(11)}) {
        std::vector<unsigned char> bytes(4 * count + 4);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(255 - 7 * i);
        std::vector<unsigned char> expected = bytes;
        for (size_t i = 0; i < count; ++i)
            std::swap(expected[4 * i], expected[4 * i + 2]);
        PixelPacking::swapRedBlue(bytes.data(), count);
        EXPECT_EQ(expected, bytes) << count << " pixels";
    }
}

// Every 16-bit value: blue, green, red and full alpha, each the nearest of 255 steps to what the
// 5 or 6 bits held, as GL widens them when it samples the 565 picture itself.
TEST(PixelPacking, Rgb565WidensToTheNearestEightBitValues)
{
    std::vector<unsigned char> packed(65536 * 2);
    for (unsigned v = 0; v < 65536; ++v) {
        const uint16_t s = uint16_t(v);
        std::memcpy(&packed[2 * v], &s, 2);
    }
    const std::unique_ptr<unsigned char[]> wide = PixelPacking::widenRgb565BlueFirst(packed.data(), 65536);
    auto nearest = [](unsigned value, unsigned max) { return unsigned(std::lround(value * 255.0 / max)); };
    int wrong = 0;
    for (unsigned v = 0; v < 65536 && wrong < 5; ++v) {
        const unsigned char* p = wide.get() + 4 * v;
        const unsigned expected[4] = {nearest(v & 31, 31), nearest((v >> 5) & 63, 63), nearest(v >> 11, 31), 255};
        for (int c = 0; c < 4; ++c) {
            if (p[c] != expected[c]) {
                ADD_FAILURE() << "value " << v << " byte " << c << ": " << int(p[c]) << ", expected " << expected[c];
                wrong++;
            }
        }
    }
}

// Cells of 4 texels over 12×8: the kind counts one texel beyond the cell, which filtering reaches.
TEST(PixelPacking, AlphaCellsCountTheTexelsAroundThemToo)
{
    const int w = 12, h = 8;
    std::vector<uint32_t> pixels(size_t(w * h), 0xff808080u); // opaque grey
    auto set = [&](int x, int y, uint32_t v) { pixels[size_t(y * w + x)] = v; };
    for (int y = 0; y < 4; ++y)
        for (int x = 8; x < 12; ++x)
            set(x, y, 0); // top right cell clear
    set(7, 0, 0x80404040u); // half alpha just left of it: its own cell and the clear one see it
    set(0, 7, 0x00000000u); // clear texel at the bottom left corner
    AlphaCells cells;
    PixelPacking::alphaCells(reinterpret_cast<const unsigned char*>(pixels.data()), w, h, PIXEL_FORMAT_RGBA8888, 4,
                             cells);
    ASSERT_EQ(3, cells.columns);
    ASSERT_EQ(2, cells.rows);
    // Row 0: the first cell opaque; the second has the half texel and touches the clear cell; the
    // clear cell sees the half texel across its edge.
    // Row 1: the first cell holds the clear corner; the second is opaque but for the clear cell
    // above its right neighbour; the third reaches up into the clear cell.
    const std::vector<uint8_t> expected = {AlphaCells::OPAQUE, AlphaCells::MIXED, AlphaCells::MIXED,
                                           AlphaCells::MIXED,  AlphaCells::MIXED, AlphaCells::MIXED};
    EXPECT_EQ(expected, cells.kinds);

    std::vector<uint32_t> clear(size_t(w * h), 0);
    PixelPacking::alphaCells(reinterpret_cast<const unsigned char*>(clear.data()), w, h, PIXEL_FORMAT_RGBA8888, 4,
                             cells);
    EXPECT_EQ(std::vector<uint8_t>(6, AlphaCells::CLEAR), cells.kinds);
    PixelPacking::alphaCells(reinterpret_cast<const unsigned char*>(clear.data()), w, h, PIXEL_FORMAT_RGB565, 4, cells);
    EXPECT_TRUE(cells.kinds.empty()) << "only RGBA 8888 has cells";
}

} // namespace
