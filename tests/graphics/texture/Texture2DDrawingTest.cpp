// Textures on a headless GL canvas: where a quad lands, when the upload happens and on which thread
// a GL name is deleted.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TextureFixtures.h"
#include "framework/ProblemReport.h"
#include "framework/ResEntry.h"
#include "framework/YString.h"
#include "graphics/Drawing.h"
#include "graphics/YGLBatch.h"
#include "graphics/texture/GeneratedTexture2d.h"
#include "graphics/texture/Texture2D.h"
#include "support/HeadlessGL.h"

using namespace texfix;
using testsupport::Pixel;

namespace {

// Written as 0xAARRGGBB, the order pngArgb takes; the Pixel constants below hold the same colours
// as R, G, B, A.
const uint32_t RED = 0xffff0000, GREEN = 0xff00ff00, BLUE = 0xff0000ff, WHITE = 0xffffffff;

// Decodes the PNG from memory; upload decides whether the GL name is made here or left to the
// first draw. The caller must release the texture.
Texture2D* textureFromPng(const Bytes& png, bool upload)
{
    return Texture2D::alloc()->initWithBytes(reinterpret_cast<const char*>(png.data()), int(png.size()), upload,
                                             PIXEL_FORMAT_RGBA8888);
}

bool samePixel(const Pixel& a, const Pixel& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Gives each test its own canvas, cleared to the opaque black that BG stands for. Textures are
// released while the canvas still exists, since deleting a GL name needs its context.
class TextureOnCanvas : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 1280×2272 pixels: two pixels per logical unit and a margin of 88 units above and below.
        canvas = std::make_unique<testsupport::HeadlessCanvas>(1280, 2272);
        ASSERT_TRUE(*canvas) << "no headless GL canvas";
        canvas->clear(0, 0, 0, 1);
    }

    // Physical pixels, with y counted down from the top edge.
    struct Probe {
        int x, y;
        Pixel expected;
    };
    // Compares without tolerance, which works because the textures probed are drawn with nearest
    // filtering.
    void expectPixels(const std::vector<Probe>& probes)
    {
        for (const Probe& p : probes) {
            Pixel got = canvas->pixel(p.x, p.y);
            EXPECT_TRUE(samePixel(p.expected, got)) << "pixel (" << p.x << ", " << p.y << "): expected "
                                                    << testsupport::describe(p.expected) << ", got "
                                                    << testsupport::describe(got);
        }
    }

    std::unique_ptr<testsupport::HeadlessCanvas> canvas;
};

const Pixel R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, W{255, 255, 255, 255}, BG{0, 0, 0, 255};

TEST_F(TextureOnCanvas, QuadOfATwoByTwoTextureLandsOnTheExpectedPhysicalPixels)
{
    // A texture takes the filter defaults when it is created, so nearest filtering is set just
    // before and linear put back right after. With linear filtering the texel borders would blend.
    Texture2D::setAliasTexParameters();
    Texture2D* t = textureFromPng(pngArgb(2, 2, {RED, GREEN, BLUE, WHITE}), true);
    Texture2D::setAntiAliasTexParameters();
    // The logical size is the image size divided by the scale: 2 × 64 = 128.
    t->setScale(1.0f / 64, 1.0f / 64); // 128 logical units wide and tall
    ASSERT_EQ(128.0f, t->realWidth);

    // Each texel covers 128 × 128 pixels, so the colours change between 327 and 328 across and
    // between 703 and 704 down; the last four probes lie one pixel outside the quad.
    t->drawAtPoint(vect(100, 200), false);
    // Logical x 100..228 → pixels 200..455; y 200..328 (+88 margin) → pixels 576..831.
    expectPixels({
        {200, 576, R}, {327, 703, R}, {328, 576, G}, {455, 703, G},
        {200, 704, B}, {327, 831, B}, {328, 704, W}, {455, 831, W},
        {199, 576, BG}, {456, 576, BG}, {200, 575, BG}, {200, 832, BG},
    });
    t->release();
}

TEST_F(TextureOnCanvas, InvertedDrawMirrorsAboutTheLineYZero)
{
    Texture2D::setAliasTexParameters();
    Texture2D* t = textureFromPng(pngArgb(2, 2, {RED, GREEN, BLUE, WHITE}), false);
    Texture2D::setAntiAliasTexParameters();
    t->setScale(1.0f / 64, 1.0f / 64);
    YGLBatch::pushMatrix();
    // The mirrored quad spans y -128 to 0, partly off the canvas; shifting it by 500 brings all of
    // it into view.
    YGLBatch::applyTranslate(0, 500);
    t->drawAtPointInvertedByY(vect(100, 0), false);
    YGLBatch::popMatrix();
    // Logical y 372..500 → pixels 920..1175, the image's top row at the bottom.
    expectPixels({
        {200, 1175, R}, {455, 1175, G}, {200, 920, B}, {455, 920, W}, {200, 919, BG}, {200, 1176, BG},
    });
    t->release();
}

TEST_F(TextureOnCanvas, DecodedTextureIsUploadedByItsFirstDraw)
{
    // The worker just decodes; the draw below, on the test's own thread, does the upload. The join
    // makes the pointer written by the worker readable here.
    for (bool onWorker : {false, true}) {
        Texture2D* t = nullptr;
        Bytes png = pngArgb(3, 1, {RED, GREEN, BLUE});
        if (onWorker)
            std::thread([&] { t = textureFromPng(png, false); }).join();
        else
            t = textureFromPng(png, false);
        ASSERT_EQ(NO_TEXTURE_NAME, t->glName) << "worker " << onWorker;
        ASSERT_NE(nullptr, t->pixels);
        EXPECT_EQ(4, t->width);
        EXPECT_EQ(2, t->height);

        t->drawAtPoint(vect(0, 0), false);
        EXPECT_NE(NO_TEXTURE_NAME, t->glName);
        EXPECT_TRUE(glIsTexture(t->glName)) << "worker " << onWorker;
        EXPECT_EQ(nullptr, t->pixels) << "the upload frees the pixels";
        t->release();
    }
}

// A texture whose pixels were dropped after its load decodes its file again at its first draw,
// and draws what was loaded; a file that no longer gives that picture draws transparent.
TEST_F(TextureOnCanvas, TextureDecodedAgainAtItsFirstDrawShowsWhatWasLoaded)
{
    // The process id keeps test processes running side by side off each other's file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("wumpet-firstdraw-" + std::to_string(::getpid()) + ".png")).string();
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // texture reads it.
    auto write = [&path](const Bytes& bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    enum Change { NONE, RESIZED, RECOLOURED_SAME_SIZE, REMOVED };
    // shown says whether the first draw gives a picture, problems how many reports it makes.
    struct Case {
        Change change;
        bool shown;
        int problems;
    };
    for (const Case c : {Case{NONE, true, 0}, Case{RESIZED, false, 1}, Case{RECOLOURED_SAME_SIZE, true, 0},
                         Case{REMOVED, false, 1}}) {
        SCOPED_TRACE(int(c.change));
        canvas->clear(0, 0, 0, 1);
        write(pngArgb(2, 2, {RED, GREEN, BLUE, WHITE}));
        ImageInfo info{};
        Texture2D::setAliasTexParameters();
        Texture2D* t = Texture2D::alloc()->initWithPath(YString::createFromStdString(path), false, &info,
                                                        PIXEL_FORMAT_RGBA8888);
        Texture2D::setAntiAliasTexParameters();
        t->setScale(1.0f / 64, 1.0f / 64);
        // The pixels go but the size stays. The picture decoded again has to match that size, so
        // the 4 × 4 file fails while another 2 × 2 picture passes.
        t->dropPixelsUntilFirstDraw(path);
        EXPECT_EQ(nullptr, t->pixels);
        EXPECT_EQ(2, t->width);
        if (c.change == RESIZED)
            write(pngArgb(4, 4, std::vector<uint32_t>(16, RED)));
        else if (c.change == RECOLOURED_SAME_SIZE) // the file is what the first draw shows
            write(pngArgb(2, 2, {GREEN, GREEN, GREEN, GREEN}));
        else if (c.change == REMOVED)
            std::filesystem::remove(path);
        // Set up after the load so that only the draw's reports are counted.
        ProblemCollector problems;
        t->drawAtPoint(vect(100, 200), false);
        // Sends out the queued quad before the results are checked.
        flushQuadBatch();
        EXPECT_EQ(c.problems, problems.count());
        // Holds for the failed cases too: a transparent texture is uploaded in place of the
        // picture, and the size and layout stay as loaded.
        EXPECT_NE(NO_TEXTURE_NAME, t->glName);
        EXPECT_EQ(nullptr, t->pixels);
        EXPECT_EQ(2, t->width);
        EXPECT_FLOAT_EQ(128.0f, t->realWidth);
        // Without blending the quad writes its texels as they are: transparent black.
        const Pixel none{0, 0, 0, 0};
        const Pixel topLeft = !c.shown ? none : c.change == RECOLOURED_SAME_SIZE ? G : R;
        const Pixel bottomRight = !c.shown ? none : c.change == RECOLOURED_SAME_SIZE ? G : W;
        expectPixels({{200, 576, topLeft}, {455, 831, bottomRight}});
        t->release();
    }
    std::filesystem::remove(path);
}

TEST_F(TextureOnCanvas, GLNameReleasedOnAnotherThreadIsDeletedOnTheThreadThatMadeIt)
{
    Texture2D* t = textureFromPng(pngArgb(2, 2, {RED, GREEN, BLUE, WHITE}), true);
    GLuint name = t->glName;
    ASSERT_TRUE(glIsTexture(name));
    // t is dangling after this; only the saved name may be used.
    std::thread([t] { t->release(); }).join();
    EXPECT_TRUE(glIsTexture(name)) << "the worker must not touch GL";

    // The next upload on this thread deletes it.
    Texture2D* other = textureFromPng(pngArgb(2, 2, {RED, GREEN, BLUE, WHITE}), true);
    EXPECT_FALSE(glIsTexture(name));
    other->release();

    // Released here, a name goes at once.
    Texture2D* here = textureFromPng(pngArgb(2, 2, {RED, GREEN, BLUE, WHITE}), true);
    name = here->glName;
    here->release();
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(TextureOnCanvas, BindingATextureThatHasAGLNameChangesNothing)
{
    Texture2D* t = textureFromPng(pngArgb(2, 2, {RED, GREEN, BLUE, WHITE}), true);
    GLuint name = t->glName;
    Bytes bigger = pngArgb(4, 4, std::vector<uint32_t>(16, RED));
    // The texture already has a name, so the 4 × 4 image is not taken over and no pixels are kept.
    t->bindWithBytes(reinterpret_cast<const char*>(bigger.data()), int(bigger.size()), true);
    EXPECT_EQ(name, t->glName);
    EXPECT_EQ(2, t->width);
    EXPECT_EQ(nullptr, t->pixels);
    t->release();
}

TEST_F(TextureOnCanvas, TextureWithoutAnImageDrawsNothing)
{
    Bytes junk = noise(64, 4);
    Texture2D* t = Texture2D::alloc()->initWithBytes(reinterpret_cast<const char*>(junk.data()), int(junk.size()),
                                                     false, PIXEL_FORMAT_RGBA8888);
    // Gives drawQuadAtPoint a valid index, so that it has to stop because the image is missing.
    t->setQuadsCapacity(1);
    Rectangle r{0, 0, 100, 100};
    t->setQuadAt(&r, 0);
    t->drawQuadAtPoint(0, vect(0, 0), false);
    t->drawAtPoint(vect(0, 0), false);
    EXPECT_EQ(NO_TEXTURE_NAME, t->glName) << "it stays prepared, so a later rebind can still load it";
    // Pixel (10, 200) is logical (5, 12), inside the 100 × 100 quad.
    expectPixels({{10, 200, BG}});
    t->release();
}

// Fills each pixel with its own coordinates, in RGB 565 so that an odd width packs its rows.
class CoordinateTexture : public GeneratedTexture2d {
public:
    Y_OBJECT_ALLOC(CoordinateTexture)
    void generate(int w, int h, Texture2DPixelFormat format, unsigned char* buffer) override
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The largest values fit their fields: red 4 × 6 = 24 of 31, green 2 × 20 = 40 of
                // 63. Texel (1, 1) is 6 << 11 | 20 << 5 = 12928.
                uint16_t v = uint16_t((x * 6) << 11 | (y * 20) << 5);
                std::memcpy(buffer + 2 * (y * w + x), &v, 2);
            }
    }
};

TEST_F(TextureOnCanvas, GeneratedTextureKeepsItsOddSizeAndUploadsEveryRow)
{
    // GL's default row alignment of 4 bytes, which 5 pixels of 2 bytes do not meet.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    Texture2D::setAliasTexParameters();
    CoordinateTexture* t = CoordinateTexture::alloc();
    // Generates and uploads at once. The third argument equals the pixel size, and the scales come
    // out as 1.
    t->initWithParams(5, 3, vect(5, 3), PIXEL_FORMAT_RGB565);
    Texture2D::setAntiAliasTexParameters();
    EXPECT_EQ(5, t->width);
    EXPECT_EQ(3, t->height);
    EXPECT_EQ(1.0f, t->scaleX);
    EXPECT_EQ(1.0f, t->scaleY);
    ASSERT_NE(NO_TEXTURE_NAME, t->glName);

    t->setScale(1.0f / 20, 1.0f / 20); // 100 × 60 logical, 40 pixels per texel
    t->drawAtPoint(vect(0, 0), false);
    // Texel (x, y) has red x·6 and green y·20 in 5 and 6 bits; GL widens them to 8 bits.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // The middle of the texel's 40 × 40 pixels; 176 is the upper margin of 88 units in
            // pixels.
            Pixel got = canvas->pixel(x * 40 + 20, 176 + y * 40 + 20);
            // Allows one step for rounding: x = 4 gives 24 × 255 / 31 = 197.4.
            EXPECT_NEAR(x * 6 * 255 / 31.0, got.r, 1) << "texel (" << x << ", " << y << ")";
            EXPECT_NEAR(y * 20 * 255 / 63.0, got.g, 1) << "texel (" << x << ", " << y << ")";
            EXPECT_EQ(0, got.b);
        }
    GLint alignment = 0;
    // A row is 10 bytes, while an alignment of 4 would make GL step 12 and skew the rows, so the
    // upload has to change this state and restore it.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(4, alignment) << "the upload puts GL's default row alignment back";
    t->release();
}

} // namespace
