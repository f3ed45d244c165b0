/*
 * Checks the JPEG decoder against pictures that the test compresses itself with TurboJPEG. Known
 * pixels are encoded in memory, decoded to RGBA and compared, for both baseline and progressive
 * files. The same encoder supplies files that are cut or altered, to separate those that still
 * give a picture, with a note of the damage, from those refused with a reason.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <turbojpeg.h>

#include "platform/image/JpegDecoder.h"

namespace {

// Quality 100 and no chroma subsampling keep the colours close to what went in. TurboJPEG
// allocates the buffer, since it starts as null, so the bytes are copied out before tjFree
// releases it. The 0 after the width means rows without padding.
std::vector<unsigned char> encode(int w, int h, const std::vector<unsigned char>& rgb, int flags = 0)
{
    tjhandle tj = tjInitCompress();
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    EXPECT_EQ(0, tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &buf, &size, TJSAMP_444, 100, flags));
    std::vector<unsigned char> out(buf, buf + size);
    tjFree(buf);
    tjDestroy(tj);
    return out;
}

std::vector<unsigned char> solid(int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> rgb;
    for (int i = 0; i < w * h; ++i)
        rgb.insert(rgb.end(), {r, g, b});
    return rgb;
}

TEST(JpegDecoder, DecodesBaselineAndProgressiveToOpaqueRgba)
{
    for (int flags : {0, TJFLAG_PROGRESSIVE}) {
        // 9x5 is not a multiple of the 8x8 JPEG block, so the blocks at the edges are only partly
        // used.
        auto file = encode(9, 5, solid(9, 5, 200, 40, 90), flags);
        JpegDecoder::Image image;
        std::string why;
        ASSERT_TRUE(JpegDecoder::decode(file.data(), file.size(), 4096, image, why)) << why;
        ASSERT_EQ(9, image.width);
        ASSERT_EQ(5, image.height);
        ASSERT_EQ(size_t(9 * 5 * 4), image.rgba.size());
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            // JPEG is lossy, so colours may be off by 2; alpha is not stored in the file and must
            // be exactly 255.
            EXPECT_NEAR(200, image.rgba[i], 2);
            EXPECT_NEAR(40, image.rgba[i + 1], 2);
            EXPECT_NEAR(90, image.rgba[i + 2], 2);
            EXPECT_EQ(255, image.rgba[i + 3]);
        }
    }
}

TEST(JpegDecoder, AFileCutShortDecodesToItsLastRowAndSaysWhatWasMissing)
{
    // Varied pixels compress badly, so most of the file is picture data and a cut at half its
    // length falls there, not in the headers.
    std::vector<unsigned char> rgb(48 * 40 * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = (unsigned char)((i * 7919) >> 3);
    for (int flags : {0, TJFLAG_PROGRESSIVE}) {
        const auto whole = encode(48, 40, rgb, flags);
        JpegDecoder::Image image;
        std::string why;
        ASSERT_TRUE(JpegDecoder::decode(whole.data(), whole.size(), 4096, image, why)) << why;
        EXPECT_EQ("", image.damage) << "flags " << flags;

        const std::vector<unsigned char> half(whole.begin(), whole.begin() + whole.size() / 2);
        // A cut file still counts as decoded, at full size: 48 * 40 * 4 = 7680 bytes. Only the
        // damage text tells it from a whole one.
        ASSERT_TRUE(JpegDecoder::decode(half.data(), half.size(), 4096, image, why)) << why;
        EXPECT_EQ(48, image.width);
        EXPECT_EQ(40, image.height);
        EXPECT_EQ(size_t(48 * 40 * 4), image.rgba.size());
        EXPECT_NE(std::string::npos, image.damage.find("end of JPEG")) << "flags " << flags << ": " << image.damage;
    }
}

TEST(JpegDecoder, RefusesBrokenAndOversizedFiles)
{
    auto good = encode(16, 16, solid(16, 16, 1, 2, 3));
    // The SOF0 marker carries the height and width; make both 60000.
    auto huge = good;
    // From the marker's first byte, two bytes of marker, two of length and one of precision come
    // before the height at 5 and the width at 7, high byte first: 0xEA60 is 60000. The bound i + 8
    // keeps these writes inside the file.
    for (size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 0xEA, huge[i + 6] = 0x60, huge[i + 7] = 0xEA, huge[i + 8] = 0x60;
            break;
        }
    std::vector<unsigned char> garbage(200);
    // The first byte is 11, not the 0xFF that every JPEG starts with.
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = (unsigned char)(i * 37 + 11);
    struct Case {
        const char* name;
        std::vector<unsigned char> file;
    } cases[] = {
        {"empty", {}},
        {"not a JPEG", garbage},
        {"only the start marker", {0xFF, 0xD8, 0xFF, 0xE0}},
        {"cut inside the header", std::vector<unsigned char>(good.begin(), good.begin() + 30)},
        {"larger than the limit", huge},
    };
    for (const Case& c : cases) {
        JpegDecoder::Image image;
        std::string why;
        // Every refusal has the same shape: false, a reason, and no pixels left in the image.
        EXPECT_FALSE(JpegDecoder::decode(c.file.data(), c.file.size(), 4096, image, why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
        EXPECT_TRUE(image.rgba.empty()) << c.name;
    }
}

} // namespace
