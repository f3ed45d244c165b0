// The water: its lights and their pauses, the scrolling waves, the bubble emitter on the bottom,
// touch bubbles and splashes; and, drawn headless, its body, waves and tint inside its rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/YString.h"
#include "game/effects/WaterParticles.h"
#include "game/elements/WaterElement.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/element/ScissorElement.h"
#include "graphics/particles/ParticleRandom.h"
#include "graphics/timeline/Timeline.h"
#include "support/FixedStep.h"
#include "support/LevelCanvas.h"

namespace {

using testsupport::Pixel;

// Child indices of the water: the shafts are 0 to 10, the spot is 11 and the pool 12. LIGHTS is a
// count, the eleven shafts and the spot, and equals POOL because the pool comes right after the
// lights.
enum { LIGHTS = 12, SPOT = 11, POOL = 12 };
// The fixture's waves are 100 wide.
constexpr float kWaveWidth = 100;

// Quad 0 is the body, 1 the tint and 3 the front wave, as the drawing tests below use them.
Pixel waterColour(int quad)
{
    return testsupport::quadColour(SET_IMG_WATER_TILE, quad);
}

class WaterTest : public testsupport::EffectsTest {
protected:
    // The lights and bubbles draw from this shared random stream. Seeding it for each test keeps
    // the results independent of which tests ran before.
    WaterTest() { ParticleRandom::decoration().seed(5); }
    WaterElement* water(float w = 640, float h = 360)
    {
        WaterElement* e = WaterElement::allocAndAutorelease()->initWithWidthAndHeight(w, h);
        // Puts the bottom edge on the screen's bottom at 960, so the default height of 360 has its
        // surface at 600.
        e->y = 960 - h;
        return e;
    }
    static float targetAlpha(BaseElement* light)
    {
        // Key frame 1 of the colour track is where the fade in ends, so its alpha is the
        // brightness the light reaches.
        return light->getTimeline(0)->getTrack(TRACK_COLOR)->getKeyFrame(1)->value.color.a;
    }
};

TEST_F(WaterTest, ShaftsStandATenthOfTheScreenApartAndTheSpotInTheMiddleHalf)
{
    WaterElement* w = water();
    // Eleven shafts, the spot and the pool. Asserted, because the indices below rely on it.
    ASSERT_EQ(w->childrenCount(), 13);
    for (int i = 0; i < 11; i++) {
        SCOPED_TRACE(i);
        BaseElement* shaft = w->getChild(i);
        // The shafts run from -64 to 576 in steps of 64; the first starts off the left edge.
        EXPECT_EQ(shaft->x, (i - 1) * 64.0f);
        EXPECT_EQ(shaft->y, 0);
        // The outermost shaft on each side reaches only half the brightness of the others.
        EXPECT_EQ(targetAlpha(shaft), i == 0 || i == 10 ? 0.5f : 1.0f);
        EXPECT_EQ(shaft->color.a, 0) << "lights start dark";
        EXPECT_EQ(shaft->width, 100) << "the pre-cut frame";
    }
    BaseElement* spot = w->getChild(SPOT);
    EXPECT_TRUE(spot->name->isEqualToString(YString::createWithUtf8("spot", -1)));
    EXPECT_EQ(targetAlpha(spot), 0.6f);
    EXPECT_GE(spot->x, 160);
    EXPECT_LE(spot->x, 480);
    EXPECT_EQ(spot->x, std::floor(spot->x));
    EXPECT_EQ(w->getChild(POOL), w->pool);
}

TEST_F(WaterTest, LightsWaitFadeInHoldFadeOutAndWaitAgain)
{
    WaterElement* w = water();
    // Eight seconds are enough for two cycles in the worst case: pauses of 2 and 1 s plus two
    // cycles of 2 s make 7 s.
    const int frames = 8 * 60;
    std::vector<std::vector<float>> alpha(LIGHTS), spotX;
    std::vector<float> spotPlaces;
    for (int f = 0; f < frames; f++) {
        w->update(kStep);
        for (int i = 0; i < LIGHTS; i++)
            alpha[i].push_back(w->getChild(i)->color.a);
        // A place is recorded only when it differs from the last one, so the list holds the
        // starting place and one entry for each move.
        if (spotPlaces.empty() || spotPlaces.back() != w->getChild(SPOT)->x)
            spotPlaces.push_back(w->getChild(SPOT)->x);
    }
    for (int i = 0; i < LIGHTS; i++) {
        SCOPED_TRACE(i);
        const float target = targetAlpha(w->getChild(i));
        const std::vector<float>& a = alpha[i];
        int f = 0;
        int cycles = 0;
        int darkSince = 0;
        while (true) {
            // Skip the dark frames; f then stands on the first lit one.
            while (f < frames && a[f] == 0)
                f++;
            // A cycle takes about 120 frames. One that starts too near the end of the recording is
            // left out, so the indices below stay inside it.
            if (f + 130 >= frames)
                break;
            // A pause of 0 to 2 s first, then 0 to 1 s between cycles (a frame either way for
            // the steps the pause starts and ends in).
            const float pause = (f - darkSince) * kStep;
            EXPECT_LE(pause, (cycles == 0 ? 2.0f : 1.0f) + 2.5f * kStep);
            // The last dark frame is time 0 of the cycle, so start + n is n / 60 s into it: 42 is
            // 0.7 s, 78 is 1.3 s and 100 is about 1.67 s, in the fade out.
            const int start = f - 1;
            EXPECT_NEAR(a[start + 42], target, 0.02) << "in after 0.7 s";
            EXPECT_NEAR(a[start + 60], target, 1e-5) << "held";
            EXPECT_NEAR(a[start + 78], target, 1e-5) << "held until 1.3 s";
            EXPECT_LT(a[start + 100], target) << "fading out";
            // From the first lit frame on to the next dark one, which ends this cycle and begins
            // the pause measured in the next round.
            f = start + 1;
            while (f < frames && a[f] != 0)
                f++;
            EXPECT_NEAR((f - start) * kStep, 2.0, 2 * kStep) << "one cycle lasts 2 s";
            darkSince = f;
            cycles++;
        }
        EXPECT_GE(cycles, 2);
    }
    // The starting place and two finished cycles make three.
    EXPECT_GE(spotPlaces.size(), 3u) << "the spot moves after every cycle";
    for (float x : spotPlaces) {
        EXPECT_GE(x, 160);
        EXPECT_LE(x, 480);
    }
}

TEST_F(WaterTest, WavesScrollAtTwoHundredAndWrap)
{
    WaterElement* w = water();
    EXPECT_EQ(w->quad2Offset, kWaveWidth);
    EXPECT_EQ(w->quad3Offset, 0);
    // At 200 px/s a sixteenth of a second is 12.5 px. Both numbers are exact in binary, so the
    // offsets can be compared without a tolerance.
    w->update(0.0625f);
    EXPECT_EQ(w->quad2Offset, kWaveWidth - 12.5f);
    EXPECT_EQ(w->quad3Offset, 12.5f);
    // Seven steps in all come to 87.5: one offset has fallen from 100 to 12.5 while the other rose
    // from 0. The eighth step reaches the wrap on both at once.
    for (int i = 0; i < 6; i++)
        w->update(0.0625f);
    EXPECT_EQ(w->quad2Offset, 12.5f);
    EXPECT_EQ(w->quad3Offset, 87.5f);
    w->update(0.0625f);
    EXPECT_EQ(w->quad2Offset, kWaveWidth) << "arrived at 0: back to the tile's width";
    EXPECT_EQ(w->quad3Offset, 0) << "arrived at the tile's width: back to 0";
}

TEST_F(WaterTest, TheBubbleEmitterFollowsTheBottom)
{
    WaterElement* w = water();
    // Half the width of 640. One bubble is already there before the first update.
    EXPECT_EQ(w->bubbles->x, 320);
    EXPECT_EQ(w->bubbles->particleCount, 1);
    w->update(kStep);
    EXPECT_EQ(w->bubbles->y, 960);
    // The scene lowers the water.
    w->y = 700;
    w->height = 200;
    // The emitter takes its height in update, from the water's position and height at that moment:
    // 700 + 200 = 900. Moving the water alone does not shift it.
    w->update(kStep);
    EXPECT_EQ(w->bubbles->y, 900);
}

TEST_F(WaterTest, ATouchAddsThreeBubblesAroundItWithoutMovingTheEmitter)
{
    // A width other than the screen's, so that half the water, 200, can be told from half the
    // screen, 320.
    WaterElement* w = water(400, 300);
    EXPECT_EQ(w->bubbles->sourcePosVar.x, 320) << "half the logical screen until the first touch";
    w->update(kStep);
    // The second touch shows that the first one left the emitter as it should be and not at the
    // touched point.
    for (int touch = 0; touch < 2; touch++) {
        const int before = w->bubbles->particleCount;
        w->addParticlesAtXY(150, 800);
        ASSERT_EQ(w->bubbles->particleCount, before + 3);
        // New particles go to the end of the array, so the three from this touch start at the old
        // count.
        for (int i = before; i < before + 3; i++) {
            const Particle& p = w->bubbles->particles[i];
            EXPECT_LE(std::fabs(p.pos.x - 150), 20);
            EXPECT_LE(std::fabs(p.pos.y - 800), 20);
        }
    }
    // Back at the middle of the bottom: 400 / 2 = 200, and 660 + 300 = 960.
    EXPECT_EQ(w->bubbles->x, 200);
    EXPECT_EQ(w->bubbles->y, 960);
    EXPECT_EQ(w->bubbles->sourcePosVar.x, 200) << "half the water's width from then on";
    EXPECT_EQ(w->bubbles->sourcePosVar.y, 0);
}

TEST_F(WaterTest, ASplashPutsTenDropsInThePoolUntilTheyAreDone)
{
    WaterElement* w = water();
    // Just under the surface, which lies at 600.
    w->addWaterParticlesAtXY(300, 606);
    // The clip is the pool's permanent child 0; the splash becomes child 1.
    ASSERT_EQ(w->pool->childrenCount(), 2);
    WaterDrops* drops = dynamic_cast<WaterDrops*>(w->pool->getChild(1));
    ASSERT_NE(drops, nullptr);
    EXPECT_EQ(drops->particleCount, 10);
    EXPECT_EQ(drops->x, 300);
    // The pool has to be the delegate to learn that the drops are finished; without that the
    // system would stay in it for good.
    EXPECT_EQ(drops->delegate, static_cast<ParticleSystemDelegate*>(w->pool));
    // 120 steps are 2 s, exactly the life of a drop, so none may be gone yet.
    for (int i = 0; i < 120; i++)
        w->update(kStep);
    EXPECT_EQ(w->pool->childrenCount(), 2) << "drops live 2 s";
    EXPECT_EQ(drops->particleCount, 10);
    // The last drop goes, the pool hears of it, then removes the system.
    for (int i = 0; i < 4; i++)
        w->update(kStep);
    // From here on drops is not read again: the pool has removed the system, and the pointer may
    // no longer be valid.
    EXPECT_EQ(w->pool->childrenCount(), 1);
    EXPECT_EQ(w->pool->getChild(0), w->clip);
}

TEST_F(WaterTest, SizesOfNothingOrNonsenseBuildAnEmptyWater)
{
    struct Case {
        float w, h;
    };
    // Nothing at all, a negative width beside a good height, and a NaN beside an infinity.
    for (const Case c : {Case{0, 0}, Case{-50, 100}, Case{NAN, INFINITY}}) {
        SCOPED_TRACE(::testing::Message() << c.w << " × " << c.h);
        WaterElement* w = WaterElement::allocAndAutorelease()->initWithWidthAndHeight(c.w, c.h);
        // Each side is judged by itself: -50 × 100 becomes 0 × 100, not 0 × 0. The clip and the
        // emitter must follow the corrected size and not the one passed in.
        EXPECT_EQ(w->width, std::isfinite(c.w) && c.w > 0 ? c.w : 0);
        EXPECT_EQ(w->height, std::isfinite(c.h) && c.h > 0 ? c.h : 0);
        EXPECT_EQ(w->clip->width, w->width);
        EXPECT_EQ(w->clip->height, w->height);
        EXPECT_EQ(w->bubbles->x, w->width / 2);
        EXPECT_EQ(w->getChild(10)->x, 576) << "the lights depend only on the screen";
        // Half a second, then a touch and a splash; on an empty water these need only run through.
        for (int i = 0; i < 30; i++)
            w->update(kStep);
        w->addParticlesAtXY(10, 10);
        w->addWaterParticlesAtXY(10, 10);
    }
}

TEST_F(WaterTest, WithoutItsArtTheWaterStillRuns)
{
    res()->remove(SET_IMG_WATER_TILE);
    WaterElement* w = water();
    // Without the tile the wave has no width, so there is nothing to scroll by. The offsets have
    // to stay at 0 for the whole second and not drift off.
    EXPECT_EQ(w->quad2Offset, 0);
    for (int i = 0; i < 60; i++)
        w->update(kStep);
    EXPECT_EQ(w->quad2Offset, 0);
    EXPECT_EQ(w->quad3Offset, 0);
    w->addWaterParticlesAtXY(100, 700);
}

TEST_F(WaterTest, ReseededTheDecorationRepeats)
{
    auto run = [this] {
        // Seeded before the water is built, because building it already draws from the stream, the
        // spot's place for one.
        ParticleRandom::decoration().seed(42);
        WaterElement* w = water();
        std::vector<float> seen;
        for (int f = 0; f < 240; f++) {
            w->update(kStep);
            // The touch comes at a fixed frame, since its bubbles use the same stream and a
            // different moment would change everything after it.
            if (f == 30)
                w->addParticlesAtXY(300, 800);
            seen.push_back(w->getChild(SPOT)->x);
            for (int i = 0; i < LIGHTS; i++)
                seen.push_back(w->getChild(i)->color.a);
            // The number of live bubbles is part of the result too: one bubble more or less
            // changes the length of the list.
            for (int i = 0; i < w->bubbles->particleCount; i++)
                seen.insert(seen.end(), {w->bubbles->particles[i].pos.x, w->bubbles->particles[i].pos.y});
        }
        return seen;
    };
    EXPECT_EQ(run(), run());
}

// ---- drawn

class WaterCanvasTest : public testsupport::EffectsCanvasTest {
protected:
    WaterCanvasTest() { ParticleRandom::decoration().seed(5); }
    // The water in the lower part of the screen, faded in, its lights off.
    WaterElement* water(float w = 640, float h = 360)
    {
        WaterElement* e = WaterElement::allocAndAutorelease()->initWithWidthAndHeight(w, h);
        e->y = 960 - h;
        // A tenth of a second takes the water through its fade in, so the colours below can be
        // compared at full strength.
        e->update(0.1f);
        // The lights come and go at random times and would change the pixels the tests read.
        for (int i = 0; i < LIGHTS; i++)
            e->getChild(i)->visible = false;
        return e;
    }
    std::vector<Pixel> row(float y)
    {
        // The canvas has one pixel for ten units of the screen, so y = 625 is pixel row 62 and the
        // 64 columns span 640.
        std::vector<Pixel> pixels;
        for (int i = 0; i < 64; i++)
            pixels.push_back(gl.pixel(i, int(y / 10)));
        return pixels;
    }
    // Compares colour only, not alpha. The lengths are taken to be equal, as they are for the
    // results of row.
    static bool same(const std::vector<Pixel>& a, const std::vector<Pixel>& b)
    {
        for (size_t i = 0; i < a.size(); i++)
            if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b)
                return false;
        return true;
    }
    // What a half transparent colour gives over an opaque one. The integer division drops a half,
    // one reason for the tolerance of 2 where this is used.
    static Pixel mix(Pixel top, Pixel under)
    {
        return Pixel{(top.r + under.r) / 2, (top.g + under.g) / 2, (top.b + under.b) / 2, 255};
    }

    const Pixel black{0, 0, 0, 255};
};

TEST_F(WaterCanvasTest, TheBodyFillsTheRectangleBelowTheWavesAndNothingAbove)
{
    WaterElement* w = water();
    w->drawBack();
    // One point in the middle, one near the lower left corner and one near the right edge. The
    // last check lies five units above the surface.
    EXPECT_TRUE(testsupport::pixelNear(waterColour(0), at(305, 705)));
    EXPECT_TRUE(testsupport::pixelNear(waterColour(0), at(5, 955)));
    EXPECT_TRUE(testsupport::pixelNear(waterColour(0), at(635, 665)));
    EXPECT_TRUE(testsupport::pixelNear(black, at(305, 595)));

    // Drawn over the body without clearing, as the second half of the same frame.
    w->draw();
    // The tint over the body: half its colour, half the body's.
    EXPECT_TRUE(testsupport::pixelNear(mix(waterColour(1), waterColour(0)), at(305, 705), 2));
    // Rows 0 to 59 are everything above y = 600. They are checked after both halves are drawn, so
    // neither may spill over.
    for (int j = 0; j < 60; j++)
        for (int i = 0; i < 64; i++)
            ASSERT_TRUE(testsupport::pixelNear(black, gl.pixel(i, j))) << "pixel " << i << ", " << j;
}

TEST_F(WaterCanvasTest, AnElementDrawnBetweenShowsThroughTheTint)
{
    WaterElement* w = water();
    RectangleElement* candy = RectangleElement::create();
    candy->x = 300;
    candy->y = 700;
    candy->width = candy->height = 100;
    // The order matters: the body goes behind the candy and the tint in front. Only then does the
    // candy show as half white, while the water beside it shows body and tint.
    w->drawBack();
    candy->draw();
    w->draw();
    EXPECT_TRUE(testsupport::pixelNear(mix(waterColour(1), Pixel{255, 255, 255, 255}), at(345, 745), 2));
    EXPECT_TRUE(testsupport::pixelNear(mix(waterColour(1), waterColour(0)), at(205, 745), 2));
}

TEST_F(WaterCanvasTest, TheWaveBandScrollsAndRepeatsAfterATile)
{
    // Steps of 12.5 px: eight make a tile. The wrap snaps to the tile's edge, so the offsets stay
    // on whole steps from the start.
    WaterElement* w = WaterElement::allocAndAutorelease()->initWithWidthAndHeight(640, 360);
    // Set up by hand, as the helper's update of 0.1 s would scroll 20 px and leave the offsets off
    // the 12.5 px grid. The two steps below make 0.125 s, which is also past the fade in.
    w->y = 600;
    w->update(0.0625f);
    w->update(0.0625f);
    // Clears first, so each band is drawn on black and holds nothing of the previous one.
    auto band = [&] {
        gl.clear(0, 0, 0, 1);
        w->drawBack();
        w->draw();
        return row(625);
    };
    const std::vector<Pixel> first = band();
    // Four steps are 50 px, half of the 100 px tile; the next four complete it.
    for (int i = 0; i < 4; i++)
        w->update(0.0625f);
    const std::vector<Pixel> half = band();
    EXPECT_FALSE(same(first, half)) << "half a tile later";
    for (int i = 0; i < 4; i++)
        w->update(0.0625f);
    EXPECT_TRUE(same(first, band())) << "a whole tile later";
    // Both halves of the front wave show along the band.
    bool left = false, right = false;
    // The two halves of the wave's quad have different colours. Finding both shows that the band
    // holds the whole tile and not one stretched part of it.
    for (const Pixel& p : first) {
        left = left || testsupport::pixelNear(waterColour(3), p);
        right = right || testsupport::pixelNear(testsupport::quadRightColour(SET_IMG_WATER_TILE, 3), p);
    }
    EXPECT_TRUE(left && right);
}

TEST_F(WaterCanvasTest, TheFirstFrameIsClearAndTheWaterOpaqueATenthLater)
{
    // Built without the helper, whose update would already have ended the fade in.
    WaterElement* w = WaterElement::allocAndAutorelease()->initWithWidthAndHeight(640, 360);
    w->y = 600;
    w->drawBack();
    w->draw();
    const std::vector<uint8_t> frame = gl.frame();
    // Four bytes make a pixel; red, green and blue have to be 0, while alpha is left out.
    for (size_t i = 0; i < frame.size(); i += 4)
        ASSERT_EQ(frame[i] + frame[i + 1] + frame[i + 2], 0) << "pixel " << i / 4;
    w->update(0.1f);
    w->drawBack();
    EXPECT_TRUE(testsupport::pixelNear(waterColour(0), at(305, 905)));
}

TEST_F(WaterCanvasTest, AWaterOfNoHeightDrawsNothing)
{
    WaterElement* w = water(640, 0);
    // The surface stays on the screen, so anything drawn by mistake would be seen and not cut off
    // by the screen's edge.
    w->y = 900;
    // A splash is added on purpose: its drops have to be clipped away as well when the water has
    // no height.
    w->addWaterParticlesAtXY(300, 906);
    w->update(kStep);
    w->drawBack();
    w->draw();
    const std::vector<uint8_t> frame = gl.frame();
    for (size_t i = 0; i < frame.size(); i += 4)
        ASSERT_EQ(frame[i] + frame[i + 1] + frame[i + 2], 0) << "pixel " << i / 4;
}

TEST_F(WaterCanvasTest, SplashDropsAndLightsStayInsideTheWater)
{
    WaterElement* w = water(640, 200);
    w->y = 760;
    // The helper hid the lights; here they are part of what must stay inside.
    for (int i = 0; i < LIGHTS; i++)
        w->getChild(i)->visible = true;
    w->addWaterParticlesAtXY(320, 766);
    // 150 steps are 2.5 s, so the first pause of every light, at most 2 s, is over.
    for (int i = 0; i < 150; i++)
        w->update(kStep);
    w->drawBack();
    w->draw();
    // Rows 0 to 75 lie above the surface at y = 760.
    for (int j = 0; j < 76; j++)
        for (int i = 0; i < 64; i++)
            ASSERT_TRUE(testsupport::pixelNear(black, gl.pixel(i, j))) << "pixel " << i << ", " << j;
}

TEST_F(WaterCanvasTest, ReseededTwoRunsDrawTheSamePixels)
{
    auto run = [this] {
        ParticleRandom::decoration().seed(77);
        // The second run must not draw over the first, or the transparent parts would blend with
        // what is already there.
        gl.clear(0, 0, 0, 1);
        WaterElement* w = WaterElement::allocAndAutorelease()->initWithWidthAndHeight(640, 400);
        w->y = 560;
        // The splash and the touch come at fixed frames in both runs, and only the last state is
        // drawn. Any difference in the 150 steps before it would show in the frame.
        for (int f = 0; f < 150; f++) {
            w->update(kStep);
            if (f == 20)
                w->addWaterParticlesAtXY(200, 566);
            if (f == 40)
                w->addParticlesAtXY(400, 800);
        }
        w->drawBack();
        w->draw();
        return gl.frame();
    };
    const std::vector<uint8_t> a = run();
    EXPECT_EQ(a, run());
}

} // namespace
