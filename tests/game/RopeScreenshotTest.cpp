// Ropes drawn headless on a 640×960 screen (one pixel a logical unit) and read back. Every
// expected pixel follows from the colour table and the geometry: the rope's points are the
// control points of its curve, and for points evenly spaced on a line the curve runs along the
// line at even speed, so a rope of seven points 60 px apart has its 18 strip segments every 20 px
// and its 12 chain links every 30 px. The frame is kept as rope_frame.png in the test build folder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/BungeeDrawing.h"
#include "graphics/element/ElementFixtures.h"
#include "graphics/particles/ParticleRandom.h"
#include "support/HeadlessGL.h"

namespace {

using testsupport::Pixel;

const Pixel kBackground = {20, 80, 140, 255};

Pixel toPixel(RGBAColor c)
{
    auto byte = [](float v) { return static_cast<int>(std::lround(v * 255)); };
    return Pixel{byte(c.r), byte(c.g), byte(c.b), 255};
}

// Seven points from `start`, 60 px apart along `step` (a unit vector).
Bungee* straightRope(Vector start, Vector step)
{
    Bungee* rope = Bungee::allocAndAutorelease()->initWithHeadAtXYTailAtTXTYandLength(
        nullptr, start.x, start.y, nullptr, start.x + 360 * step.x, start.y + 360 * step.y, 300);
    EXPECT_EQ(7, rope->parts->count());
    for (int i = 0; i < rope->parts->count(); ++i)
        rope->parts->objectAtIndex(i)->pos = Vector{start.x + 60.0f * i * step.x, start.y + 60.0f * i * step.y};
    rope->lineWidth = 4;
    return rope;
}

// The band colour of strip segment s (0 … 17): bands of two segments, alternately the darkening
// and the lightening family, both starting at rope brown and taking 17 equal steps to the tail.
Pixel expectedBand(int s)
{
    const int band = s / 2;
    const RGBAColor from = bungeedraw::kRopeBrown;
    const RGBAColor to = band % 2 == 0 ? bungeedraw::kDarkRopeBrown : bungeedraw::kLightRopeBrown;
    const float f = 2.0f * band / 17.0f;
    return toPixel(RGBAColor{from.r + (to.r - from.r) * f, from.g + (to.g - from.g) * f,
                             from.b + (to.b - from.b) * f, 1});
}

bool isLinkColour(const Pixel& p)
{
    if (testsupport::pixelNear({255, 255, 255, 255}, p))
        return true;
    for (const RGBAColor& t : bungeedraw::kLinkTints) {
        if (testsupport::pixelNear(toPixel(t), p))
            return true;
    }
    return false;
}

class RopeScreenshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl) << "expected a headless GL ES 2.0 canvas";
        ParticleRandom::decoration().seed(3);
        // Link pictures of 6×16 white pixels; the tint is all that shows.
        links.resources->put(115, elementtest::makeTexture(6, 16, {{{0, 0, 6, 16}, {0, 0}}}));
        links.resources->put(116, elementtest::makeTexture(6, 16, {{{0, 0, 6, 16}, {0, 0}}}));
        gl.clear(20 / 255.0f, 80 / 255.0f, 140 / 255.0f, 1);
        // Premultiplied, as a view draws its tree.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    void TearDown() override { glDisable(GL_BLEND); }

    void expectPixel(const Pixel& expected, int x, int y, const std::string& what)
    {
        EXPECT_TRUE(testsupport::pixelNear(expected, gl.pixel(x, y))) << what << " at (" << x << ", " << y << ")";
    }

    testsupport::HeadlessCanvas gl{640, 960};
    elementtest::ResourceScope links;
};

TEST_F(RopeScreenshot, StripsChainsAndAPendingCutShowWhatTheirGeometrySays)
{
    Bungee* across = straightRope(Vector{100, 100}, Vector{1, 0});  // x 100 … 460
    Bungee* down = straightRope(Vector{560, 200}, Vector{0, 1});    // y 200 … 560
    Bungee* chain = straightRope(Vector{100, 400}, Vector{1, 0});
    chain->setUnBreakable();
    Bungee* pending = straightRope(Vector{100, 700}, Vector{1, 0});
    pending->setCut(2);
    for (Bungee* rope : {across, down, chain, pending})
        rope->draw();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    ASSERT_TRUE(gl.canvas()->writeFramePNG(WUMPET_TEST_OUTPUT_DIR "/rope_frame.png"));

    // Within 2 px of the line, the middle of every segment shows its band; 5 px off, and 5 px
    // past either end, the background.
    for (int s = 0; s < 18; ++s) {
        const int along = 20 * s + 10;
        for (int off = -2; off <= 1; ++off) {
            expectPixel(expectedBand(s), 100 + along, 100 + off, "horizontal segment " + std::to_string(s));
            expectPixel(expectedBand(s), 560 + off, 200 + along, "vertical segment " + std::to_string(s));
            expectPixel({255, 255, 255, 255}, 100 + along, 700 + off, "pending cut, segment " + std::to_string(s));
        }
        expectPixel(kBackground, 100 + along, 95, "5 px above");
        expectPixel(kBackground, 100 + along, 105, "5 px below");
        expectPixel(kBackground, 555, 200 + along, "5 px left");
        expectPixel(kBackground, 565, 200 + along, "5 px right");
    }
    EXPECT_TRUE(testsupport::pixelNear({99, 65, 41, 255}, gl.pixel(110, 100))) << "rope brown at the head";
    for (int off : {-1, 0}) {
        expectPixel(kBackground, 95, 100 + off, "before the head");
        expectPixel(kBackground, 465, 100 + off, "past the tail");
        expectPixel(kBackground, 560 + off, 195, "above the head");
        expectPixel(kBackground, 560 + off, 565, "below the tail");
    }

    // Chain: a link on every sample, another between each two, white or tinted as cached.
    for (int k = 0; k < 12; ++k) {
        const Pixel onSample = gl.pixel(100 + 30 * k, 400);
        EXPECT_TRUE(isLinkColour(onSample)) << "link " << k << ": " << testsupport::describe(onSample);
        EXPECT_TRUE(testsupport::pixelNear(toPixel(chain->chainColours.colours[4 * k]), onSample)) << "link " << k;
        if (k < 11) {
            const Pixel between = gl.pixel(115 + 30 * k, 400);
            EXPECT_TRUE(testsupport::pixelNear(toPixel(chain->chainColours2.colours[4 * k]), between))
                << "link " << k << " of image 2";
        }
    }
    // The first link stands upright (16 px high); the others lie across the rope (6 px high).
    EXPECT_TRUE(isLinkColour(gl.pixel(100, 393))) << "7 px above the first link";
    expectPixel(kBackground, 130, 393, "7 px above the second link");
    expectPixel(kBackground, 100, 410, "past the first link's foot");
    expectPixel(kBackground, 460, 400, "the tail end has no link");
}

} // namespace
