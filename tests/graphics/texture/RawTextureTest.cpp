/*
 * Drives the raw texture reader with files and continuation data kept in memory. A file is a
 * 15-byte header followed by a zlib stream, which may go on in numbered continuation files; Parts
 * stands in for those files and notes which were asked for. Three outcomes are told apart: LOADED
 * gives the pixels, TRANSPARENT gives zeroed pixels when a valid header leads to a bad stream, and
 * REFUSED gives none. Both the plain read and the padded read are covered.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "TextureFixtures.h"
#include "graphics/texture/RawTexture.h"

using namespace texfix;

namespace {

// Continuation files kept in memory; records which were asked for.
struct Parts {
    std::map<int, Bytes> files;
    std::vector<int> asked;
    // The returned function holds a pointer to this object, so the Parts must outlive the read.
    // The number is noted before the lookup, which makes a failed request show up in asked as
    // well.
    RawTexture::ContinuationReader reader()
    {
        return [this](int n, std::vector<unsigned char>& out) {
            asked.push_back(n);
            auto it = files.find(n);
            if (it == files.end())
                return false;
            out = it->second;
            return true;
        };
    }
};

// Without parts the read meets an empty Parts, so a request for a continuation file fails. That
// local lives until read returns, as its reader needs.
RawTexture::Result readRaw(const Bytes& file, RawImage& image, std::string& why, Parts* parts = nullptr)
{
    Parts none;
    return RawTexture::read(file.data(), file.size(), (parts ? parts : &none)->reader(), image, why);
}

TEST(RawTexture, ReadsEveryFormatIndex)
{
    struct Case {
        int index;
        Texture2DPixelFormat format;
        int bytesPerPixel;
    } cases[] = {
        {0, PIXEL_FORMAT_RGBA8888, 4}, {1, PIXEL_FORMAT_RGB565, 2}, {2, PIXEL_FORMAT_RGBA4444, 2},
        {3, PIXEL_FORMAT_RGBA5551, 2}, {4, PIXEL_FORMAT_8BIT, 1},
    };
    for (const Case& c : cases) {
        // Six pixels at the index's own size, for example 12 bytes at index 1; a different seed
        // per index gives each case its own data.
        Bytes pixels = noise(3 * 2 * c.bytesPerPixel, c.index + 1);
        Bytes file = rawFile(3, 2, c.index, pixels);
        RawImage image;
        std::string why;
        ASSERT_EQ(RawTexture::LOADED, readRaw(file, image, why)) << "index " << c.index << ": " << why;
        EXPECT_EQ(c.format, image.format) << "index " << c.index;
        EXPECT_EQ(3, image.width);
        EXPECT_EQ(2, image.height);
        EXPECT_EQ(pixels, image.pixels) << "index " << c.index;
    }
}

TEST(RawTexture, HeaderLayoutOfASmall565Texture)
{
    Bytes file = rawFile(2, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    // Two magic bytes, width 2 and height 2 as little-endian 16-bit values, format index 1, then
    // the uncompressed size 2 × 2 × 2 = 8 as a little-endian 32-bit value.
    const Bytes start = {0xBD, 0x07, 0x02, 0x00, 0x02, 0x00, 0x01, 8, 0, 0, 0};
    EXPECT_EQ(start, Bytes(file.begin(), file.begin() + 11));
    // The compressed size starts at byte 11 and the header ends before byte 15. Two of its bytes
    // are enough for a stream this small.
    EXPECT_EQ(file.size() - 15, size_t(file[11] | file[12] << 8));
}

TEST(RawTexture, TakesTheRestOfTheStreamFromContinuationFilesUntilComplete)
{
    Bytes pixels = noise(40 * 10 * 4, 9); // noise does not compress: the stream is about 1600 bytes
    Bytes whole = rawFile(40, 10, 0, pixels);
    Bytes stream(whole.begin() + 15, whole.end());
    ASSERT_GT(stream.size(), 1200u);

    // Splits the stream into 1000 bytes, 100 bytes and the rest; the header stays in the first
    // file.
    Bytes first(whole.begin(), whole.begin() + 15 + 1000);
    Parts parts;
    parts.files[1] = Bytes(stream.begin() + 1000, stream.begin() + 1100);
    // The second file holds the rest and more: only what is still missing is taken.
    parts.files[2] = Bytes(stream.begin() + 1100, stream.end());
    parts.files[2].insert(parts.files[2].end(), 50, 0xEE);
    // Must stay unread: by then the stream is complete.
    parts.files[3] = {0xEE};

    RawImage image;
    std::string why;
    ASSERT_EQ(RawTexture::LOADED, readRaw(first, image, why, &parts)) << why;
    EXPECT_EQ(pixels, image.pixels);
    EXPECT_EQ((std::vector<int>{1, 2}), parts.asked) << "a file is read only while bytes are missing";
}

TEST(RawTexture, TheChecksumIsCheckedWhereverTheFilesSplitIt)
{
    Bytes pixels = noise(40 * 10 * 4, 9);
    Bytes whole = rawFile(40, 10, 0, pixels);
    Bytes broken = whole;
    broken.back() ^= 0x01; // the adler32 trailer's last byte
    // The adler32 trailer is four bytes long, so 1 to 3 split it, 4 moves it whole to the second
    // file, and 5 and 6 take the end of the compressed data along.
    for (size_t fromEnd = 1; fromEnd <= 6; ++fromEnd) {
        for (const Bytes* file : {&whole, &broken}) {
            // The loop walks pointers, so the address tells which file this is.
            const bool good = file == &whole;
            Parts parts;
            parts.files[1] = Bytes(file->end() - long(fromEnd), file->end());
            Bytes first(file->begin(), file->end() - long(fromEnd));
            RawImage image;
            std::string why;
            // A wrong checksum is found after all bytes have arrived, so the result is TRANSPARENT
            // and not REFUSED.
            EXPECT_EQ(good ? RawTexture::LOADED : RawTexture::TRANSPARENT, readRaw(first, image, why, &parts))
                << fromEnd << " bytes in the second file, " << (good ? "whole" : "broken") << ": " << why;
        }
    }
}

TEST(RawTexture, AMissingContinuationFileStopsTheLoopAndRefuses)
{
    Bytes whole = rawFile(40, 10, 0, noise(40 * 10 * 4, 9));
    Bytes first(whole.begin(), whole.begin() + 500);
    Parts parts;
    // The first file holds 485 stream bytes and this one 100 more. File 3 has the rest, yet the
    // gap at 2 ends the search before it.
    parts.files[1] = Bytes(whole.begin() + 500, whole.begin() + 600);
    parts.files[3] = Bytes(whole.begin() + 600, whole.end());
    RawImage image;
    std::string why;
    EXPECT_EQ(RawTexture::REFUSED, readRaw(first, image, why, &parts));
    EXPECT_EQ((std::vector<int>{1, 2}), parts.asked);
    EXPECT_NE(std::string::npos, why.find("continuation file 2")) << why;
    EXPECT_TRUE(image.pixels.empty());

    // An empty continuation file counts as missing, so a huge declared size cannot loop forever.
    Parts empty;
    empty.files[1] = {};
    EXPECT_EQ(RawTexture::REFUSED, readRaw(first, image, why, &empty));
    EXPECT_EQ((std::vector<int>{1}), empty.asked);
}

TEST(RawTexture, PayloadThatDoesNotInflateToTheImageGivesTransparentPixels)
{
    Bytes pixels = noise(4 * 4 * 2, 5);
    // The image needs 4 × 4 × 2 = 32 bytes; these two streams inflate properly, but to 10 and 100.
    Bytes shortStream = zlibCompress(Bytes(pixels.begin(), pixels.begin() + 10));
    Bytes longStream = zlibCompress(Bytes(100, 0x55));
    Bytes garbage = noise(40, 2);
    Bytes good = zlibCompress(pixels);
    Bytes cut(good.begin(), good.begin() + good.size() / 2);
    struct Case {
        const char* name;
        Bytes stream;
    } cases[] = {
        {"stream shorter than the image", shortStream},
        {"stream longer than the image", longStream},
        {"not zlib", garbage},
        {"stream cut in half", cut},
    };
    for (const Case& c : cases) {
        // The header is truthful about the image size and the stream's length, so the failure can
        // come only from inflating.
        Bytes file = rawHeader(4, 4, 1, 32, uint32_t(c.stream.size()));
        file.insert(file.end(), c.stream.begin(), c.stream.end());
        RawImage image;
        std::string why;
        ASSERT_EQ(RawTexture::TRANSPARENT, readRaw(file, image, why)) << c.name;
        EXPECT_EQ(Bytes(32, 0), image.pixels) << c.name;
        EXPECT_EQ(PIXEL_FORMAT_RGB565, image.format) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;

        // Straight into the texture's buffer: what the stream wrote before it failed is cleared.
        PaddedRawImage padded;
        // Emptied so that the check below proves the padded read gave its own reason.
        why.clear();
        ASSERT_EQ(RawTexture::TRANSPARENT,
                  RawTexture::readPadded(file.data(), file.size(), nullptr, padded, why)) << c.name;
        ASSERT_TRUE(padded.pixels) << c.name;
        EXPECT_EQ(Bytes(32, 0), Bytes(padded.pixels.get(), padded.pixels.get() + 32)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

// The texture keeps even sides; the padded read must give the plain read's rows at that stride,
// zero beyond them, also when the stream's pieces end in the middle of a row.
TEST(RawTexture, PaddedReadHoldsThePlainRowsAndClearsThePadding)
{
    // SIZE_MAX keeps the whole stream in the first file. At 39 × 9 an image row is 156 bytes and
    // the texture's row 160.
    struct Case {
        int width, height, index, bytesPerPixel;
        size_t firstPart; // compressed bytes in the first file; the rest in two continuation files
    } cases[] = {
        {4, 4, 0, 4, SIZE_MAX}, {3, 2, 1, 2, SIZE_MAX}, {5, 3, 2, 2, SIZE_MAX},
        {1, 1, 4, 1, SIZE_MAX}, {39, 9, 0, 4, 333}, {40, 7, 3, 2, 101},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
        Bytes pixels = noise(size_t(c.width) * c.height * c.bytesPerPixel, c.width + c.index);
        Bytes whole = rawFile(c.width, c.height, c.index, pixels);
        Parts parts;
        Bytes first = whole;
        if (c.firstPart != SIZE_MAX) {
            // firstPart counts stream bytes, so the 15 header bytes come on top; the rest is
            // halved between files 1 and 2.
            first.assign(whole.begin(), whole.begin() + 15 + long(c.firstPart));
            const size_t rest = whole.size() - first.size();
            parts.files[1] = Bytes(whole.begin() + long(first.size()), whole.begin() + long(first.size() + rest / 2));
            parts.files[2] = Bytes(whole.begin() + long(first.size() + rest / 2), whole.end());
        }
        PaddedRawImage padded;
        std::string why;
        ASSERT_EQ(RawTexture::LOADED,
                  RawTexture::readPadded(first.data(), first.size(), parts.reader(), padded, why)) << name << ": " << why;
        EXPECT_EQ(c.width, padded.width);
        EXPECT_EQ(c.height, padded.height);
        const size_t row = size_t(c.width) * c.bytesPerPixel;
        // An odd side grows by one pixel: width 5 at 2 bytes gives rows of 10 bytes at a stride of
        // 12, and height 3 gives 4 rows.
        const size_t stride = size_t(c.width + (c.width & 1)) * c.bytesPerPixel;
        const size_t rows = size_t(c.height + (c.height & 1));
        for (size_t y = 0; y < rows; ++y) {
            const unsigned char* at = padded.pixels.get() + y * stride;
            if (y < size_t(c.height)) {
                EXPECT_EQ(Bytes(pixels.begin() + long(y * row), pixels.begin() + long((y + 1) * row)), Bytes(at, at + row))
                    << name << " row " << y;
                EXPECT_EQ(Bytes(stride - row, 0), Bytes(at + row, at + stride)) << name << " padding of row " << y;
            } else {
                EXPECT_EQ(Bytes(stride, 0), Bytes(at, at + stride)) << name << " padding row";
            }
        }
    }
}

TEST(RawTexture, RefusesLyingOrForeignHeaders)
{
    Bytes pixels(2 * 2 * 4, 7);
    Bytes good = rawFile(2, 2, 0, pixels);
    Bytes z = zlibCompress(pixels);
    // Puts a sound stream for 16 bytes behind the header, so a refusal must come from the header's
    // own values.
    auto withHeader = [&](Bytes header) {
        header.insert(header.end(), z.begin(), z.end());
        return header;
    };
    Bytes badMagic = good;
    badMagic[1] = 0x08;
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"truncated header", Bytes(good.begin(), good.begin() + 14)},
        {"no magic (data of no known kind)", badMagic},
        {"format index 5", withHeader(rawHeader(2, 2, 5, 16, uint32_t(z.size())))},
        {"format index 255", withHeader(rawHeader(2, 2, 255, 16, uint32_t(z.size())))},
        {"uncompressed size smaller than the image", withHeader(rawHeader(2, 2, 0, 15, uint32_t(z.size())))},
        {"uncompressed size larger than the image", withHeader(rawHeader(2, 2, 0, 0xffffffffu, uint32_t(z.size())))},
        {"zero width", withHeader(rawHeader(0, 2, 0, 0, uint32_t(z.size())))},
        {"huge dimensions", withHeader(rawHeader(65535, 65535, 0, 0xfffc0004u, uint32_t(z.size())))},
    };
    for (const Case& c : cases) {
        RawImage image;
        std::string why;
        EXPECT_EQ(RawTexture::REFUSED, readRaw(c.file, image, why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
        EXPECT_TRUE(image.pixels.empty()) << c.name;
    }
}

} // namespace
