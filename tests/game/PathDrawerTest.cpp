/*
 * Checks the dotted line that a PathDrawer lays between two points, from the dot records down to
 * the pixels. fillPathDrawer and addPollenAt append dots, and one index ties together a dot's
 * record, its four entries in dotColors and its quads in the drawer. update() advances the pulse
 * and rewrites colours and corners, and draw() sends all dots in one call. A new dot's quad and
 * colours do not yet show its current size and brightness; the first update brings them in line,
 * so the pixel test calls it before drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "game/PathDrawer.h"
#include "graphics/YGLBatch.h"
#include "graphics/element/ElementFixtures.h"
#include "graphics/element/ImageMultiDrawer.h"
#include "graphics/particles/ParticleRandom.h"
#include "support/HeadlessGL.h"

namespace {

using elementtest::ResourceScope;

// The resource id under which the tests supply the dot image; with nothing stored there, the
// drawer lays its dots but draws none.
const int kPollen = 45;

// The dot image: 40×30 of white, one atlas quad covering it.
class PathDrawerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed makes the jitter, sizes and starting phases the same on each run.
        ParticleRandom::decoration().seed(7);
        scope.resources->put(kPollen, elementtest::makeTexture(40, 30, {{{0, 0, 40, 30}, {0, 0}}}));
    }
    PathDrawer* make()
    {
        PathDrawer* d = PathDrawer::allocAndAutorelease();
        return d->initWith();
    }

    ResourceScope scope;
};

TEST_F(PathDrawerTest, DotsLie26PixelsApartFromTheStartWithJitterTowardPlus)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vector a, b;
        int dots;
    };
    // A dot lies at each full 26 px including the start, so the count is floor(length / 26) + 1:
    // 52 px gives 3, 51 px gives 2 and no length still gives 1. A NaN length must give none rather
    // than an endless or undefined count.
    const Case cases[] = {
        {"52 px", {100, 200}, {152, 200}, 3},
        {"51 px", {100, 200}, {151, 200}, 2},
        {"25 px, up", {100, 200}, {100, 175}, 1},
        {"no length", {100, 200}, {100, 200}, 1},
        {"diagonal 130 px", {0, 0}, {78, 104}, 6},
        {"NaN end", {100, 200}, {nan, 200}, 0},
    };
    for (const Case& c : cases) {
        PathDrawer* d = make();
        d->fillPathDrawer(3, 4, c.a, c.b);
        ASSERT_EQ(c.dots, d->dotCount) << c.name;
        const float length = std::hypot(c.b.x - c.a.x, c.b.y - c.a.y);
        for (int k = 0; k < d->dotCount; ++k) {
            const PathDrawer::Dot& dot = d->dots[k];
            // A segment without length has no direction, and dividing by it would turn the
            // expected position into NaN. The single dot is then expected at the start itself.
            const float ux = length > 0 ? (c.b.x - c.a.x) / length : 0;
            const float uy = length > 0 ? (c.b.y - c.a.y) / length : 0;
            const float dx = dot.pos.x - (c.a.x + ux * 26 * k);
            const float dy = dot.pos.y - (c.a.y + uy * 26 * k);
            // Jitter is added to x and y separately, from 0 up to but not including 4 px, whatever
            // the direction of the segment. The small negative tolerance only absorbs float
            // rounding.
            EXPECT_TRUE(dx >= -1e-3f && dx < 4) << c.name << " dot " << k << " x off by " << dx;
            EXPECT_TRUE(dy >= -1e-3f && dy < 4) << c.name << " dot " << k << " y off by " << dy;
            EXPECT_EQ(3, dot.segment) << c.name;
        }
    }
}

TEST_F(PathDrawerTest, ADotStartsSomewhereInItsPulseAtOneOfFiveSizes)
{
    PathDrawer* d = make();
    for (int i = 0; i < 300; ++i)
        d->addPollenAt(Vector{100, 100}, 0);
    for (int i = 0; i < d->dotCount; ++i) {
        const PathDrawer::Dot& dot = d->dots[i];
        const float small = std::min(dot.scaleTarget.x, dot.scaleTarget.y);
        const float large = std::max(dot.scaleTarget.x, dot.scaleTarget.y);
        // Exact comparison works here because the sizes are plain constants, not results of a
        // pulse.
        EXPECT_TRUE(small == 0.3f || small == 0.5f || small == 0.6f) << "dot " << i << ": " << small;
        EXPECT_TRUE(large == small || large == small * 1.1f) << "dot " << i << ": one axis at most 10 % longer";
        // The big end of the pulse brings the larger axis to the whole image.
        EXPECT_FLOAT_EQ(1.0f, std::max(dot.scaleOther.x, dot.scaleOther.y)) << "dot " << i;
        // Both axes grow by the same amount, not the same factor: a small size of (0.3, 0.33) has
        // the big size (0.97, 1.0), 0.67 more on each.
        EXPECT_FLOAT_EQ(dot.scaleOther.x - dot.scaleTarget.x, dot.scaleOther.y - dot.scaleTarget.y);
        // One phase drives the starting size and brightness.
        const float phase = dot.scaleOther.x > 0 ? dot.scale.x / dot.scaleOther.x : 0;
        // The phase is the share of the big size that the dot starts at, and brightness runs from
        // 0.3 to 1.0 with it: a phase of 0.5 gives 0.65.
        EXPECT_NEAR(0.3f + 0.7f * phase, dot.alpha, 1e-5f) << "dot " << i;
        EXPECT_EQ(0.3f, dot.alphaTarget);
        EXPECT_EQ(1.0f, dot.alphaOther);
        // The first quad: whole pixels of the image, centred by integer halves.
        const Quad2D q = d->drawer->vertexQuads[i];
        const int w = static_cast<int>(40 * dot.scaleTarget.x);
        const int h = static_cast<int>(30 * dot.scaleTarget.y);
        EXPECT_EQ(100 - w / 2, q.tl.x) << "dot " << i;
        EXPECT_EQ(100 - h / 2, q.tl.y) << "dot " << i;
        EXPECT_EQ(q.tl.x + w, q.br.x) << "dot " << i;
        EXPECT_EQ(q.tl.y + h, q.br.y) << "dot " << i;
        for (int v = 0; v < 4; ++v) {
            const RGBAColor c = d->dotColors[4 * i + v];
            EXPECT_TRUE(c.r == 1 && c.g == 1 && c.b == 1 && c.a == 1) << "dot " << i << " starts white";
        }
    }
}

TEST_F(PathDrawerTest, DotsPastTheFirst200KeepTheEarlierOnesWhole)
{
    PathDrawer* d = make();
    d->fillPathDrawer(0, 1, Vector{0, 0}, Vector{26 * 199, 0});
    ASSERT_EQ(200, d->dotCount);
    // One update moves the dots away from their initial state, so a growth step that rebuilt them
    // instead of keeping them would show up in the comparison.
    d->update(0.1f);
    // These are copies, not references, because adding dots may replace the storage they came
    // from. The colour range is 800 long: four corners for each of 200 dots.
    const std::vector<PathDrawer::Dot> dots(d->dots.begin(), d->dots.begin() + 200);
    const std::vector<RGBAColor> colours(d->dotColors.begin(), d->dotColors.begin() + 800);
    const std::vector<Quad2D> texels(d->drawer->textureQuads.begin(), d->drawer->textureQuads.begin() + 200);
    const std::vector<Quad2D> corners(d->drawer->vertexQuads.begin(), d->drawer->vertexQuads.begin() + 200);

    // A length of 26 × 99 adds exactly 100 dots, taking the drawer past 200 and forcing all the
    // parallel arrays to grow.
    d->fillPathDrawer(1, 0, Vector{0, 100}, Vector{26 * 99, 100});
    ASSERT_EQ(300, d->dotCount);
    ASSERT_GE(static_cast<int>(d->dots.size()), 300);
    ASSERT_GE(static_cast<int>(d->dotColors.size()), 1200);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(0, std::memcmp(&dots[i], &d->dots[i], sizeof dots[i])) << "record of dot " << i;
        EXPECT_EQ(0, std::memcmp(&colours[4 * i], &d->dotColors[4 * i], 4 * sizeof(RGBAColor))) << "dot " << i;
        EXPECT_EQ(0, std::memcmp(&texels[i], &d->drawer->textureQuads[i], sizeof(Quad2D))) << "texels of dot " << i;
        EXPECT_EQ(0, std::memcmp(&corners[i], &d->drawer->vertexQuads[i], sizeof(Quad2D))) << "quad of dot " << i;
    }
    const Quad2D t = d->drawer->textureQuads[299];
    EXPECT_EQ(0, std::memcmp(&texels[0], &t, sizeof t)) << "every dot shows quad 0";
}

TEST_F(PathDrawerTest, AHugeOrInfiniteSegmentStopsWhere16BitIndicesEnd)
{
    const float inf = std::numeric_limits<float>::infinity();
    PathDrawer* d = make();
    // The length is finite, but its square exceeds the float range, and length / 26 is far beyond
    // an int. With four corners a dot, 16-bit indices can address at most 65536 / 4 = 16384 dots,
    // so the count has to be capped before any such conversion.
    d->fillPathDrawer(0, 1, Vector{0, 0}, Vector{3e38f, 0});
    EXPECT_EQ(PathDrawer::kMaxDots, d->dotCount);
    d->fillPathDrawer(0, 1, Vector{0, 0}, Vector{10, 0});
    d->addPollenAt(Vector{0, 0}, 0);
    EXPECT_EQ(PathDrawer::kMaxDots, d->dotCount) << "a full drawer takes no more";

    PathDrawer* e = make();
    e->fillPathDrawer(0, 1, Vector{0, 0}, Vector{inf, 0});
    EXPECT_EQ(PathDrawer::kMaxDots, e->dotCount);
    // Positions on an infinite segment need not be finite, so the test asks only that the update
    // gets through them.
    e->update(1.0f / 60);
}

TEST_F(PathDrawerTest, EachDotBreathesBetweenItsSmallAndBigSizeAndBrightness)
{
    PathDrawer* d = make();
    d->addPollenAt(Vector{200, 300}, 0);
    // The reference stays valid because no dot is added after it; the values below replace the
    // random ones so that the steps can be worked out by hand.
    PathDrawer::Dot& dot = d->dots[0];
    // Started between 0 and the small size: grows to it first.
    dot.scaleTarget = Vector{0.3f, 0.33f};
    dot.scaleOther = Vector{0.97f, 1.0f};
    dot.scale = Vector{0.1f, 0.1f};
    dot.alpha = 0.5f;
    dot.alphaTarget = 0.3f;
    dot.alphaOther = 1.0f;
    struct Step {
        float delta;
        Vector scale;
        float alpha;
    };
    // Size and brightness change by 1 per second. Each axis and the brightness stop at their own
    // target, lose the rest of that step and turn round independently: in the third step y goes
    // from 0.3 to 0.33, not 0.4, while x is already growing back.
    const Step steps[] = {
        {0.1f, {0.2f, 0.2f}, 0.4f},
        {0.1f, {0.3f, 0.3f}, 0.3f},   // x and the brightness arrive and turn round
        {0.1f, {0.4f, 0.33f}, 0.4f},  // y arrives
        {0.5f, {0.9f, 0.83f}, 0.9f},
        {0.2f, {0.97f, 1.0f}, 1.0f},
        {0.1f, {0.87f, 0.9f}, 0.9f},  // and back down
    };
    for (const Step& s : steps) {
        d->update(s.delta);
        EXPECT_NEAR(s.scale.x, dot.scale.x, 1e-5f);
        EXPECT_NEAR(s.scale.y, dot.scale.y, 1e-5f);
        EXPECT_NEAR(s.alpha, dot.alpha, 1e-5f);
        const Quad2D q = d->drawer->vertexQuads[0];
        // Unlike the first quad, an updated one is not cut to whole pixels, so the pulse moves
        // smoothly: a scale of 0.33 gives a height of 9.9 centred on y = 300.
        const float w = 40 * dot.scale.x, h = 30 * dot.scale.y;
        EXPECT_FLOAT_EQ(200 - w / 2, q.tl.x);
        EXPECT_FLOAT_EQ(300 - h / 2, q.tl.y);
        EXPECT_FLOAT_EQ(200 - w / 2 + w, q.br.x);
        EXPECT_FLOAT_EQ(300 - h / 2 + h, q.br.y);
        EXPECT_EQ(q.tl.y, q.tr.y);
        EXPECT_EQ(q.tl.x, q.bl.x);
        for (int v = 0; v < 4; ++v) {
            const RGBAColor c = d->dotColors[v];
            EXPECT_TRUE(c.r == dot.alpha && c.g == dot.alpha && c.b == dot.alpha && c.a == dot.alpha)
                << "white premultiplied by the brightness";
        }
    }
}

TEST_F(PathDrawerTest, AllDotsGoInOneIndexedDrawAndNoneWhenEmpty)
{
    testsupport::HeadlessCanvas gl(64, 96);
    ASSERT_TRUE(gl);
    PathDrawer* d = make();
    {
        // The inner block ends this counter before the next one starts, so the two draws are
        // counted apart.
        testsupport::GLCallCounter calls;
        d->draw();
        EXPECT_EQ(0, calls.draws()) << "no dots, no draw call";
    }
    // Each direction lays 520 / 26 + 1 = 21 dots, and a dot's two triangles take 6 indices, so the
    // single call covers 42 dots with 252.
    d->fillPathDrawer(0, 1, Vector{0, 0}, Vector{520, 0});
    d->fillPathDrawer(1, 0, Vector{520, 0}, Vector{0, 0});
    ASSERT_EQ(42, d->dotCount);
    testsupport::GLCallCounter calls;
    d->draw();
    EXPECT_EQ(1, calls.drawElements());
    EXPECT_EQ(0, calls.drawArrays());
    EXPECT_EQ(static_cast<GLenum>(GL_TRIANGLES), calls.lastMode());
    EXPECT_EQ(6 * 42, calls.lastCount());
    EXPECT_EQ(static_cast<GLenum>(GL_UNSIGNED_SHORT), calls.lastIndexType());
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(PathDrawerTest, ADotShowsWhiteTimesItsBrightness)
{
    testsupport::HeadlessCanvas gl(640, 960);
    ASSERT_TRUE(gl);
    gl.clear(0, 0, 0, 1);
    glEnable(GL_BLEND);
    // The vertex colours are already multiplied by the brightness, so the source factor is GL_ONE.
    // Over opaque black this leaves 0.6 × 255 = 153 in each colour channel and an alpha of 0.6 +
    // 0.4 = 1.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    PathDrawer* d = make();
    d->addPollenAt(Vector{300, 400}, 0);
    PathDrawer::Dot& dot = d->dots[0];
    dot.scale = dot.scaleTarget = Vector{0.5f, 0.5f};
    dot.alpha = dot.alphaTarget = 0.6f; // already there: no pulse
    // Without this update the dot would still carry its initial white and the quad of its random
    // size.
    d->update(0.1f);
    d->draw();
    glDisable(GL_BLEND);
    // A 20×15 dot about (300, 400): grey 0.6 inside, black outside.
    EXPECT_TRUE(testsupport::pixelNear({153, 153, 153, 255}, gl.pixel(300, 400)));
    // The dot covers x 290 to 310 and y 392.5 to 407.5, so this pixel lies just inside its corner,
    // and the next two just outside its left and bottom edges.
    EXPECT_TRUE(testsupport::pixelNear({153, 153, 153, 255}, gl.pixel(291, 393)));
    EXPECT_TRUE(testsupport::pixelNear({0, 0, 0, 255}, gl.pixel(288, 400)));
    EXPECT_TRUE(testsupport::pixelNear({0, 0, 0, 255}, gl.pixel(300, 409)));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// A plain TEST is used because the fixture's SetUp would supply the image. The scope is made anew
// in each pass, so the first pass has no texture and the second has one without quads.
TEST(PathDrawerMissingArt, NoDotImageOrNoQuadDrawsNothing)
{
    testsupport::HeadlessCanvas gl(64, 96);
    ASSERT_TRUE(gl);
    for (bool loaded : {false, true}) {
        ResourceScope scope;
        if (loaded)
            scope.resources->put(kPollen, elementtest::makeTexture(8, 8)); // no atlas
        PathDrawer* d = PathDrawer::allocAndAutorelease()->initWith();
        d->fillPathDrawer(0, 1, Vector{0, 0}, Vector{100, 0});
        // 100 / 26 is 3.8, so three full spacings and the start make 4 dots; their number does not
        // depend on the image.
        EXPECT_EQ(4, d->dotCount) << "the dots are laid all the same";
        d->update(0.5f);
        testsupport::GLCallCounter calls;
        d->draw();
        EXPECT_EQ(0, calls.draws()) << (loaded ? "a texture without quads" : "no texture");
    }
}

} // namespace
