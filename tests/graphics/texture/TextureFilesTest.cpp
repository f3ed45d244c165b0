// Texture files read through Texture2D: raw textures with continuation files, PNG into every
// packed format, JPEG with and without its companion alpha, PVR, and the failures of each.
#include <gtest/gtest.h>

#include <cstring>

#include "TextureFixtures.h"
#include "framework/ResourceLookup.h"
#include "framework/YString.h"
#include "graphics/Drawing.h"
#include "graphics/texture/FileTexture2D.h"
#include "graphics/texture/PixelPacking.h"
#include "graphics/texture/PngDecoder.h"
#include "graphics/texture/Texture2D.h"
#include "platform/host/BundleDir.h"
#include "platform/image/JpegDecoder.h"
#include "support/GlobalServices.h"
#include "support/TempDir.h"

using namespace texfix;

namespace {

// Writes image files into a temporary folder, loads them through Texture2D without GL and keeps
// the last load's stderr text in said. The expect helpers read said, so they belong right after
// the load they judge.
class TextureFiles : public ::testing::Test {
protected:
    // Returns the full path to load. Writing a name again replaces the file, which the reload
    // tests count on.
    std::string put(const std::string& name, const Bytes& bytes)
    {
        std::string path = dir.file(name);
        EXPECT_TRUE(testsupport::writeFile(path, stringOf(bytes)));
        return path;
    }

    // Loads without uploading (no GL here) and captures what was said on stderr.
    Texture2D* load(const std::string& path, Texture2DPixelFormat format = PIXEL_FORMAT_RGBA8888, int alphaMode = 0)
    {
        ImageInfo info{};
        // Mode 3 takes the alpha of a JPEG from its companion PNG; 0 loads the picture alone.
        info.imageKind = alphaMode;
        // A capture has to end before the next one starts, so it spans just this one load.
        testing::internal::CaptureStderr();
        Texture2D* t = Texture2D::alloc()->initWithPath(YString::createWithUtf8(path.c_str(), -1), false, &info, format);
        said = testing::internal::GetCapturedStderr();
        // TearDown releases it, so a test must not release what load returned.
        textures.push_back(t);
        return t;
    }

    // A failed load leaves an object that is still there but empty: no pixels, no size, no GL
    // name, and one line that names the file and the reason.
    void expectUnloaded(Texture2D* t, const std::string& fileName, const char* reasonPart)
    {
        EXPECT_EQ(nullptr, t->pixels) << fileName;
        EXPECT_EQ(0, t->width) << fileName;
        EXPECT_EQ(NO_TEXTURE_NAME, t->glName) << fileName;
        expectSaidOnce(fileName, reasonPart);
    }

    void expectSaidOnce(const std::string& fileName, const char* reasonPart)
    {
        // Counting line ends catches both a silent failure and one reported twice.
        EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << "expected one line on stderr, got: " << said;
        EXPECT_NE(std::string::npos, said.find(fileName)) << said;
        EXPECT_NE(std::string::npos, said.find(reasonPart)) << "expected \"" << reasonPart << "\" in: " << said;
    }

    // gtest runs this before the fixture's members are destroyed, so the textures go while the
    // folder still exists.
    void TearDown() override
    {
        for (Texture2D* t : textures)
            t->release();
    }

    testsupport::TempDir dir;
    std::string said;
    std::vector<Texture2D*> textures;
};

// The first n bytes of the texture's buffer, padding included; n must not exceed the buffer, and
// the texture must still hold its pixels.
Bytes bytesOfTexture(const Texture2D* t, size_t n)
{
    return Bytes(t->pixels, t->pixels + n);
}

TEST_F(TextureFiles, RawTextureInstallsItsPixelsUnchangedAndPadded)
{
    struct Case {
        int index;
        Texture2DPixelFormat format;
        int bpp;
    } cases[] = {{0, PIXEL_FORMAT_RGBA8888, 4}, {1, PIXEL_FORMAT_RGB565, 2}, {2, PIXEL_FORMAT_RGBA4444, 2},
                 {3, PIXEL_FORMAT_RGBA5551, 2}, {4, PIXEL_FORMAT_8BIT, 1}};
    for (const Case& c : cases) {
        // 3 × 3 is odd both ways, so the expected buffer has a zero column and a zero row. At 2
        // bytes per pixel the rows of 6 bytes go to offsets 0, 8 and 16.
        Bytes pixels = noise(3 * 3 * c.bpp, c.index + 20);
        std::string path = put("t" + std::to_string(c.index) + ".raw", rawFile(3, 3, c.index, pixels));
        Texture2D* t = load(path);
        ASSERT_NE(nullptr, t->pixels) << "index " << c.index << ": " << said;
        // The file's index decides the format; the RGBA8888 that load passes by default does not.
        EXPECT_EQ(c.format, t->pixelFormat);
        EXPECT_EQ(4, t->width);
        EXPECT_EQ(4, t->height);
        EXPECT_FLOAT_EQ(0.75f, t->maxS);
        Bytes expected(4 * 4 * c.bpp, 0);
        for (int y = 0; y < 3; ++y)
            std::memcpy(&expected[y * 4 * c.bpp], &pixels[y * 3 * c.bpp], 3 * c.bpp);
        EXPECT_EQ(expected, bytesOfTexture(t, expected.size())) << "index " << c.index;
        EXPECT_TRUE(said.empty()) << said;
    }
}

TEST_F(TextureFiles, RawTextureReadsItsContinuationFilesFromDisk)
{
    Bytes pixels = noise(20 * 20 * 2, 31);
    Bytes whole = rawFile(20, 20, 1, pixels);
    // Leaves out the 15-byte header; the stream must be long enough to fill three files.
    size_t streamSize = whole.size() - 15;
    ASSERT_GT(streamSize, 700u);
    // 300 stream bytes go here, 300 into tex.raw1 and the rest into tex.raw2. A continuation file
    // is named by the texture's path with its number appended, and carries no header.
    std::string path = put("tex.raw", Bytes(whole.begin(), whole.begin() + 15 + 300));
    put("tex.raw1", Bytes(whole.begin() + 315, whole.begin() + 615));
    put("tex.raw2", Bytes(whole.begin() + 615, whole.end()));
    Texture2D* t = load(path);
    ASSERT_NE(nullptr, t->pixels) << said;
    // 20 × 20 needs no padding, so the buffer equals the pixels.
    EXPECT_EQ(pixels, bytesOfTexture(t, pixels.size()));

    // Without the last file the texture stays unloaded.
    std::string lonely = put("lonely.raw", Bytes(whole.begin(), whole.begin() + 15 + 300));
    put("lonely.raw1", Bytes(whole.begin() + 315, whole.begin() + 615));
    expectUnloaded(load(lonely), "lonely.raw", "continuation file 2");
}

TEST_F(TextureFiles, RawPayloadThatDoesNotInflateGivesATransparentTexture)
{
    // The header fits the image (3 × 2 × 4 = 24 bytes) and the 30 bytes that follow, so only the
    // inflating fails. Unlike a refused file this gives a texture of zeros, padded to 4 × 2, but
    // it is still reported.
    Bytes file = rawHeader(3, 2, 0, 24, 30);
    Bytes junk = noise(30, 3);
    file.insert(file.end(), junk.begin(), junk.end());
    Texture2D* t = load(put("junk.raw", file));
    ASSERT_NE(nullptr, t->pixels);
    EXPECT_EQ(4, t->width);
    EXPECT_EQ(Bytes(4 * 2 * 4, 0), bytesOfTexture(t, 4 * 2 * 4));
    expectSaidOnce("junk.raw", "does not inflate");
}

TEST_F(TextureFiles, JpegCutShortStillShowsButSaysItIsDamaged)
{
    // Noise, so that the second half of the file holds the lower rows' data.
    Bytes whole = jpeg(32, 32, noise(32 * 32 * 3, 7));
    Bytes half(whole.begin(), whole.begin() + whole.size() / 2);
    // An opaque mask of the full size, so that in mode 3 the cut JPEG is the one thing to report.
    put("half_alpha.png", pngArgb(32, 32, std::vector<uint32_t>(32 * 32, 0xffffffff)));
    for (int alphaMode : {0, 3}) {
        SCOPED_TRACE("alpha mode " + std::to_string(alphaMode));
        Texture2D* t = load(put("half.jpeg", half), PIXEL_FORMAT_RGBA8888, alphaMode);
        ASSERT_NE(nullptr, t->pixels) << said;
        EXPECT_EQ(32, t->width);
        EXPECT_EQ(32, t->height);
        expectSaidOnce("half.jpeg", "JPEG is damaged");
        // The decoder's own message is passed on within that one line.
        EXPECT_NE(std::string::npos, said.find("end of JPEG")) << said;

        // The damage must not stick: a whole file loaded next says nothing.
        load(put("whole.jpeg", whole), PIXEL_FORMAT_RGBA8888, 0);
        EXPECT_EQ("", said);
    }
}

TEST_F(TextureFiles, PngIsPremultipliedAndPackedIntoTheRequestedFormat)
{
    const uint32_t pixel = 0x80ff8000; // A 128, R 255, G 128, B 0
    std::string path = put("one.png", pngArgb(1, 1, {pixel}));
    // Relies on the packed formats lying side by side in the enum, from RGBA8888 to RGBA5551.
    for (int format = PIXEL_FORMAT_RGBA8888; format <= PIXEL_FORMAT_RGBA5551; ++format) {
        Texture2D* t = load(path, Texture2DPixelFormat(format));
        ASSERT_NE(nullptr, t->pixels) << said;
        EXPECT_EQ(2, t->width);
        EXPECT_EQ(2, t->height);
        int bpp = bytesPerPixel(format);
        // A 1 × 1 image in a 2 × 2 buffer: the first pixel is written, the other three stay zero.
        Bytes expected(2 * 2 * bpp, 0);
        PixelPacking::packPixel(PixelPacking::premultiply(pixel), format, expected.data());
        EXPECT_EQ(expected, bytesOfTexture(t, expected.size())) << "format " << format;
    }
    Texture2D* t = load(path);
    // Red is 255 × 128 / 255 = 128 and green 128 × 128 / 255 = 64 without its fraction, stored in
    // the order R, G, B, A.
    EXPECT_EQ((Bytes{128, 64, 0, 128}), bytesOfTexture(t, 4));
}

TEST_F(TextureFiles, EveryPngKindPacksIntoEveryFormatAsItsPixelValuesDo)
{
    // 3×3, so both the padding column and row are written; alphas 0, partial and full.
    const Bytes alphas = {0, 1, 64, 128, 192, 193, 254, 255, 200};
    std::vector<Bytes> rgb(3), rgba(3), greyAlpha(3), palette8(3), palette2(3);
    for (int y = 0; y < 3; ++y) {
        // Two bits per index from the top: row 0 is 0x1b with indices 0, 1, 2; row 1 is 0x5b with
        // 1, 1, 2; row 2 is 0x9b with 2, 1, 2. The lowest two bits belong to a fourth pixel that
        // the image does not have.
        palette2[y] = {uint8_t(0x1b ^ (y << 6))}; // indices 0, 1, 2, 3 then varied
        for (int x = 0; x < 3; ++x) {
            const int i = y * 3 + x;
            // No value leaves 0 to 255 for i up to 8: red falls to 95, green rises to 248 and blue
            // to 229.
            const uint8_t r = uint8_t(255 - 20 * i), g = uint8_t(31 * i), b = uint8_t(77 + 19 * i), a = alphas[i];
            rgb[y].insert(rgb[y].end(), {r, g, b});
            rgba[y].insert(rgba[y].end(), {r, g, b, a});
            greyAlpha[y].insert(greyAlpha[y].end(), {g, a});
            // Cycles through all five palette entries, so translucent and opaque ones both occur.
            palette8[y].push_back(uint8_t(i % 5));
        }
    }
    const Bytes plte = {255, 0, 0, 10, 200, 30, 250, 250, 250, 0, 0, 0, 90, 160, 220};
    const Bytes trns = {0, 128, 193}; // shorter than the palette: the last two are opaque

    struct Kind {
        const char* name;
        Bytes file;
    } kinds[] = {
        {"rgb.png", png({ihdr(3, 3, 8, 2), pngChunk("IDAT", idatPayload(rgb))})},
        {"rgba.png", png({ihdr(3, 3, 8, 6), pngChunk("IDAT", idatPayload(rgba))})},
        {"grey_alpha.png", png({ihdr(3, 3, 8, 4), pngChunk("IDAT", idatPayload(greyAlpha))})},
        {"palette8.png",
         png({ihdr(3, 3, 8, 3), pngChunk("PLTE", plte), pngChunk("tRNS", trns), pngChunk("IDAT", idatPayload(palette8))})},
        {"palette2.png",
         png({ihdr(3, 3, 2, 3), pngChunk("PLTE", plte), pngChunk("tRNS", trns), pngChunk("IDAT", idatPayload(palette2))})},
    };
    // Two ways must meet: decoding to 32-bit pixels and then converting them gives the expected
    // bytes, and loading through Texture2D in the wanted format must give the same ones.
    for (const Kind& k : kinds) {
        PngDecoder decoder;
        std::unique_ptr<PngImage> image = decoder.DecodeImage(k.file.data(), k.file.size());
        ASSERT_TRUE(image) << k.name << ": " << decoder.error();
        const std::string path = put(k.name, k.file);
        for (int format = PIXEL_FORMAT_RGBA8888; format <= PIXEL_FORMAT_RGBA5551; ++format) {
            SCOPED_TRACE(std::string(k.name) + " format " + std::to_string(format));
            Texture2D* t = load(path, Texture2DPixelFormat(format));
            ASSERT_NE(nullptr, t->pixels) << said;
            EXPECT_EQ("", said);
            EXPECT_EQ(4, t->width);
            EXPECT_EQ(4, t->height);
            const size_t size = size_t(4 * 4 * bytesPerPixel(format));
            std::unique_ptr<unsigned char[]> expected = PixelPacking::convert(image->pixels.data(), 3, 3, format);
            EXPECT_EQ(Bytes(expected.get(), expected.get() + size), bytesOfTexture(t, size));
        }
        // A format with no packing still reads the picture, and keeps no pixels.
        Texture2D* t = load(path, PIXEL_FORMAT_8BIT);
        EXPECT_EQ(nullptr, t->pixels) << k.name;
        EXPECT_EQ(4, t->width) << k.name;
        EXPECT_EQ("", said) << k.name;
    }

    // A palette index past the palette refuses the picture in every format.
    const std::string outside = put("outside.png", png({ihdr(3, 1, 8, 3), pngChunk("PLTE", {1, 2, 3}),
                                                        pngChunk("IDAT", idatPayload({{0, 0, 4}}))}));
    // The palette has one entry, so index 4 is outside. The range also takes in PIXEL_FORMAT_8BIT:
    // the picture is checked even where no pixels are kept.
    for (int format = PIXEL_FORMAT_RGBA8888; format <= PIXEL_FORMAT_8BIT; ++format)
        expectUnloaded(load(outside, Texture2DPixelFormat(format)), "outside.png", "PNG refused: palette index");
}

TEST_F(TextureFiles, RgbaPngUnfiltersIntoItsOwnTextureBufferForEveryFilterAndSize)
{
    // The rows are unfiltered inside the buffer the texture keeps: every filter reads the row above,
    // at even and odd sizes (the odd width's texture rows outgrow the file's rows).
    for (int w : {7, 8})
        for (int h : {5, 6})
            for (int filter = 0; filter <= 4; ++filter) {
                SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " filter " + std::to_string(filter));
                // A PNG whose rows use the given filter; 0 to 4 is the full set the format
                // defines.
                Bytes file = libpngRgba(w, h, noise(size_t(w * h * 4), uint32_t(w * 10 + filter)), filter);
                PngDecoder decoder;
                std::unique_ptr<PngImage> image = decoder.DecodeImage(file.data(), file.size());
                ASSERT_TRUE(image) << decoder.error();
                Texture2D* t = load(put("noise.png", file));
                ASSERT_NE(nullptr, t->pixels) << said;
                // At 7 × 5 that is 8 × 6 × 4 = 192 bytes, against 7 × 5 × 4 = 140 of image.
                const size_t size = size_t(roundUpToEven(w) * roundUpToEven(h) * 4);
                std::unique_ptr<unsigned char[]> expected =
                    PixelPacking::convert(image->pixels.data(), w, h, PIXEL_FORMAT_RGBA8888);
                EXPECT_EQ(Bytes(expected.get(), expected.get() + size), bytesOfTexture(t, size));
            }

    // Its refusals are the decoder's.
    Bytes badFilter = png({ihdr(1, 2, 8, 6), pngChunk("IDAT", zlibCompress({0, 1, 2, 3, 4, 9, 5, 6, 7, 8}))});
    // The header promises two rows of 8 colour bytes, the data holds one.
    Bytes shortData = png({ihdr(2, 2, 8, 6), pngChunk("IDAT", idatPayload({{1, 2, 3, 4, 5, 6, 7, 8}}))});
    expectUnloaded(load(put("filter.png", badFilter)), "filter.png", "PNG refused: unknown row filter");
    expectUnloaded(load(put("short.png", shortData)), "short.png",
                   "PNG refused: image data does not inflate to the image size");
}

TEST_F(TextureFiles, FiveByThreeImageBecomesSixByFour)
{
    Texture2D* t = load(put("five.png", pngArgb(5, 3, std::vector<uint32_t>(15, 0xffffffff))));
    EXPECT_EQ(6, t->width);
    EXPECT_EQ(4, t->height);
    // maxS and maxT say how much of the padded buffer the image fills, while the real size below
    // stays unpadded.
    EXPECT_FLOAT_EQ(5.0f / 6, t->maxS);
    EXPECT_FLOAT_EQ(3.0f / 4, t->maxT);
    EXPECT_FLOAT_EQ(5.0f, t->realWidth);
    EXPECT_FLOAT_EQ(3.0f, t->realHeight);
    // Byte 3 of a pixel is its alpha: 255 inside the image, 0 in the added column and row.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(x < 5 && y < 3 ? 255 : 0, t->pixels[(y * 6 + x) * 4 + 3]) << "pixel (" << x << ", " << y << ")";
}

TEST_F(TextureFiles, JpegLoadsAsRgba8888WhateverFormatWasAsked)
{
    Bytes rgb;
    for (int i = 0; i < 3 * 2; ++i)
        rgb.insert(rgb.end(), {uint8_t(40 * i), 100, 200});
    Bytes file = jpeg(3, 2, rgb);
    // JPEG is lossy, so the expected colours come from the decoder and not from rgb.
    JpegDecoder::Image decoded;
    std::string why;
    ASSERT_TRUE(JpegDecoder::decode(file.data(), file.size(), 64, decoded, why));

    Texture2D* t = load(put("photo.jpeg", file), PIXEL_FORMAT_RGB565);
    ASSERT_NE(nullptr, t->pixels) << said;
    EXPECT_EQ(PIXEL_FORMAT_RGBA8888, t->pixelFormat);
    EXPECT_EQ(4, t->width);
    // Decoded rows are 3 × 4 = 12 bytes, the texture's 16; the four padding bytes are left out of
    // the comparison.
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(Bytes(decoded.rgba.begin() + y * 12, decoded.rgba.begin() + y * 12 + 12),
                  Bytes(t->pixels + y * 16, t->pixels + y * 16 + 12))
            << "row " << y;
}

TEST_F(TextureFiles, JpegTakesItsAlphaFromTheCompanionsBlueByte)
{
    Bytes rgb;
    for (int i = 0; i < 3; ++i)
        rgb.insert(rgb.end(), {200, 120, 60});
    Bytes file = jpeg(3, 1, rgb);
    JpegDecoder::Image decoded;
    std::string why;
    ASSERT_TRUE(JpegDecoder::decode(file.data(), file.size(), 64, decoded, why));

    std::string path = put("sky.jpeg", file);
    // Opaque grey 128: alpha 128, colour left as it is. Value 0x64 (only blue): alpha 100 and the
    // colour scaled. Opaque black with blue 0: alpha 0, colour left as it is.
    put("sky_alpha.png", pngArgb(3, 1, {0xff808080, 0x00000064, 0xff000000}));
    Texture2D* t = load(path, PIXEL_FORMAT_RGBA8888, 3);
    ASSERT_NE(nullptr, t->pixels) << said;
    EXPECT_EQ(PIXEL_FORMAT_RGBA8888, t->pixelFormat);
    const unsigned char* jp = decoded.rgba.data();
    // The scaled colour drops its fraction; a decoded red of 200 would become 200 × 100 / 255 =
    // 78. The two opaque mask pixels show that scaling hangs on the mask's own alpha and not on
    // the alpha taken from blue.
    Bytes expected = {
        jp[0], jp[1], jp[2], 128,
        uint8_t(jp[4] * 100 / 255), uint8_t(jp[5] * 100 / 255), uint8_t(jp[6] * 100 / 255), 100,
        jp[8], jp[9], jp[10], 0,
    };
    EXPECT_EQ(expected, bytesOfTexture(t, 12));
}

TEST_F(TextureFiles, JpegMaskAsRgbOrGreyPaletteGivesTheSameTexture)
{
    // 3×2: the texture is 4×2, its fourth column transparent black.
    Bytes rgb;
    for (int i = 0; i < 3 * 2; ++i)
        rgb.insert(rgb.end(), {uint8_t(30 * i), 90, 210});
    Bytes file = jpeg(3, 2, rgb);
    JpegDecoder::Image decoded;
    std::string why;
    ASSERT_TRUE(JpegDecoder::decode(file.data(), file.size(), 64, decoded, why));
    const uint8_t alpha[6] = {0, 1, 128, 254, 255, 77};
    Bytes expected;
    // Both masks are opaque, so the colours are expected unscaled, even where the alpha is 0; each
    // row ends in one padding pixel.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const unsigned char* p = decoded.rgba.data() + (y * 3 + x) * 4;
            expected.insert(expected.end(), {p[0], p[1], p[2], alpha[y * 3 + x]});
        }
        expected.insert(expected.end(), {0, 0, 0, 0});
    }

    Bytes greyRows[2], rgbRows[2];
    Bytes greyPalette;
    // Entry v is the grey v, so an index read through the palette gives the same blue as the RGB
    // mask's byte.
    for (int v = 0; v < 256; ++v)
        greyPalette.insert(greyPalette.end(), {uint8_t(v), uint8_t(v), uint8_t(v)});
    for (int i = 0; i < 6; ++i) {
        greyRows[i / 3].push_back(alpha[i]);
        rgbRows[i / 3].insert(rgbRows[i / 3].end(), {alpha[i], alpha[i], alpha[i]});
    }
    struct Case {
        const char* name;
        Bytes mask;
    } cases[] = {
        {"rgb", png({ihdr(3, 2, 8, 2), pngChunk("IDAT", idatPayload({rgbRows[0], rgbRows[1]}))})},
        {"palette", png({ihdr(3, 2, 8, 3), pngChunk("PLTE", greyPalette),
                         pngChunk("IDAT", idatPayload({greyRows[0], greyRows[1]}))})},
    };
    for (const Case& c : cases) {
        const std::string path = put(std::string(c.name) + ".jpeg", file);
        put(std::string(c.name) + "_alpha.png", c.mask);
        Texture2D* t = load(path, PIXEL_FORMAT_RGBA8888, 3);
        ASSERT_NE(nullptr, t->pixels) << c.name << ": " << said;
        EXPECT_EQ(4, t->width) << c.name;
        EXPECT_EQ(2, t->height) << c.name;
        EXPECT_EQ(expected, bytesOfTexture(t, expected.size())) << c.name;
    }
}

TEST_F(TextureFiles, CompanionAlphaPathReplacesTheFileNamesDotJpegAndAllAfterIt)
{
    // The search covers just the file name after the last slash and minds upper and lower case. So
    // the folder x.jpeg_y is left alone, x.jpeg.old loses .jpeg.old, and a name without .jpeg
    // gives an empty path.
    struct Case {
        const char* path;
        const char* alpha;
    } cases[] = {
        {"a/b.jpeg", "a/b_alpha.png"},
        {"pics/sky.jpeg", "pics/sky_alpha.png"},
        {"x.jpeg.old", "x_alpha.png"},
        {"/some/x.jpeg_y/data/bgr02_640_960.jpeg", "/some/x.jpeg_y/data/bgr02_640_960_alpha.png"},
        {"photos.jpeg/sky.jpeg", "photos.jpeg/sky_alpha.png"},
        {"photos.jpeg/sky.jpg", ""},
        {"photos.jpeg/", ""},
        {"a/b.jpg", ""},
        {"b.JPEG", ""},
        {"jpeg", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.alpha, Texture2D::alphaPathFor(c.path)) << c.path;
}

TEST_F(TextureFiles, BadInputLeavesTheTextureUnloadedAndSaysWhyOnce)
{
    // One good 4 × 2 JPEG under several names, so that the mask, or the lack of one, is what
    // fails.
    Bytes j = jpeg(4, 2, Bytes(4 * 2 * 3, 90));
    put("small.jpeg", j);
    put("small_alpha.png", pngArgb(2, 2, std::vector<uint32_t>(4, 0xffffffff)));
    put("big.jpeg", j);
    put("big_alpha.png", pngArgb(5, 2, std::vector<uint32_t>(10, 0xffffffff)));
    put("lonely.jpeg", j);
    put("broken.jpeg", j);
    Bytes brokenMask = pngArgb(4, 2, std::vector<uint32_t>(8, 0xffffffff));
    brokenMask[1] = 'Q';
    put("broken_alpha.png", brokenMask);
    put("outside.jpeg", j);
    // The palette has one entry, but the second row uses index 7.
    put("outside_alpha.png", png({ihdr(4, 2, 8, 3), pngChunk("PLTE", {1, 2, 3}),
                                  pngChunk("IDAT", idatPayload({{0, 0, 0, 0}, {0, 7, 0, 0}}))}));
    // Without .jpeg in the name no mask path can be derived.
    put("photo.jpg", j);

    Bytes raw = rawFile(2, 2, 0, Bytes(16, 1));
    Bytes badIndex = raw;
    // Byte 6 is the format index; 0 to 4 are the ones that load.
    badIndex[6] = 9;
    Bytes shortHeader(raw.begin(), raw.begin() + 9);
    // Claims 4096 bytes for an image that takes 2 × 2 × 4 = 16. The ten bytes added next match the
    // compressed size, which leaves the false claim as the fault.
    Bytes lyingSize = rawHeader(2, 2, 0, 4096, 10);
    lyingSize.resize(lyingSize.size() + 10, 0);
    Bytes pngPastEnd = pngArgb(2, 2, std::vector<uint32_t>(4, 1));
    // The closing IEND chunk is 12 bytes, so taking 20 also cuts into the chunk before it.
    pngPastEnd.resize(pngPastEnd.size() - 20);
    Bytes paletteOut = png({ihdr(2, 1, 8, 3), pngChunk("PLTE", {1, 2, 3}), pngChunk("IDAT", idatPayload({{0, 7}}))});
    // 70000 × 70000 × 4 is 19.6 billion bytes, more than 32 bits can count; the reason given must
    // be the size and not the short data.
    Bytes hugePng = png({ihdr(70000, 70000, 8, 6), pngChunk("IDAT", idatPayload({{1, 2, 3, 4}}))});
    Bytes unknown = bytesOf("plain text, no image at all");

    // The first two PVR files carry the right amount of data, 16 × 16 / 4 = 64 and 16 × 16 / 2 =
    // 128 bytes, and are still turned down as PVRTC; the third is one byte short and fails for its
    // data range instead.
    struct Case {
        const char* name;
        Bytes file;
        int alphaMode;
        const char* reason;
    } cases[] = {
        {"short.raw", shortHeader, 0, "shorter than its header"},
        {"index.raw", badIndex, 0, "format index 9"},
        {"size.raw", lyingSize, 0, "uncompressed size"},
        {"unknown.bin", unknown, 0, "magic"},
        {"cut.png", pngPastEnd, 0, "past the end"},
        {"palette.png", paletteOut, 0, "palette index"},
        {"huge.png", hugePng, 0, "too large"},
        {"empty.png", {}, 0, "missing or empty"},
        {"pvr2.pvr", pvrFile(16, 16, 2, 52, 64), 0, "PVRTC"},
        {"pvr4.pvr", pvrFile(16, 16, 4, 52, 128), 0, "PVRTC"},
        {"outside.pvr", pvrFile(16, 16, 4, 52, 127), 0, "outside the file"},
    };
    for (const Case& c : cases)
        expectUnloaded(load(put(c.name, c.file)), c.name, c.reason);

    // Loaded in mode 3: a mask must exist, decode and have exactly the JPEG's size, neither
    // smaller nor larger. On failure the colour picture is not kept either.
    struct JpegCase {
        const char* name;
        const char* reason;
    } jpegCases[] = {
        {"small.jpeg", "is 2x2, the JPEG 4x2"},
        {"big.jpeg", "is 5x2, the JPEG 4x2"},
        {"lonely.jpeg", "missing"},
        {"broken.jpeg", "refused: not a PNG signature"},
        {"outside.jpeg", "refused: palette index out of range"},
        {"photo.jpg", "no companion alpha path"},
    };
    for (const JpegCase& c : jpegCases)
        expectUnloaded(load(dir.file(c.name), PIXEL_FORMAT_RGBA8888, 3), c.name, c.reason);

    // A path that was not written, which gives the same reason as an empty file.
    expectUnloaded(load(dir.file("nothing-here.png")), "nothing-here.png", "missing or empty");
}

TEST_F(TextureFiles, FileTextureReloadsFromItsPathAndEntersTheList)
{
    std::string path = put("banner.png", pngArgb(2, 2, std::vector<uint32_t>(4, 0xff102030)));
    FileTexture2D* t = FileTexture2D::alloc();
    t->initWithPath(YString::createWithUtf8(path.c_str(), -1), false, nullptr, PIXEL_FORMAT_RGBA8888);
    ASSERT_NE(nullptr, t->pixels);
    {
        // The lock is held in its own block and let go before the rebind. Unlike the plain
        // texture's initWithPath, this class's also lists the texture.
        utility::lock_guard<utility::mutex> lock(Texture2D::liveTexturesLock());
        EXPECT_EQ(t, Texture2D::tail);
    }
    // A rebind while there is no GL name reads the file again.
    put("banner.png", pngArgb(2, 2, std::vector<uint32_t>(4, 0xff405060)));
    // The new colour shows that the pixels come from the file as it is now and not from the first
    // load.
    t->rebind();
    EXPECT_EQ((Bytes{0x40, 0x50, 0x60, 0xff}), Bytes(t->pixels, t->pixels + 4));

    Bytes bytes = pngArgb(1, 1, {0xff010203});
    // The pixels come from the bytes, while the path is kept on the texture; the file at that path
    // holds another picture.
    FileTexture2D* fromBytes = FileTexture2D::alloc()->initWithBytesAndPath(
        reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), YString::createWithUtf8(path.c_str(), -1), false);
    EXPECT_EQ((Bytes{1, 2, 3, 0xff}), Bytes(fromBytes->pixels, fromBytes->pixels + 4));
    EXPECT_EQ(path, fromBytes->path->asUtf8());
    fromBytes->release();
    t->release();
}

// The catalogue names a texture's file relative to the bundle folder.
class CatalogueOfOne : public ResourceLookup {
public:
    Y_OBJECT_ALLOC(CatalogueOfOne)
    ResEntry getResourceEntry(int id) override
    {
        // Id 12 alone has a file; any other id gets a null file and -1 in the second field.
        return ResEntry{id == 12 ? file : nullptr, id == 12 ? 0 : -1, 2, nullptr};
    }
    YString* file;
};

TEST_F(TextureFiles, ACatalogueTextureRebindsFromItsFileInTheBundle)
{
    put("flag_640_960.png", pngArgb(2, 2, std::vector<uint32_t>(4, 0xff405060)));
    testsupport::GlobalServices services;
    // Installs the catalogue as the resource manager, where rebind looks up the texture's id.
    CatalogueOfOne* catalogue = services.setResourceMgr(CatalogueOfOne::alloc());
    catalogue->file = YString::createWithAscii("flag_640_960.png", -1);
    // This setting outlives the test, so it is put back to empty at the end; the temporary folder
    // is gone by then for later tests.
    platform::setBundleDir(dir.path());

    Texture2D* t = Texture2D::alloc()->initWithData(nullptr, PIXEL_FORMAT_RGBA8888, 2, 2, false);
    textures.push_back(t);
    // The texture was given no path of its own; the id leads to the file name, and the bundle
    // folder completes it.
    t->resourceId = 12;
    t->rebind();
    ASSERT_NE(nullptr, t->pixels);
    EXPECT_EQ((Bytes{0x40, 0x50, 0x60, 0xff}), Bytes(t->pixels, t->pixels + 4));

    // An id the catalogue has no file for reads nothing.
    Texture2D* stray = Texture2D::alloc()->initWithData(nullptr, PIXEL_FORMAT_RGBA8888, 2, 2, false);
    textures.push_back(stray);
    stray->resourceId = 13;
    testing::internal::CaptureStderr();
    stray->rebind();
    said = testing::internal::GetCapturedStderr();
    // No file name means nothing to read, so the texture ends without pixels and the line on
    // stderr has (none) where the name would be.
    EXPECT_EQ(nullptr, stray->pixels);
    expectSaidOnce("(none)", "no file path");

    platform::setBundleDir("");
}

} // namespace
