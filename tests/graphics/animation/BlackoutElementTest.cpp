// The blackout: its generated texture, its place on the screen, its fade, and what it draws. The
// canvas is 64 × 96 pixels for the 640 × 960 design space: one pixel is 10 logical units.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "graphics/YGLBatch.h"
#include "graphics/element/BlackoutElement.h"
#include "graphics/element/Image.h"
#include "graphics/texture/GeneratedTexture2d.h"
#include "graphics/timeline/Timeline.h"
#include "support/CanvasTest.h"

namespace {

class Blackout : public testsupport::CanvasTest {
protected:
    // The alpha bytes generate() writes for a hole, with the colour bytes checked to be black.
    std::vector<int> alphas(Vector hole, int& w, int& h)
    {
        GeneratedTexture2d* t = BlackoutElement::generateTexture(hole);
        w = t->width;
        h = t->height;
        // Filled with a value other than 0, so that a pixel generate() skips fails the black
        // check.
        std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4, 0xee);
        t->generate(w, h, Texture2DPixelFormat(0), rgba.data());
        std::vector<int> a(size_t(w) * size_t(h));
        for (size_t i = 0; i < a.size(); i++) {
            // The three bytes joined by OR give 0 only when each of them is 0.
            EXPECT_EQ(0, rgba[4 * i] | rgba[4 * i + 1] | rgba[4 * i + 2]) << "pixel " << i << " is not black";
            a[i] = rgba[4 * i + 3];
        }
        return a;
    }
};

TEST_F(Blackout, TheTextureIsAQuarterOfTheScreenWithASoftHole)
{
    int w = 0, h = 0;
    // One texture pixel covers 4 × 4 logical units: 640 / 4 = 160, 960 / 4 = 240, and the hole
    // lands on (80, 120).
    std::vector<int> a = alphas(Vector{320, 480}, w, h);
    ASSERT_EQ(160, w);
    ASSERT_EQ(240, h);
    struct Case {
        int x, y, alpha;
    };
    // Alpha depends only on the distance from the hole, so 40 pixels to the right and 40 above
    // agree. The corners are about 144 pixels away, where the darkening is 192 and not fully
    // opaque.
    const Case cases[] = {
        {80, 120, 0},   // the centre
        {120, 120, 133}, // 40 texture pixels to the right
        {80, 80, 133},  // and above
        {0, 0, 192},    // the far corner
        {159, 239, 192},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.alpha, a[size_t(c.y) * w + c.x]) << "pixel (" << c.x << ", " << c.y << ")";

    // 2 / 4 = 0.5 is the middle of the first pixel, so its distance is exactly 0 and its alpha
    // too.
    a = alphas(Vector{2, 2}, w, h);
    EXPECT_EQ(0, a[0]) << "a hole at (2, 2) sits on texture pixel (0, 0)";
    EXPECT_EQ(22, a[10]) << "10 texture pixels away";

    GeneratedTexture2d* t = BlackoutElement::generateTexture(Vector{0, 0});
    EXPECT_EQ(1.0f, t->scaleX);
    EXPECT_EQ(1.0f, t->scaleY);
    // Room for one pixel; the fill value shows afterwards whether anything was written.
    std::vector<unsigned char> small(4, 0xee);
    t->generate(1, 1, Texture2DPixelFormat(1), small.data());
    EXPECT_EQ(0xee, small[2]) << "a buffer made for another format is not written";
}

TEST_F(Blackout, CoversTheScreenFromItsCentre)
{
    // The position moves only the hole in the texture. The element stays centred on the screen, or
    // a hole off the middle would leave an edge uncovered.
    BlackoutElement* b = BlackoutElement::createWithPosition(Vector{100, 200});
    EXPECT_EQ(320, b->x);
    EXPECT_EQ(480, b->y);
    EXPECT_EQ(640, b->width);
    EXPECT_EQ(960, b->height);
    EXPECT_EQ(CENTER, b->anchor);
    // Made without the fade argument, the blackout has no timeline and stands at full strength
    // from the start.
    EXPECT_EQ(0, b->getTimelinesCount());
    ASSERT_EQ(1, b->childrenCount());
    Image* image = dynamic_cast<Image*>(b->getChild(0));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(CENTER, image->anchor);
    EXPECT_EQ(CENTER, image->parentAnchor);
    EXPECT_EQ(160, image->width);
    // 160 texture pixels × 4 = 640 logical units, and likewise 240 × 4 = 960.
    EXPECT_EQ(4, image->scaleX) << "scaled to the full screen";
    EXPECT_EQ(4, image->scaleY);
}

TEST_F(Blackout, FadesInHoldsAndFadesOut)
{
    struct Case {
        bool fadeOut;
        float at;
        float alpha;
    };
    // The alpha rises evenly to 200/255 over 1.1 s, so 0.55 s gives 100/255. With a fade-out it
    // holds until 3 s and falls to 0 at 4 s, passing 100/255 at 3.5 s; without one it holds on.
    const Case cases[] = {
        {false, 0.0f, 0.0f},
        {false, 0.55f, 100 / 255.0f},
        {false, 1.1f, 200 / 255.0f},
        {false, 3.0f, 200 / 255.0f},
        {false, 6.0f, 200 / 255.0f},
        {true, 3.0f, 200 / 255.0f},
        {true, 3.5f, 100 / 255.0f},
        {true, 4.0f, 0.0f},
        {true, 6.0f, 0.0f},
    };
    for (const Case& c : cases) {
        BlackoutElement* b = BlackoutElement::createWithPosition(Vector{320, 480}, c.fadeOut);
        ASSERT_NE(nullptr, b->getTimeline(0));
        // Creation starts the timeline itself; the test makes no play call.
        EXPECT_TRUE(b->isTimelineAtIndexPlaying(0));
        // Small steps, as in a running game. The 1e-4 keeps rounding in the sum from dropping the
        // last step, so 3.0 s gives 60 updates; a time of 0 gives none.
        for (float t = 0; t + 0.05f <= c.at + 1e-4f; t += 0.05f)
            b->update(0.05f);
        EXPECT_NEAR(c.alpha, b->color.a, 1e-4) << (c.fadeOut ? "with" : "without") << " fade-out, at " << c.at;
        // The tint runs along with the alpha toward (96, 0, 73, 200) / 255.
        EXPECT_NEAR(c.alpha * 96 / 200, b->color.r, 1e-4);
        EXPECT_EQ(0, b->color.g);
        EXPECT_NEAR(c.alpha * 73 / 200, b->color.b, 1e-4);
    }
}

TEST_F(Blackout, DrawsBlackDarkeningEverywhereButTheHole)
{
    // The corner over white is 255 − 192 = 63 at full strength. At 200/255 the darkening is about
    // 151, which leaves 104.
    struct Case {
        const char* what;
        bool withTimeline;
        int centre;    // read at the hole
        int corner;    // read at pixel (0, 0)
    };
    // Over white: 255 × (1 − alpha × strength); the corner texel's alpha is about 192.
    const Case cases[] = {
        {"at full strength", false, 255, 63},
        {"at the timeline's 200/255", true, 255, 104},
    };
    for (const Case& c : cases) {
        // Each row needs a fresh white canvas, or the second blackout would darken the result of
        // the first.
        gl.clear(1, 1, 1, 1);
        YGLBatch::setDefaultProjectionAndColor();
        BlackoutElement* b = c.withTimeline ? BlackoutElement::createWithPosition(Vector{320, 480}, false)
                                            : BlackoutElement::createWithPosition(Vector{320, 480});
        // 60 steps of 0.05 s reach 3 s, well after the fade-in has ended. The blackout without a
        // timeline skips the loop.
        for (int i = 0; i < 60 && c.withTimeline; i++)
            b->update(0.05f);
        b->draw();
        // Canvas pixel (32, 48) is logical (320, 480), the middle of the hole.
        const testsupport::Pixel centre = gl.pixel(32, 48);
        const testsupport::Pixel corner = gl.pixel(0, 0);
        EXPECT_NEAR(c.centre, centre.r, 3) << c.what << ", hole: " << testsupport::describe(centre);
        EXPECT_NEAR(c.corner, corner.r, 3) << c.what << ", corner: " << testsupport::describe(corner);
        // By now the element's own colour has unequal red, green and blue, so equal channels show
        // that only its alpha reaches the screen.
        EXPECT_EQ(corner.r, corner.g) << c.what << ": the darkening is grey, not tinted";
        EXPECT_EQ(corner.r, corner.b) << c.what;
    }
}

} // namespace
