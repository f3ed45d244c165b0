/*
 * Feeds PvrTexture::readHeader small files built in memory and checks that it either reports
 * format, size and data range or refuses with a reason.
 */
#include <gtest/gtest.h>

#include "TextureFixtures.h"
#include "graphics/texture/PvrTexture.h"

using namespace texfix;

namespace {

TEST(PvrTexture, BitCountSelectsTheFormatAndTheDataSize)
{
    // Two bits per pixel make 16 × 8 / 4 = 32 bytes and four make 64; a bit count of 7 is read as
    // PVRTC4 too.
    struct Case {
        uint32_t bits;
        Texture2DPixelFormat format;
        size_t dataSize;
    } cases[] = {{2, PIXEL_FORMAT_PVRTC2, 16 * 8 / 4}, {4, PIXEL_FORMAT_PVRTC4, 16 * 8 / 2}, {7, PIXEL_FORMAT_PVRTC4, 16 * 8 / 2}};
    for (const Case& c : cases) {
        Bytes file = pvrFile(16, 8, c.bits, 52, c.dataSize);
        PvrHeader header;
        std::string why;
        ASSERT_TRUE(PvrTexture::readHeader(file.data(), file.size(), header, why)) << why;
        EXPECT_EQ(c.format, header.format) << "bits " << c.bits;
        EXPECT_EQ(16u, header.width);
        EXPECT_EQ(8u, header.height);
        EXPECT_EQ(52u, header.dataOffset);
        EXPECT_EQ(c.dataSize, header.dataSize);
    }
}

TEST(PvrTexture, RefusesDataOutsideTheFile)
{
    // An 8×8 image at four bits takes 32 bytes, so 52 + 32 bytes are the valid base the cases
    // depart from. The huge sides multiply to 2^60, which would wrap to 0 in 32 bits.
    Bytes noTag = pvrFile(8, 8, 4, 52, 32);
    noTag[44] = 'X';
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"data one byte short", pvrFile(8, 8, 4, 52, 31)},
        {"header length past the end", pvrFile(8, 8, 4, 0x7fffffff, 32)},
        {"header length inside the header", pvrFile(8, 8, 4, 8, 32)},
        {"huge dimensions", pvrFile(0x40000000, 0x40000000, 4, 52, 32)},
        {"zero height", pvrFile(8, 0, 4, 52, 32)},
        {"no tag", noTag},
        {"shorter than the header", Bytes(noTag.begin(), noTag.begin() + 47)},
    };
    for (const Case& c : cases) {
        PvrHeader header;
        std::string why;
        EXPECT_FALSE(PvrTexture::readHeader(c.file.data(), c.file.size(), header, why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

} // namespace
