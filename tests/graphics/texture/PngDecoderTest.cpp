/*
 * Assembles PNG files in memory, chunk by chunk or through libpng, and runs them through
 * PngDecoder. The local decode helper gives back the image and, on request, the decoder's error
 * text. Accepted files are compared pixel by pixel as words built with argb, while refused ones
 * must give no image and a reason. Several files are made by changing single bytes of a good one,
 * so their offsets depend on the layout of the signature and the IHDR chunk.
 */
#include <gtest/gtest.h>

#include "TextureFixtures.h"
#include "graphics/texture/PngDecoder.h"

using namespace texfix;

namespace {

std::vector<uint32_t> pixelsOf(const PngImage& image)
{
    return std::vector<uint32_t>(image.pixels.begin(), image.pixels.end());
}

std::unique_ptr<PngImage> decode(const Bytes& file, std::string* error = nullptr)
{
    // A new decoder for each call keeps one file's error or state from reaching the next. Its
    // error text is copied before it goes out of scope, and is copied after a success too.
    PngDecoder decoder;
    auto image = decoder.DecodeImage(file.data(), file.size());
    if (error)
        *error = decoder.error();
    return image;
}

Bytes palette(int entries)
{
    // Entry i is (i, 2i, 3i), so a wrong index shows in the colour: entry 80 is (80, 160, 240).
    // Beyond entry 85 the blue value would pass 255 and wrap.
    Bytes p;
    for (int i = 0; i < entries; ++i)
        p.insert(p.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i)});
    return p;
}

TEST(PngDecoder, DecodesEachAcceptedColourTypeAndDepth)
{
    // Small palette indices are packed from the high bits down: 0xA0 is 1010 0000 and starts with
    // entries 1, 0, 1, while 0x9C is 10 01 11 00 and gives 2, 1, 3. The bytes 0x50 0xF0 hold
    // entries 5, 0 and 15; the six tRNS values reach entry 5, so the alphas are 77, 9 and, past
    // their end, 255. The RGB case names its own first pixel as the transparent colour and still
    // expects alpha 255.
    struct Case {
        const char* name;
        Bytes file;
        uint32_t width;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"RGB with tRNS stays opaque",
         png({ihdr(2, 1, 8, 2), pngChunk("tRNS", {0, 10, 0, 20, 0, 30}), pngChunk("IDAT", idatPayload({{10, 20, 30, 40, 50, 60}}))}),
         2, {argb(255, 10, 20, 30), argb(255, 40, 50, 60)}},
        {"RGBA", png({ihdr(1, 1, 8, 6), pngChunk("IDAT", idatPayload({{1, 2, 3, 4}}))}), 1, {argb(4, 1, 2, 3)}},
        {"grey with alpha", png({ihdr(1, 1, 8, 4), pngChunk("IDAT", idatPayload({{77, 100}}))}), 1,
         {argb(100, 77, 77, 77)}},
        {"palette 1 bit, tRNS of one zero byte",
         png({ihdr(3, 1, 1, 3), pngChunk("PLTE", {1, 2, 3, 4, 5, 6}), pngChunk("tRNS", {0}),
              pngChunk("IDAT", idatPayload({{0xA0}}))}),
         3, {argb(255, 4, 5, 6), argb(0, 1, 2, 3), argb(255, 4, 5, 6)}},
        {"palette 2 bit without tRNS",
         png({ihdr(3, 1, 2, 3), pngChunk("PLTE", palette(4)), pngChunk("IDAT", idatPayload({{0x9C}}))}), 3,
         {argb(255, 2, 4, 6), argb(255, 1, 2, 3), argb(255, 3, 6, 9)}},
        {"palette 4 bit, tRNS shorter than the palette",
         png({ihdr(3, 1, 4, 3), pngChunk("PLTE", palette(16)), pngChunk("tRNS", {9, 9, 9, 9, 9, 77}),
              pngChunk("IDAT", idatPayload({{0x50, 0xF0}}))}),
         3, {argb(77, 5, 10, 15), argb(9, 0, 0, 0), argb(255, 15, 30, 45)}},
        {"palette 8 bit", png({ihdr(1, 1, 8, 3), pngChunk("PLTE", palette(81)), pngChunk("IDAT", idatPayload({{80}}))}), 1,
         {argb(255, 80, 160, 240)}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto image = decode(c.file, &error);
        // A refused file ends the test here, because the checks below dereference the image.
        ASSERT_TRUE(image) << c.name << ": refused with \"" << error << "\"";
        EXPECT_EQ(c.width, image->width) << c.name;
        EXPECT_EQ(c.pixels, pixelsOf(*image)) << c.name;
    }
}

TEST(PngDecoder, ReconstructsEveryRowFilter)
{
    // Noise makes the Paeth predictor meet its ties and every neighbour.
    const int w = 32, h = 16;
    Bytes rgba = noise(w * h * 4, 3);
    // The noise holds its bytes in the order R, G, B, A, while argb takes alpha first, hence the
    // indices 3, 0, 1, 2.
    std::vector<uint32_t> expected;
    for (int i = 0; i < w * h; ++i)
        expected.push_back(argb(rgba[i * 4 + 3], rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]));
    // PNG defines row filters 0 to 4: none, sub, up, average and Paeth. The filter changes how the
    // rows are stored and not what they mean, so one expected picture serves for all five.
    for (int filter = 0; filter <= 4; ++filter) {
        std::string error;
        auto image = decode(libpngRgba(w, h, rgba, filter), &error);
        ASSERT_TRUE(image) << "filter " << filter << ": " << error;
        EXPECT_EQ(expected, pixelsOf(*image)) << "filter " << filter;
    }
}

TEST(PngDecoder, GathersIdatChunksAndSkipsUnknownOnes)
{
    Bytes z = idatPayload({{1, 2, 3, 4}, {5, 6, 7, 8}});
    // The cuts after 3 and 5 bytes ignore the stream's own structure: the first piece holds the
    // two-byte zlib header and a single byte of compressed data. The tEXt chunk then stands
    // between two pieces, so gathering has to carry on past it.
    Bytes a(z.begin(), z.begin() + 3), b(z.begin() + 3, z.begin() + 5), c(z.begin() + 5, z.end());
    Bytes file = png({ihdr(1, 2, 8, 6), pngChunk("IDAT", a), pngChunk("tEXt", bytesOf("key")), pngChunk("IDAT", b),
                      pngChunk("IDAT", c)});
    auto image = decode(file);
    ASSERT_TRUE(image);
    EXPECT_EQ((std::vector<uint32_t>{argb(4, 1, 2, 3), argb(8, 5, 6, 7)}), pixelsOf(*image));
}

TEST(PngDecoder, NeitherTheChecksumNorDataPastTheImageIsLookedAt)
{
    // Streams the whole-buffer inflater refuses and zlib's inflate takes, as it always did.
    Bytes badChecksum = idatPayload({{1, 2, 3, 4}});
    // A zlib stream ends with its Adler-32, so flipping a bit of the last byte spoils the checksum
    // and leaves the compressed data whole.
    badChecksum.back() ^= 0x01;
    // The second stream unpacks to two rows for an image one row high, and the pixels of the extra
    // row must not appear.
    for (const Bytes& idat : {badChecksum, idatPayload({{1, 2, 3, 4}, {5, 6, 7, 8}})}) {
        auto image = decode(png({ihdr(1, 1, 8, 6), pngChunk("IDAT", idat)}));
        ASSERT_TRUE(image);
        EXPECT_EQ((std::vector<uint32_t>{argb(4, 1, 2, 3)}), pixelsOf(*image));
    }
}

TEST(PngDecoder, RefusesWhatItDoesNotAcceptAndBrokenFiles)
{
    Bytes rgbaRow = idatPayload({{1, 2, 3, 4}});
    Bytes good = png({ihdr(1, 1, 8, 6), pngChunk("IDAT", rgbaRow)});
    Bytes badSignature = good;
    // Byte 1 is the P of the letters PNG in the signature.
    badSignature[1] = 'Q';
    // The row is compressed by hand with its filter byte 5 in front, one above the highest filter
    // PNG defines.
    Bytes badFilter = png({ihdr(1, 1, 8, 6), pngChunk("IDAT", zlibCompress({5, 1, 2, 3, 4}))});
    Bytes lyingLength = good;
    // The signature takes 8 bytes and IHDR 25: length 4, type 4, data 13 and CRC 4. Lengths are
    // stored high byte first, so 0xff here claims more than four billion bytes.
    lyingLength[33 + 0] = 0xff; // the IDAT length field, just after IHDR
    Bytes badCompression = png({ihdr(1, 1, 8, 6), pngChunk("IDAT", rgbaRow)});
    // Past the signature and the chunk's length and type, the IHDR data holds width and height in
    // 8 bytes, then depth and colour type, which puts the compression method at offset 10.
    badCompression[8 + 8 + 10] = 1;

    // Some cases rest on sizes: 100000 by 100000 pixels at four bytes come to 40 billion bytes,
    // more than 32 bits can count, and a cut at 40 bytes falls within the eight-byte header of the
    // IDAT chunk that starts at 33. The last case uses index 5 with a palette of two entries.
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"greyscale without alpha", png({ihdr(1, 1, 8, 0), pngChunk("IDAT", idatPayload({{9}}))})},
        {"16-bit samples", png({ihdr(1, 1, 16, 6), pngChunk("IDAT", idatPayload({Bytes(8, 1)}))})},
        {"interlaced", png({ihdr(1, 1, 8, 6, 1), pngChunk("IDAT", rgbaRow)})},
        {"RGB at 4 bits", png({ihdr(2, 1, 4, 2), pngChunk("IDAT", idatPayload({{1, 2, 3}}))})},
        {"unknown colour type", png({ihdr(1, 1, 8, 5), pngChunk("IDAT", rgbaRow)})},
        {"compression method 1", badCompression},
        {"wrong signature", badSignature},
        {"empty", {}},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"no IHDR", png({pngChunk("IDAT", rgbaRow)})},
        {"no IDAT", png({ihdr(1, 1, 8, 6)})},
        {"zero width", png({ihdr(0, 1, 8, 6), pngChunk("IDAT", rgbaRow)})},
        {"huge dimensions", png({ihdr(100000, 100000, 8, 6), pngChunk("IDAT", rgbaRow)})},
        {"filter byte above 4", badFilter},
        {"chunk length past the end", lyingLength},
        {"truncated inside IDAT", Bytes(good.begin(), good.begin() + 40)},
        {"image data shorter than the image", png({ihdr(1, 2, 8, 6), pngChunk("IDAT", rgbaRow)})},
        {"image data not zlib", png({ihdr(1, 1, 8, 6), pngChunk("IDAT", noise(20, 1))})},
        {"palette image without PLTE", png({ihdr(1, 1, 8, 3), pngChunk("IDAT", idatPayload({{0}}))})},
        {"palette index out of range",
         png({ihdr(2, 1, 8, 3), pngChunk("PLTE", palette(2)), pngChunk("IDAT", idatPayload({{1, 5}}))})},
    };
    for (const Case& c : cases) {
        std::string error;
        // These checks do not stop the test, so one run names each file that was wrongly accepted
        // or refused without a reason.
        EXPECT_FALSE(decode(c.file, &error)) << c.name << " was accepted";
        EXPECT_FALSE(error.empty()) << c.name << " gave no reason";
    }
}

} // namespace
