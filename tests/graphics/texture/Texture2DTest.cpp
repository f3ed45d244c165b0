// Texture2D without GL: quads and texture coordinates, the list of live textures and the creation
// defaults under two threads, the catalogue's texture info, and zipped textures.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <set>
#include <thread>

#include "TextureFixtures.h"
#include "framework/ResEntry.h"
#include "framework/YString.h"
#include "graphics/Drawing.h"
#include "graphics/texture/Texture2D.h"
#include "framework/ResourceLookup.h"
#include "graphics/texture/AtlasInfo.h"
#include "graphics/texture/ZippedTexture2D.h"

using namespace texfix;

namespace {

// A texture of the given size without image data and without upload; odd sides are padded to even
// ones.
Texture2D* blank(unsigned w, unsigned h)
{
    return Texture2D::alloc()->initWithData(nullptr, PIXEL_FORMAT_RGBA8888, w, h, false);
}

void expectVector(Vector expected, Vector got, const char* what)
{
    EXPECT_FLOAT_EQ(expected.x, got.x) << what;
    EXPECT_FLOAT_EQ(expected.y, got.y) << what;
}

TEST(Texture2D, QuadTextureCoordinatesComeFromTheTexelScale)
{
    // Power-of-two sides make the texel scales exact: a coordinate is a pixel position times 1 /
    // 512 or 1 / 256.
    Texture2D* t = blank(512, 256);
    ASSERT_FLOAT_EQ(1.0f / 512, t->texelScaleX);
    ASSERT_FLOAT_EQ(1.0f / 256, t->texelScaleY);
    t->setQuadsCapacity(2);
    Rectangle r{10, 20, 30, 40};
    t->setQuadAt(&r, 1);
    // The rectangle is x, y, w, h, so the right edge lies at 10 + 30 = 40 and the lower one at 20
    // + 40 = 60.
    const Quad2D& q = t->quadTexCoords[1];
    expectVector({10.0f / 512, 20.0f / 256}, q.tl, "top-left");
    expectVector({40.0f / 512, 20.0f / 256}, q.tr, "top-right");
    expectVector({10.0f / 512, 60.0f / 256}, q.bl, "bottom-left");
    expectVector({40.0f / 512, 60.0f / 256}, q.br, "bottom-right");
    expectVector({0, 0}, t->quadOffsets[1], "offset");
    EXPECT_FLOAT_EQ(30.0f, t->quadRects[1].w);

    // Out-of-range quad indices are ignored.
    t->setQuadAt(&r, 2);
    t->setQuadAt(&r, -1);
    t->drawQuadAtPoint(5, vect(0, 0), false);

    t->addToQuadOffsetsXY(1.5f, -2);
    expectVector({1.5f, -2}, t->quadOffsets[0], "moved offset");
    t->release();
}

TEST(Texture2D, ScaleSetsTheLogicalSizeAndTheTexelScales)
{
    Texture2D* t = blank(5, 3);
    EXPECT_EQ(6, t->width);
    EXPECT_EQ(4, t->height);
    // The logical size comes from the unpadded 5 × 3 (5 / 2 and 3 / 0.5), the texel scales from
    // the padded 6 × 4, because texture coordinates run over the whole buffer.
    t->setScale(2, 0.5f);
    EXPECT_FLOAT_EQ(2.5f, t->realWidth);
    EXPECT_FLOAT_EQ(6.0f, t->realHeight);
    EXPECT_FLOAT_EQ(2.0f / 6, t->texelScaleX);
    EXPECT_FLOAT_EQ(0.5f / 4, t->texelScaleY);

    // Texels laid over a polygon's bounding box from its top-left corner.
    const float vertices[] = {10, 20, 16, 20, 13, 28};
    float texels[6];
    t->setTexelsFromVerticesCount(texels, vertices, 3);
    // The box starts at (10, 20), so (13, 28) is (3, 8) into it and gives 3 × 2 / 6 = 1 and 8 ×
    // 0.5 / 4 = 1.
    const float expected[] = {0, 0, 6 * 2.0f / 6, 0, 3 * 2.0f / 6, 8 * 0.5f / 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(expected[i], texels[i]) << "texel value " << i;
    t->release();
}

TEST(Texture2D, InitWithDataCopiesRowsIntoThePaddedBuffer)
{
    const uint16_t data[] = {1, 2, 3, 4, 5, 6}; // 3×2 in RGB 565
    Texture2D* t = Texture2D::alloc()->initWithData(data, PIXEL_FORMAT_RGB565, 3, 2, false);
    // Width 3 grows to 4, so each row ends in a zero texel; the height of 2 needs no extra row.
    const uint16_t expected[] = {1, 2, 3, 0, 4, 5, 6, 0};
    ASSERT_NE(nullptr, t->pixels);
    EXPECT_EQ(0, std::memcmp(expected, t->pixels, sizeof expected));
    EXPECT_EQ(NO_TEXTURE_NAME, t->glName);
    EXPECT_EQ(GLuint(GL_LINEAR), t->texParams[0]) << "initWithData takes the fixed defaults";
    t->release();
}

// Walks the list under its lock and checks both directions: every node must point back to the one
// before, and tail must be the last node, or null for an empty list.
int countLiveTextures()
{
    utility::lock_guard<utility::mutex> lock(Texture2D::liveTexturesLock());
    int n = 0;
    Texture2D* last = nullptr;
    for (Texture2D* t = Texture2D::root; t; t = t->next) {
        EXPECT_EQ(last, t->prev) << "broken back link";
        last = t;
        ++n;
    }
    EXPECT_EQ(last, Texture2D::tail);
    return n;
}

TEST(Texture2D, TwoThreadsCreatingTexturesKeepTheListAndTheirOwnDefaults)
{
    // Counted first because textures from elsewhere may still be alive; the later counts are
    // compared with this number.
    const int before = countLiveTextures();
    Bytes png = pngArgb(1, 1, {0xffffffff});
    const int perThread = 300;
    std::vector<Texture2D*> made[2];
    // The filter and alpha defaults belong to the calling thread, so each worker sets different
    // ones and must find its own in the textures it makes.
    auto work = [&](int which) {
        if (which == 0)
            Texture2D::setAliasTexParameters();
        else
            Texture2D::setAntiAliasTexParameters();
        Texture2D::setDefaultAlphaPixelFormat(which == 0 ? PIXEL_FORMAT_RGBA4444 : PIXEL_FORMAT_RGB565);
        // Of 300 textures, those with i divisible by 3 are freed at once, so 200 remain per
        // thread.
        for (int i = 0; i < perThread; ++i) {
            Texture2D* t = Texture2D::alloc()->initWithBytes(reinterpret_cast<const char*>(png.data()),
                                                             int(png.size()), false, PIXEL_FORMAT_RGBA8888);
            made[which].push_back(t);
            if (i % 3 == 0) { // churn: free some while the other thread adds
                made[which].back()->release();
                made[which].pop_back();
            }
        }
        EXPECT_EQ(which == 0 ? PIXEL_FORMAT_RGBA4444 : PIXEL_FORMAT_RGB565, Texture2D::defaultAlphaPixelFormat());
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    // made is read here without a lock, which needs both threads to have ended.
    EXPECT_EQ(before + int(made[0].size() + made[1].size()), countLiveTextures());
    for (int which = 0; which < 2; ++which)
        for (Texture2D* t : made[which]) {
            GLuint filter = which == 0 ? GL_NEAREST : GL_LINEAR;
            EXPECT_EQ(filter, t->texParams[0]);
            EXPECT_EQ(filter, t->texParams[1]);
            t->release();
        }
    EXPECT_EQ(before, countLiveTextures());
    EXPECT_EQ(PIXEL_FORMAT_RGBA8888, Texture2D::defaultAlphaPixelFormat()) << "this thread's default is untouched";
}

TEST(Texture2D, InitWithPathLeavesListingToTheCaller)
{
    const int before = countLiveTextures();
    Texture2D* t = Texture2D::alloc()->initWithPath(YString::createWithUtf8("/nonexistent/x.png", -1), false,
                                                    nullptr, PIXEL_FORMAT_RGBA8888);
    EXPECT_EQ(before, countLiveTextures());
    // Listing is a separate step, and doing it twice must count once, or the single release below
    // could not bring the count back.
    t->reg();
    t->reg();
    EXPECT_EQ(before + 1, countLiveTextures());
    t->release();
    EXPECT_EQ(before, countLiveTextures());
}

TEST(Texture2D, TextureInfoFillsQuadsOffsetsAndPreCutSize)
{
    // Four floats a quad: x, y, w, h. With a scale of 2 the second, {20, 0, 40, 30}, becomes {10,
    // 0, 20, 15}.
    const float quads[] = {0, 0, 20, 10, 20, 0, 40, 30};
    const float offsets[] = {2, 4, 6, 8};
    ImageInfo info{};
    info.quadsCount = 2;
    info.quads = quads;
    info.offsets = offsets;
    // The fractions are cut before scaling: 50 / 2 = 25, where 50.9 / 2 would be 25.45.
    info.preCutWidth = 50.9f;
    info.preCutHeight = 40.2f;

    Texture2D* t = blank(64, 32);
    AtlasInfo::apply(t, &info, 2, 2);
    ASSERT_EQ(2, t->quadsCount);
    EXPECT_FLOAT_EQ(10.0f, t->quadRects[1].x);
    EXPECT_FLOAT_EQ(20.0f, t->quadRects[1].w);
    EXPECT_FLOAT_EQ(15.0f, t->quadRects[1].h);
    expectVector({3, 4}, t->quadOffsets[1], "offset");
    expectVector({25, 20}, t->preCutSize, "pre-cut size from the truncated 50 × 40");

    ImageInfo plain{};
    plain.quadsCount = 1;
    plain.quads = quads;
    // A width of -1 means there is no pre-cut size, which shows as NaN. The single quad replaces
    // the earlier two.
    plain.preCutWidth = -1;
    AtlasInfo::apply(t, &plain, 1, 1);
    EXPECT_TRUE(std::isnan(t->preCutSize.x));
    EXPECT_EQ(1, t->quadsCount);

    // 8 counts floats, hence two quads. Each axis is divided by its own scale: 20 / 2 = 10 and 30
    // / 0.5 = 60.
    AtlasInfo::setQuads(t, quads, 8, 2, 0.5f);
    ASSERT_EQ(2, t->quadsCount);
    EXPECT_FLOAT_EQ(10.0f, t->quadRects[1].x);
    EXPECT_FLOAT_EQ(60.0f, t->quadRects[1].h);
    t->release();
}

TEST(Texture2D, ZippedTexturesNeverLoadOnThisPlatform)
{
    YString* archive = YString::createWithUtf8("promo.zip", -1);
    YString* name = YString::createWithUtf8("banner.png", -1);
    // Both overloads, for one file name or a list of them, give null, so callers must check the
    // result.
    EXPECT_EQ(nullptr, ZippedTexture2D::allocAndAutorelease()->init(archive, name));
    YArray<YString>* names = YArray<YString>::create();
    names->addObject(name);
    names->addObject(YString::createWithUtf8("logo.png", -1));
    EXPECT_EQ(nullptr, ZippedTexture2D::allocAndAutorelease()->init(archive, names));
}

} // namespace
