/*
 * Checks ropes and chains at three levels: the builders called directly, whole draw() calls
 * counted by GLCallCounter, and frames read back from the canvas. Most tests lay a rope's points
 * on a horizontal line with across() and ropeThrough(), so that expected vertices, colours and
 * link corners can be worked out by hand. A cut is made in the order setCut(), removePart(), then
 * cutTime: with setCut() alone it is pending, and after removePart() cutTime sets how far the
 * pieces have faded. Drawing also writes state back into the rope, namely stretchLevel and the
 * chain colour caches, which later assertions and later draws depend on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "game/BungeeDrawing.h"
#include "graphics/element/ElementFixtures.h"
#include "graphics/element/Image.h"
#include "graphics/particles/ParticleRandom.h"
#include "support/CanvasTest.h"

namespace {

using bungeedraw::buildBungeeStrip;
using bungeedraw::kDarkRopeBrown;
using bungeedraw::kLightRopeBrown;
using bungeedraw::kRopeBrown;

// The fixture puts its link images under these two ids; the last test puts textures without quads
// there, or nothing, to see the chain vanish.
const int SET_IMG_EXP_CHAIN = 115;
const int SET_IMG_EXP_CHAIN_2 = 116;

// A rope whose points sit where the test says: the head first, the tail last.
Bungee* ropeThrough(const std::vector<Vector>& points)
{
    // Needs at least two points, since the length below is 60 for each point beyond the two ends:
    // four points ask for 120. With fewer, the unsigned subtraction would wrap.
    const Vector head = points.front(), tail = points.back();
    Bungee* rope = Bungee::allocAndAutorelease()->initWithHeadAtXYTailAtTXTYandLength(
        nullptr, head.x, head.y, nullptr, tail.x, tail.y, 60.0f * static_cast<float>(points.size() - 2));
    // The loop below indexes points by part number, so the rope must have been built with exactly
    // one part per point.
    EXPECT_EQ(static_cast<int>(points.size()), rope->parts->count());
    for (int i = 0; i < rope->parts->count(); ++i)
        rope->parts->objectAtIndex(i)->pos = points[i];
    // The pin is moved along with the position, so both name the same place for the head.
    rope->head->pin = head;
    return rope;
}

// Points along x from (x, y), `gaps` apart.
std::vector<Vector> across(float x, float y, std::vector<float> gaps)
{
    // Gives one point more than there are gaps: across(10, 50, {60, 60}) puts points at x = 10, 70
    // and 130.
    std::vector<Vector> out = {{x, y}};
    for (float g : gaps)
        out.push_back(Vector{out.back().x + g, y});
    return out;
}

// Copies the positions as they are now. Taken after removePart(), the list also has the loose end
// that an inner cut adds, so indices behind the cut have moved up by one.
std::vector<Vector> positions(Bungee* rope)
{
    std::vector<Vector> out;
    for (int i = 0; i < rope->parts->count(); ++i)
        out.push_back(rope->parts->objectAtIndex(i)->pos);
    return out;
}

// Linear in red, green and blue, from the first colour at 0 to the second at 1. Alpha is set to 1
// and not mixed, so this serves only for opaque ropes.
RGBAColor mix(RGBAColor from, RGBAColor to, float f)
{
    return RGBAColor{from.r + (to.r - from.r) * f, from.g + (to.g - from.g) * f, from.b + (to.b - from.b) * f, 1};
}

// A tolerance of 0 asks for exact equality. A component that is not a number fails too, because
// its comparison is false.
testing::AssertionResult colourNear(RGBAColor expected, RGBAColor actual, float tolerance = 1e-5f)
{
    if (std::fabs(expected.r - actual.r) <= tolerance && std::fabs(expected.g - actual.g) <= tolerance &&
        std::fabs(expected.b - actual.b) <= tolerance && std::fabs(expected.a - actual.a) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "expected (" << expected.r << ", " << expected.g << ", " << expected.b
                                       << ", " << expected.a << "), got (" << actual.r << ", " << actual.g << ", "
                                       << actual.b << ", " << actual.a << ")";
}

// On a small canvas with the two link images of 6×16 white pixels loaded.
class RopeDrawingTest : public testsupport::CanvasTest {
protected:
    // The seed makes the link tints of each test repeatable. Each texture gets one quad covering
    // its 6×16 pixels; a texture without a quad gives no links to draw.
    void SetUp() override
    {
        CanvasTest::SetUp();
        ParticleRandom::decoration().seed(11);
        links.resources->put(SET_IMG_EXP_CHAIN, elementtest::makeTexture(6, 16, {{{0, 0, 6, 16}, {0, 0}}}));
        links.resources->put(SET_IMG_EXP_CHAIN_2, elementtest::makeTexture(6, 16, {{{0, 0, 6, 16}, {0, 0}}}));
    }

    // The strip of a piece and its band colour per segment (the colour of its inner vertices).
    std::vector<RGBAColor> bands(Bungee* rope, const std::vector<Vector>& points)
    {
        // A segment has eight vertices in pairs, start then end, from one outer edge to the other.
        // Pairs 0-1 and 6-7 must be clear, which gives the soft edge, and 2 to 5 must share one
        // colour, so a single colour stands for the whole segment.
        std::vector<Vector> vertices;
        std::vector<RGBAColor> colours;
        const int segments = buildBungeeStrip(rope, points.data(), static_cast<int>(points.size()), 3, vertices, colours);
        std::vector<RGBAColor> out;
        for (int s = 0; s < segments; ++s) {
            // Segment s owns colours 8s to 8s + 7, so segment 2 starts at colour 16.
            const RGBAColor* c = &colours[8 * s];
            for (int v : {0, 1, 6, 7})
                EXPECT_TRUE(colourNear({0, 0, 0, 0}, c[v])) << "outer vertex " << v << " of segment " << s;
            for (int v : {3, 4, 5})
                EXPECT_TRUE(colourNear(c[2], c[v], 0)) << "inner vertex " << v << " of segment " << s;
            out.push_back(c[2]);
        }
        return out;
    }

    elementtest::ResourceScope links;
};

// The level depends on the first segment alone; the second stays at 60. The cases bracket the
// steps: the level is still 0 at 60.3 and is 1 by 60.5, still 1 at 61 and 2 by 62, still 2 at 64
// and 3 by 65.
TEST_F(RopeDrawingTest, StretchLevelFollowsTheFirstSegmentDrawnOrNot)
{
    struct Case {
        float first;
        int level;
    };
    const Case cases[] = {{60.0f, 0}, {60.3f, 0}, {60.5f, 1}, {61.0f, 1}, {62.0f, 2}, {64.0f, 2}, {65.0f, 3}, {90.0f, 3}};
    for (const Case& c : cases) {
        // From x = 0, so that the first segment is exactly the float given.
        Bungee* drawn = ropeThrough(across(0, 50, {c.first, 60}));
        // No case expects -1, so a level of 0 afterwards has really been written and is not just
        // left over.
        drawn->stretchLevel = -1;
        testsupport::GLCallCounter calls;
        drawn->draw();
        EXPECT_EQ(c.level, drawn->stretchLevel) << "drawn, first segment " << c.first;
        EXPECT_EQ(1, calls.draws()) << "one rope, one draw call";

        // A second rope, because the first already has its level from draw().
        // calculateStretchLevel() has to reach the same result with no drawing at all.
        Bungee* computed = ropeThrough(across(0, 50, {c.first, 60}));
        computed->stretchLevel = -1;
        computed->calculateStretchLevel();
        EXPECT_EQ(c.level, computed->stretchLevel) << "computed, first segment " << c.first;
    }
}

// A rope takes one draw call however many pieces show, a chain one call per link image and piece.
// When both pieces of a cut rope show, the tail is handled last and its level stays: the head's 65
// gives 3, then the tail's 61 gives 1.
TEST_F(RopeDrawingTest, ShortPiecesAndChainsAndTwoPiecesSetTheLevelAsTheyShould)
{
    struct Case {
        const char* name;
        int points;         // of the rope
        bool unbreakable;
        int cutAt;          // -1: whole; otherwise cut and made at once
        bool hideHead, hideTail;
        int level;          // expected, starting from 2
        int draws;
    };
    // Segments: 65 px at the head, then 60 px, but 61 px from point 2 on, where the tail piece of
    // a cut at 1 starts.
    const Case cases[] = {
        {"two points: sets the level, draws nothing", 2, false, -1, false, false, 3, 0},
        {"a chain leaves the level", 4, true, -1, false, false, 2, 2},
        {"cut: both pieces in one call, the tail's last", 5, false, 1, false, false, 1, 1},
        {"cut, tail hidden: the head's level", 5, false, 1, false, true, 3, 1},
        {"cut, both hidden: unchanged", 5, false, 1, true, true, 2, 0},
        {"tail cut off alone: a one-point piece keeps the head's level", 4, false, 3, false, false, 3, 1},
        {"whole rope ignores the hide flags", 4, false, -1, true, true, 3, 1},
        {"whole chain ignores the hide flags", 4, true, -1, true, true, 2, 2},
        {"cut chain, both hidden", 5, true, 1, true, true, 2, 0},
    };
    for (const Case& c : cases) {
        // Makes one gap fewer than points. Five points get 65, 60, 61, 60, so the 61 lies between
        // points 2 and 3; two points get just the 65.
        std::vector<float> gaps = {65};
        for (int i = 2; i < c.points; ++i)
            gaps.push_back(i == 3 ? 61.0f : 60.0f);
        Bungee* rope = ropeThrough(across(10, 50, gaps));
        // The twin goes through the same cut and flags but is never drawn, so its level can come
        // only from calculateStretchLevel().
        Bungee* twin = ropeThrough(across(10, 50, gaps));
        for (Bungee* r : {rope, twin}) {
            if (c.unbreakable)
                r->setUnBreakable();
            if (c.cutAt >= 0) {
                r->setCut(c.cutAt);
                r->removePart(c.cutAt);
                // Set after removePart(), so that this value holds whatever the two calls left
                // there. It must be above 0, as a fully faded rope is not drawn and would spoil
                // the expected call counts.
                r->cutTime = 1.0f;
            }
            r->hideHeadPart = c.hideHead;
            r->hideTailPart = c.hideTail;
            // The visible pieces can set 3 or 1 here, so a 2 at the end means that nobody wrote
            // the level.
            r->stretchLevel = 2;
        }
        testsupport::GLCallCounter calls;
        rope->draw();
        EXPECT_EQ(c.level, rope->stretchLevel) << c.name;
        EXPECT_EQ(c.draws, calls.draws()) << c.name;
        twin->calculateStretchLevel();
        EXPECT_EQ(c.level, twin->stretchLevel) << c.name << ", computed without drawing";
    }
    // A piece of one point leaves the level, whoever draws it.
    Bungee* rope = ropeThrough(across(10, 50, {65}));
    // The rope's own first segment of 65 would give level 3. Staying at 1 shows that the builder
    // looks at the points it is handed, and that a single point has no segment to measure.
    rope->stretchLevel = 1;
    std::vector<Vector> vertices;
    std::vector<RGBAColor> colours;
    const Vector one = {10, 50};
    EXPECT_EQ(0, buildBungeeStrip(rope, &one, 1, 3, vertices, colours));
    EXPECT_EQ(1, rope->stretchLevel);
}

// Three points built with the argument 3 give six segments, three to a gap, coloured in pairs. The
// stretch colour multiplies red at the head end only and fades out along the rope, because the
// tail end's colour is not multiplied.
TEST_F(RopeDrawingTest, AThreePointStripHasSixSegmentsInBandsYXY)
{
    const RGBAColor black = {0, 0, 0, 1};
    struct Case {
        const char* name;
        float first;
        bool dark;
        bool noStretchColour;
        float red; // what the head's red is multiplied by
    };
    const Case cases[] = {
        {"plain", 60, false, false, 1},
        {"stretched to 90: red tripled at the head", 90, false, false, 3},
        {"70 is not yet red", 70, false, false, 1},
        {"stretch colour off", 90, false, true, 1},
        {"dark style", 60, true, false, 1},
    };
    for (const Case& c : cases) {
        Bungee* rope = ropeThrough(across(10, 50, {c.first, 60}));
        rope->darkStyle = c.dark;
        rope->disableStretchColour = c.noStretchColour;
        const std::vector<RGBAColor> got = bands(rope, positions(rope));
        // Stops the test on a wrong count, since the loop below reads got up to index 5.
        ASSERT_EQ(6u, got.size()) << c.name;
        // x is the start of the middle band, y that of the outer two. Dark style turns the outer
        // bands black from end to end and leaves the middle one brown.
        RGBAColor x = kRopeBrown, y = c.dark ? black : kRopeBrown;
        x.r *= c.red;
        y.r *= c.red;
        // The bands sit at steps 0, 2 and 4 of five, that is at 0, 0.4 and 0.8. With red tripled,
        // the middle band's red is 0.6 × 3 times the rope's red plus 0.4 times the light brown's.
        const RGBAColor a = c.dark ? black : kDarkRopeBrown;
        // Five steps from the first segment's colour to the last one's; each band takes two.
        const RGBAColor expected[6] = {y, y, mix(x, kLightRopeBrown, 0.4f), mix(x, kLightRopeBrown, 0.4f),
                                       mix(y, a, 0.8f), mix(y, a, 0.8f)};
        for (int s = 0; s < 6; ++s)
            EXPECT_TRUE(colourNear(expected[s], got[s])) << c.name << ", segment " << s;
    }
    Bungee* rope = ropeThrough(across(10, 50, {60, 60}));
    testsupport::GLCallCounter calls;
    rope->draw();
    EXPECT_EQ(1, calls.draws());
    EXPECT_EQ(static_cast<GLenum>(GL_TRIANGLES), calls.lastMode());
    // Six segments of six triangles with three vertices each: 6 × 6 × 3 = 108.
    EXPECT_EQ(108, calls.lastCount()) << "six triangles a segment";
}

// The four continuation values carry the end edge of one segment into the next, so a bend leaves
// no gap. Half width 4 puts the outer vertices 4 from the centre line and the inner ones 3,
// leaving a soft edge of one pixel on either side.
TEST(AntialiasedLine, SegmentsContinueFromTheEdgeBeforeAndOverlapOnlyWhenOpaque)
{
    // With all four at -1 the first segment works out its own start edge from the start point:
    // (10, 24) and (10, 16).
    float cx1 = -1, cy1 = -1, cx2 = -1, cy2 = -1;
    Vector v[8];
    RGBAColor c[8];
    const RGBAColor opaque = {0.5f, 0.4f, 0.3f, 1};
    ASSERT_TRUE(calculateAntialiasedLineContinued(10, 20, 30, 20, 4, opaque, &cx1, &cy1, &cx2, &cy2, v, c));
    // Even vertices lie on the start edge, odd ones on the end edge. An opaque segment runs 0.4
    // past its end, to 30.4, under the segment that follows.
    const Vector first[8] = {{10, 24}, {30.4f, 24}, {10, 23}, {30.4f, 23}, {10, 17}, {30.4f, 17}, {10, 16}, {30.4f, 16}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(first[i].x, v[i].x) << "vertex " << i;
        EXPECT_FLOAT_EQ(first[i].y, v[i].y) << "vertex " << i;
        const bool inner = i >= 2 && i <= 5;
        EXPECT_TRUE(colourNear(inner ? opaque : RGBAColor{0, 0, 0, 0}, c[i], 0)) << "colour " << i;
    }
    // The edge handed on lies at the true end, 30, without the 0.4 of overlap; otherwise each
    // opaque segment would push the next one further along.
    EXPECT_EQ(30, cx1);
    EXPECT_EQ(24, cy1);
    EXPECT_EQ(30, cx2);
    EXPECT_EQ(16, cy2);

    // Turning down, translucent: starts on the last end edge, no overlap.
    const RGBAColor translucent = {0.25f, 0.2f, 0.15f, 0.5f};
    ASSERT_TRUE(calculateAntialiasedLineContinued(30, 20, 30, 40, 4, translucent, &cx1, &cy1, &cx2, &cy2, v, c));
    // The outer start vertices are the edge handed on, (30, 24) and (30, 16), though this
    // segment's own direction would put them at x = 26 and 34. The inner ones are moved 1 inwards
    // along the new normal, to 31 and 29. The end stays at y = 40: overlapping translucent colour
    // would show as a darker or denser line.
    const Vector second[8] = {{30, 24}, {26, 40}, {31, 24}, {27, 40}, {29, 16}, {33, 40}, {30, 16}, {34, 40}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(second[i].x, v[i].x) << "vertex " << i;
        EXPECT_FLOAT_EQ(second[i].y, v[i].y) << "vertex " << i;
    }

    // No length, or not a number: nothing written, the continuation stays for the next one.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float ends[][2] = {{30, 40}, {nan, 40}};
    for (const auto& end : ends) {
        Vector untouched[8];
        // A byte pattern that no real vertex here has, so that the memcmp below notices a write to
        // any of the eight vertices.
        std::memset(untouched, 0x5a, sizeof untouched);
        std::memcpy(v, untouched, sizeof v);
        const float keep[4] = {cx1, cy1, cx2, cy2};
        EXPECT_FALSE(calculateAntialiasedLineContinued(30, 40, end[0], end[1], 4, opaque, &cx1, &cy1, &cx2, &cy2, v, c));
        EXPECT_EQ(0, std::memcmp(untouched, v, sizeof v));
        EXPECT_EQ(keep[0], cx1);
        EXPECT_EQ(keep[1], cy1);
        EXPECT_EQ(keep[2], cx2);
        EXPECT_EQ(keep[3], cy2);
    }
}

TEST_F(RopeDrawingTest, ARopeGatheredInOnePointDrawsNothing)
{
    // Every sample the same: segments of no length add nothing, rather than vertices at NaN.
    Bungee* knot = ropeThrough({{10, 50}, {10, 50}, {10, 50}});
    std::vector<Vector> vertices;
    std::vector<RGBAColor> colours;
    const std::vector<Vector> points = positions(knot);
    // The return value counts the segments written, not those asked for: three points would
    // otherwise give six.
    EXPECT_EQ(0, buildBungeeStrip(knot, points.data(), 3, 3, vertices, colours));
    EXPECT_TRUE(vertices.empty());
    testsupport::GLCallCounter calls;
    knot->draw();
    EXPECT_EQ(0, calls.draws());
    // A first segment of no length counts as unstretched.
    EXPECT_EQ(0, knot->stretchLevel);
}

// Both pieces of a cut rope go out in one call of the strip's own triangles, less the two clear
// ones a strip lays between segments: the frame is the strip's. Faded out, it is not drawn.
TEST_F(RopeDrawingTest, ACutRopeIsOneCallOfItsStripsTrianglesAndAFadedOneNone)
{
    // Seven points cut at 2 become eight: points 0 to 2 and the loose end form the head piece, and
    // the other four, now at indices 4 to 7, the tail piece.
    Bungee* rope = ropeThrough(across(30, 300, {80, 80, 80, 80, 80, 80}));
    rope->lineWidth = 30;
    rope->setCut(2);
    rope->removePart(2);
    rope->cutTime = 1.5f;
    const std::vector<Vector> points = positions(rope);
    ASSERT_EQ(8u, points.size()) << "the head piece gained a loose end";

    // The two pieces drawn as strips, one call each.
    gl.clear(0.2f, 0.4f, 0.6f, 1);
    // Set once before both ways of drawing, so that the two frames start from the same blending.
    // The test's last line sets the function that later drawing starts from.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    std::vector<Vector> vertices;
    std::vector<RGBAColor> colours;
    int segments = 0;
    // Both pieces have four points and start at 0 and 4. The vectors are reused and drawn from
    // their beginning, so the builder has to fill them afresh on each call. As a strip, two
    // segments have 16 vertices and 14 triangles: six each, and two that join them.
    for (int first : {0, 4}) {
        const int n = buildBungeeStrip(rope, points.data() + first, 4, 3, vertices, colours);
        ASSERT_GT(n, 0);
        segments += n;
        drawColoredPolygonWOBorder(vertices.data(), colours.data(), n * 8, GL_TRIANGLE_STRIP);
    }
    const std::vector<uint8_t> strips = gl.frame();

    // The same clear colour as before, because translucent pixels mix with what lies beneath them.
    gl.clear(0.2f, 0.4f, 0.6f, 1);
    testsupport::GLCallCounter calls;
    rope->draw();
    EXPECT_EQ(1, calls.draws());
    EXPECT_EQ(static_cast<GLenum>(GL_TRIANGLES), calls.lastMode());
    EXPECT_EQ(18 * segments, calls.lastCount()) << "six triangles a segment";
    const std::vector<uint8_t> drawn = gl.frame();
    // A bare background is compared too, or two equally empty frames would pass as a match.
    gl.clear(0.2f, 0.4f, 0.6f, 1);
    const std::vector<uint8_t> background = gl.frame();
    ASSERT_EQ(strips.size(), drawn.size());
    EXPECT_NE(background, drawn) << "the rope shows";
    // The software rasteriser rounds a clear triangle's blend by one step at times.
    for (size_t i = 0; i < drawn.size(); ++i)
        EXPECT_NEAR(strips[i], drawn[i], 1) << "byte " << i;

    // The counter goes on from the draw above, so a total still at 1 means that neither the faded
    // rope nor the faded chain below made a call.
    rope->cutTime = 0;
    rope->draw();
    EXPECT_EQ(1, calls.draws()) << "a rope faded out is not drawn";
    Bungee* chain = ropeThrough(across(30, 300, {80, 80, 80}));
    chain->setUnBreakable();
    chain->setCut(1);
    chain->removePart(1);
    chain->cutTime = 0;
    chain->draw();
    EXPECT_EQ(1, calls.draws()) << "nor a chain";
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// The fade is cutTime / 1.95, so 0.975 gives exactly one half. It scales the colour as well as the
// alpha, as premultiplied colours need.
TEST_F(RopeDrawingTest, APendingCutIsWhiteAndATakenCutFades)
{
    const RGBAColor white = {1, 1, 1, 1};
    // No removePart() follows, so the cut stays pending: the bands are plain opaque white,
    // whatever the stretch or rope colours.
    Bungee* pending = ropeThrough(across(10, 50, {60, 60}));
    pending->setCut(0);
    for (const RGBAColor& c : bands(pending, positions(pending)))
        EXPECT_TRUE(colourNear(white, c, 0));

    Bungee* fading = ropeThrough(across(10, 50, {60, 60, 60}));
    fading->setCut(2);
    fading->removePart(2);
    fading->cutTime = 0.975f;
    std::vector<Vector> head = positions(fading);
    // Only the first three points are kept, so that this piece gives six segments like a whole
    // three-point rope.
    head.resize(3);
    const std::vector<RGBAColor> got = bands(fading, head);
    ASSERT_EQ(6u, got.size());
    const RGBAColor half = {kRopeBrown.r * 0.5f, kRopeBrown.g * 0.5f, kRopeBrown.b * 0.5f, 0.5f};
    EXPECT_TRUE(colourNear(half, got[0])) << "premultiplied by 0.975 / 1.95";
    std::vector<Vector> vertices;
    std::vector<RGBAColor> colours;
    buildBungeeStrip(fading, head.data(), 3, 3, vertices, colours);
    // Vertex 1 ends the first of six segments over 120 px: 10 + 20 = 30. An opaque piece would end
    // at 30.4.
    EXPECT_FLOAT_EQ(30, vertices[1].x) << "a translucent strip does not overlap its next segment";

    fading->cutTime = 0;
    EXPECT_EQ(0, bungeedraw::fadeAlpha(fading)) << "a rope cut at once is invisible at once";

    // A chain is drawn as usual while its cut is pending.
    Bungee* chain = ropeThrough(across(10, 50, {60, 60}));
    chain->setUnBreakable();
    chain->setCut(1);
    chain->draw();
    // Collected over both images' caches, since a single link may be white by chance of its tint.
    // A chain that turned white like the rope would leave this false.
    bool tinted = false;
    for (const ChainColours* cache : {&chain->chainColours, &chain->chainColours2}) {
        for (const RGBAColor& c : cache->colours) {
            EXPECT_EQ(1, c.a);
            tinted = tinted || c.r != 1;
        }
    }
    EXPECT_TRUE(tinted) << "not all links white";
    chain->removePart(1);
    chain->cutTime = 0.975f;
    chain->draw();
    // Four colours to a link, so these eight are the first two links of image 1, at half alpha.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0.5f, chain->chainColours.colours[i].a) << "colour " << i << " of the head piece's link";
}

// Image 1 puts a link on each sample, image 2 one midway between neighbours, hence one fewer.
// Three gaps with two samples each give six samples, at x = 20 to 170; the tail end at 200 is left
// out.
TEST_F(RopeDrawingTest, AFourPointChainHasSixAndFiveLinksTheFirstUpright)
{
    Bungee* rope = ropeThrough(across(20, 50, {60, 60, 60}));
    rope->setUnBreakable();
    const std::vector<Vector> points = positions(rope);
    std::vector<Vector> samples;
    ASSERT_EQ(6, bungeedraw::chainSamples(points.data(), 4, 2, samples));
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(20 + 30 * k, samples[k].x, 1e-3) << "sample " << k << ": the tail end gets no link";

    bungeedraw::ChainLinks first, second;
    bungeedraw::buildChainLinks(rope->chainLink1, samples, false, first);
    bungeedraw::buildChainLinks(rope->chainLink2, samples, true, second);
    ASSERT_EQ(6, first.count);
    ASSERT_EQ(5, second.count);
    // The first link keeps the image's own orientation: 6 wide and 16 high around (20, 50). It has
    // no earlier sample to take a direction from.
    const Vector upright[4] = {{17, 42}, {23, 42}, {17, 58}, {23, 58}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(upright[i].x, first.corners[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(upright[i].y, first.corners[i].y) << "corner " << i;
    }
    // Along a horizontal curve the later links lie across it: 16 wide, 6 high.
    for (const auto* links : {&first, &second}) {
        // Link 0 of the first image is the upright one checked above, so its loop starts at 1.
        // Centres are at 20 + 30k for the samples and 35 + 30k for the midpoints.
        for (int k = links == &first ? 1 : 0; k < links->count; ++k) {
            const Vector* c = &links->corners[4 * k];
            const float cx = links == &first ? 20.0f + 30 * k : 35.0f + 30 * k;
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(8, std::fabs(c[i].x - cx), 0.1) << "link " << k << " corner " << i;
                EXPECT_NEAR(3, std::fabs(c[i].y - 50), 0.1) << "link " << k << " corner " << i;
            }
        }
    }

    testsupport::GLCallCounter calls;
    rope->draw();
    EXPECT_EQ(2, calls.drawElements());
    EXPECT_EQ(0, calls.drawArrays());
    EXPECT_EQ(static_cast<GLenum>(GL_UNSIGNED_SHORT), calls.lastIndexType());
    // Each link is two triangles, six indices, and image 2 is drawn last: 6 × 5 = 30.
    EXPECT_EQ(6 * 5, calls.lastCount()) << "image 2 draws its own five links, no more";
    EXPECT_EQ(6u * 4, rope->chainColours.colours.size());
    EXPECT_EQ(5u * 4, rope->chainColours2.colours.size());
}

TEST_F(RopeDrawingTest, ACutChainsPiecesKeepTheirTintsAndTheTailCopyStaysInside)
{
    Bungee* rope = ropeThrough(across(20, 50, {60, 60, 60, 60}));
    rope->setUnBreakable();
    rope->draw();
    ASSERT_EQ(8u * 4, rope->chainColours.colours.size());
    ASSERT_EQ(7u * 4, rope->chainColours2.colours.size());
    // Copies, because the next draw writes alpha into the same caches.
    const std::vector<RGBAColor> main = rope->chainColours.colours;
    const std::vector<RGBAColor> main2 = rope->chainColours2.colours;

    // An inner cut: the head piece gets a loose end, so the rope now has 6 points and the tail
    // piece starts at index 4.
    rope->setCut(2);
    rope->removePart(2);
    rope->cutTime = 1.5f;
    ASSERT_EQ(6, rope->parts->count());
    testsupport::GLCallCounter calls;
    rope->draw();
    EXPECT_EQ(4, calls.drawElements()) << "two pieces of two images each";
    // The comparisons below are exact, so the division is done in double and narrowed once.
    const float alpha = static_cast<float>(1.5 / 1.95);
    for (size_t i = 0; i < main.size(); ++i) {
        const RGBAColor c = rope->chainColours.colours[i];
        EXPECT_TRUE(c.r == main[i].r && c.g == main[i].g && c.b == main[i].b) << "head tint " << i;
        // The head piece has four points, thus 6 links of 4 colours, 24 in all. The remaining 8
        // colours belong to links no longer drawn from this cache and keep alpha 1.
        EXPECT_EQ(i < 24 ? alpha : 1.0f, c.a) << "only the head piece's 6 links fade here";
    }
    for (size_t i = 0; i < main2.size(); ++i) {
        const RGBAColor c = rope->chainColours2.colours[i];
        EXPECT_TRUE(c.r == main2[i].r && c.g == main2[i].g && c.b == main2[i].b) << "head tint 2, " << i;
    }
    // 8 × (6 − 1) colours each, the first from the main caches at colour 4 × 4.
    ASSERT_EQ(40u, rope->tailChainColours.colours.size());
    ASSERT_EQ(40u, rope->tailChainColours2.colours.size());
    // The main cache holds 32 colours, so from 16 on only 16 are left to copy, though the tail
    // cache has room for 40. The second image's cache holds 28, which leaves 12.
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(main[16 + i].r, rope->tailChainColours.colours[i].r) << "tail tint " << i;
        EXPECT_EQ(main[16 + i].b, rope->tailChainColours.colours[i].b) << "tail tint " << i;
    }
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(main2[16 + i].g, rope->tailChainColours2.colours[i].g) << "tail tint 2, " << i;
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(alpha, rope->tailChainColours.colours[i].a) << "the tail piece's 2 links fade";

    // Later frames keep every tint.
    const std::vector<RGBAColor> tail = rope->tailChainColours.colours;
    rope->cutTime = 0.5f;
    rope->draw();
    // Goes over all 40 colours, also those that did not come from the main cache: a tint picked
    // anew on each frame would make the links flicker.
    for (size_t i = 0; i < tail.size(); ++i)
        EXPECT_EQ(tail[i].r, rope->tailChainColours.colours[i].r) << "tail tint " << i;
}

TEST_F(RopeDrawingTest, ChainTintsComeFromTheDecorationStreamNotTheGameOnes)
{
    // Remembers the first number after the seed and seeds again. If drawing took even one number,
    // the rand() below would return a later one.
    std::srand(5);
    const int next = std::rand();
    std::srand(5);
    std::vector<RGBAColor> tints[2];
    for (auto& t : tints) {
        ParticleRandom::decoration().seed(99);
        Bungee* rope = ropeThrough(across(20, 50, {60, 60, 60, 60}));
        rope->setUnBreakable();
        rope->draw();
        t = rope->chainColours.colours;
    }
    EXPECT_EQ(next, std::rand()) << "drawing a chain took numbers from rand()";
    ASSERT_EQ(tints[0].size(), tints[1].size());
    EXPECT_EQ(0, std::memcmp(tints[0].data(), tints[1].data(), tints[0].size() * sizeof(RGBAColor)));
    int white = 0, tinted = 0;
    for (size_t i = 0; i < tints[0].size(); i += 4) {
        const RGBAColor c = tints[0][i];
        bool known = c.r == 1 && c.g == 1 && c.b == 1;
        // Must come before the loop over the tints: up to here known means white, afterwards it
        // also covers the listed tints.
        white += known;
        for (const RGBAColor& t : bungeedraw::kLinkTints)
            known = known || (c.r == t.r && c.g == t.g && c.b == t.b);
        tinted += known && c.r != 1;
        EXPECT_TRUE(known) << "link " << i / 4;
    }
    // Five points make 8 links on image 1, and each must be counted once, as white or as tinted.
    EXPECT_EQ(8, white + tinted);
}

TEST_F(RopeDrawingTest, MissingOrQuadlessLinkImagesDrawNothing)
{
    for (bool loaded : {false, true}) {
        // Takes the place of the fixture's resources while it lives; with those, the chain would
        // find its quads and draw.
        elementtest::ResourceScope scope;
        if (loaded) {
            scope.resources->put(SET_IMG_EXP_CHAIN, elementtest::makeTexture(6, 16));
            scope.resources->put(SET_IMG_EXP_CHAIN_2, elementtest::makeTexture(6, 16));
        }
        Bungee* rope = ropeThrough(across(20, 50, {60, 60, 60}));
        rope->setUnBreakable();
        testsupport::GLCallCounter calls;
        rope->draw();
        EXPECT_EQ(0, calls.draws()) << (loaded ? "textures without quads" : "no textures");
    }
}

} // namespace
