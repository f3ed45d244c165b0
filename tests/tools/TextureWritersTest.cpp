// Each texture writer read back by the game's own readers: RawTexture, the PNG decoder, the JPEG
// decoder with its companion mask merged as the texture merges it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ArtFixtures.h"
#include "BundleError.h"
#include "TextureWriters.h"
#include "graphics/texture/PixelPacking.h"
#include "graphics/texture/PngDecoder.h"
#include "graphics/texture/RawTexture.h"
#include "platform/image/JpegDecoder.h"

namespace {

using bundle::Bytes;
using bundle::Picture;
using bundletest::channel;

// Decodes a file that is expected to load. EXPECT is used because gtest's ASSERT macros cannot
// return from a function that yields a value; after a failure the image is still handed back, and
// the format and size checks in some callers stop the test there.
RawImage readRaw(const Bytes& file)
{
    RawImage image;
    std::string why;
    const RawTexture::Result r =
        RawTexture::read(file.data(), file.size(), [](int, std::vector<unsigned char>&) { return false; }, image, why);
    EXPECT_EQ(RawTexture::LOADED, r) << why;
    return image;
}

// Reads one 16-bit pixel from tightly packed rows: in a 64-wide image (3, 2) starts at byte (2 *
// 64 + 3) * 2 = 262. The memcpy avoids an unaligned or wrongly typed access to the byte buffer,
// and the value comes out in the host's byte order.
uint16_t value16(const RawImage& image, int x, int y)
{
    uint16_t v;
    std::memcpy(&v, &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 2], 2);
    return v;
}

TEST(RawWriter, EightBitPixelsComeBackExactlyPremultiplied)
{
    const Picture source = bundletest::gradient(34, 20);
    const RawImage image = readRaw(bundle::encodeRaw(source, 0));
    // These must be ASSERTs: the loop below indexes the pixels by the literal 34 and 20, so it may
    // run only when the size agrees.
    ASSERT_EQ(PIXEL_FORMAT_RGBA8888, image.format);
    ASSERT_EQ(34, image.width);
    ASSERT_EQ(20, image.height);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 34; ++x) {
            // A Picture pixel is one word with alpha in the top byte, then red, green and blue,
            // while the raw image stores the bytes as R, G, B, A. Hence the shifts 16, 8, 0, 24.
            const uint32_t p = source.at(x, y);
            const unsigned char* q = &image.pixels[(size_t(y) * 34 + size_t(x)) * 4];
            ASSERT_EQ(channel(p, 16), q[0]);
            ASSERT_EQ(channel(p, 8), q[1]);
            ASSERT_EQ(channel(p, 0), q[2]);
            ASSERT_EQ(channel(p, 24), q[3]);
            ASSERT_LE(q[0], q[3]) << "colour above its alpha at " << x << "," << y;
        }
}

// The dither moves a value by less than one step and, over a flat area, averages to it.
TEST(RawWriter, SixteenBitFormatsDitherWithinAStepAndWithoutBias)
{
    struct Case {
        int format;
        Texture2DPixelFormat expected;
    };
    for (const Case c : {Case{1, PIXEL_FORMAT_RGB565}, Case{2, PIXEL_FORMAT_RGBA4444}}) {
        SCOPED_TRACE(c.format);
        // A flat colour between two steps of every channel.
        Picture flat(16, 16);
        // Red 0x79 is 121, which is 14.7 steps of five bits and 7.1 steps of four, so neither
        // format can hold it and the dither has to mix two neighbouring levels. Full alpha keeps
        // the premultiplied and straight colours equal.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                flat.set(x, y, 0xff000000u | 0x79u << 16 | 0x42u << 8 | 0xa7u);
        const RawImage image = readRaw(bundle::encodeRaw(flat, c.format));
        ASSERT_EQ(c.expected, image.format);
        double sum[3] = {0, 0, 0};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint16_t v = value16(image, x, y);
                double rgb[3];
                if (c.format == 1) {
                    // Each field is scaled back to 0 to 255 by its own maximum, 31 for red and
                    // blue and 63 for green, so it can be compared with the source value.
                    rgb[0] = (v >> 11) * 255.0 / 31;
                    rgb[1] = ((v >> 5) & 63) * 255.0 / 63;
                    rgb[2] = (v & 31) * 255.0 / 31;
                } else {
                    // Red is in the top four bits and alpha in the lowest. The factor 17 is 255 /
                    // 15, so level 15 returns to exactly 255.
                    rgb[0] = (v >> 12) * 17.0;
                    rgb[1] = ((v >> 8) & 15) * 17.0;
                    rgb[2] = ((v >> 4) & 15) * 17.0;
                    ASSERT_EQ(15, v & 15) << "an opaque pixel lost alpha";
                }
                const double want[3] = {0x79, 0x42, 0xa7};
                for (int k = 0; k < 3; ++k) {
                    // Each limit is one step rounded up a little: 255 / 63 = 4.05 for the six-bit
                    // green, 255 / 31 = 8.23 for the five-bit channels and 17 for four bits.
                    ASSERT_LT(std::fabs(rgb[k] - want[k]), c.format == 1 && k == 1 ? 4.1 : c.format == 1 ? 8.3 : 17.1);
                    sum[k] += rgb[k];
                }
            }
        // The area has 16 * 16 = 256 pixels. A writer that just cut red down to level 14 in the
        // 565 format would average 115.2, almost 6 below 121, and fail here although every pixel
        // passed the step check.
        EXPECT_NEAR(0x79, sum[0] / 256, 2.0);
        EXPECT_NEAR(0x42, sum[1] / 256, 2.0);
        EXPECT_NEAR(0xa7, sum[2] / 256, 2.0);
    }
}

TEST(RawWriter, FourBitColourNeverPassesItsAlpha)
{
    const Picture source = bundletest::gradient(64, 32);
    const RawImage image = readRaw(bundle::encodeRaw(source, 2));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint16_t v = value16(image, x, y);
            const int a = v & 15;
            // Colour and alpha are compared as four-bit levels, because rounding them separately
            // can break the premultiplied rule. With both at 100, or 5.88 steps, a colour dithered
            // up to 6 over an alpha dithered down to 5 would be invalid.
            ASSERT_LE(v >> 12, a);
            ASSERT_LE((v >> 8) & 15, a);
            ASSERT_LE((v >> 4) & 15, a);
            // Fully transparent stays black, so nothing glows around pieces.
            if (channel(source.at(x, y), 24) == 0) {
                // The whole word is compared, so the dither may lift neither the colour nor the
                // alpha of an empty pixel.
                ASSERT_EQ(0, v);
            }
        }
}

TEST(RawWriter, HeaderMatchesTheFormat)
{
    const Picture p = bundletest::disc(2, 2, 1, 1, 1, 1, 0, 0);
    const Bytes file = bundle::encodeRaw(p, 1);
    // Stops the test before the reads below could run past a short file: 11 fixed bytes and a
    // 4-byte length make 15.
    ASSERT_GE(file.size(), 15u);
    const unsigned char header[] = {0xBD, 0x07, 2, 0, 2, 0, 1, 8, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(header, file.data(), sizeof header));
    uint32_t packed;
    std::memcpy(&packed, &file[11], 4);
    // The length at offset 11 counts just the bytes that follow it, so it must equal the file size
    // less those 15.
    EXPECT_EQ(file.size() - 15, packed);
    // A format number the writer does not know has to raise an error rather than produce a file.
    EXPECT_THROW(bundle::encodeRaw(p, 5), bundle::BundleError);
}

TEST(PngWriter, StraightAlphaThatPremultipliesBackToTheSource)
{
    const Picture source = bundletest::gradient(40, 24);
    const Bytes file = bundle::encodePng(source);
    PngDecoder decoder;
    std::vector<unsigned char> copy(file.begin(), file.end());
    std::unique_ptr<PngImage> image = decoder.DecodeImage(copy.data(), copy.size());
    ASSERT_TRUE(image) << decoder.error();
    ASSERT_EQ(40u, image->width);
    ASSERT_EQ(24u, image->height);
    int worst = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) {
            // The PNG holds straight colour, so it is premultiplied again before comparing. Colour
            // 50 at alpha 100 is stored as about 128, and 128 * 100 / 255 gives 50.2, which rounds
            // back to 50.
            const uint32_t back = PixelPacking::premultiply(image->pixels[size_t(y) * 40 + size_t(x)]);
            const uint32_t want = source.at(x, y);
            // Alpha is not changed by the conversion, so it must match exactly; only colour is
            // allowed a rounding error.
            ASSERT_EQ(channel(want, 24), channel(back, 24));
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(channel(want, shift) - channel(back, shift)));
        }
    // Dividing by alpha and multiplying again rounds twice, so one level of difference is accepted
    // in any colour channel.
    EXPECT_LE(worst, 1);
}

// A masked JPEG merged with its mask as the texture merges them gives the premultiplied source.
TEST(JpegWriter, MaskedPictureMergesBackToThePremultipliedSource)
{
    const Picture source = bundletest::gradient(64, 48);
    const Bytes jpeg = bundle::encodeJpeg(source, 95);
    // JPEG has no alpha channel, so the alpha travels in a second file, which is decoded as a PNG
    // below.
    const Bytes mask = bundle::encodeAlphaMask(source);

    JpegDecoder::Image colour;
    std::string why;
    ASSERT_TRUE(JpegDecoder::decode(jpeg.data(), jpeg.size(), 4096, colour, why)) << why;
    PngDecoder decoder;
    std::vector<unsigned char> maskCopy(mask.begin(), mask.end());
    std::unique_ptr<PngImage> alpha = decoder.DecodeImage(maskCopy.data(), maskCopy.size());
    ASSERT_TRUE(alpha) << decoder.error();
    for (uint32_t p : alpha->pixels) {
        // Opaque grey: the loader takes the grey as alpha and leaves the colour alone.
        ASSERT_EQ(0xffu, p >> 24);
        ASSERT_EQ(p & 0xff, (p >> 8) & 0xff);
        ASSERT_EQ(p & 0xff, (p >> 16) & 0xff);
    }
    uint32_t maskWidth = 0, maskHeight = 0;
    // The merge writes into the decoded JPEG's own buffer, with rows of 64 * 4 = 256 bytes, so the
    // checks below read colour and alpha from the same pixels.
    ASSERT_TRUE(PngDecoder().MergeAlpha(maskCopy.data(), maskCopy.size(), 64, 48, colour.rgba.data(), 64 * 4,
                                        maskWidth, maskHeight));
    const unsigned char* merged = colour.rgba.data();
    double error = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t want = source.at(x, y);
            const unsigned char* got = &merged[(size_t(y) * 64 + size_t(x)) * 4];
            // The mask is lossless, so alpha has to be exact even though the colour beside it went
            // through JPEG.
            ASSERT_EQ(channel(want, 24), got[3]) << x << "," << y;
            // JPEG may miss single pixels by a lot, so the differences are summed and judged as a
            // mean over 64 * 48 * 3 = 9216 samples.
            error += std::abs(channel(want, 16) - got[0]) + std::abs(channel(want, 8) - got[1]) +
                     std::abs(channel(want, 0) - got[2]);
        }
    EXPECT_LT(error / (64 * 48 * 3), 2.0) << "the JPEG's colour is not the premultiplied source";
}

// Encoding one source twice must give identical files, so nothing that varies between calls may
// reach the output. Raw format 2 is included because it dithers, and its pattern has to repeat as
// well.
TEST(JpegWriter, SameBytesEveryTime)
{
    const Picture source = bundletest::gradient(30, 30);
    EXPECT_EQ(bundle::encodeJpeg(source, 90), bundle::encodeJpeg(source, 90));
    EXPECT_EQ(bundle::encodePng(source), bundle::encodePng(source));
    EXPECT_EQ(bundle::encodeRaw(source, 2), bundle::encodeRaw(source, 2));
}

} // namespace
