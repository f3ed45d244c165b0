// The superpower tip: its layout from the art, one showing from the glow's growth to the tip
// hiding itself, and a second showing that starts everything again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "framework/YString.h"
#include "game/effects/SuperpowerTip.h"
#include "game/gadgets/GadgetFixture.h"
#include "graphics/element/Image.h"
#include "graphics/text/Text.h"
#include "support/CanvasTest.h"

namespace {

using namespace gadgettest;
using testsupport::Pixel;

// A step that adds up exactly: 6.5 s is 104 of them.
constexpr float kTick = 0.0625f;

// Runs the tip on a canvas cleared to a grey of 0.2, so a pixel nobody drew on reads 51, which is
// 0.2 × 255. The world is a member and exists before SetUp() calls the tip's init, which lays out
// from the art.
class SuperpowerTipTest : public testsupport::CanvasTest {
protected:
    SuperpowerTipTest() : CanvasTest(0.2f) {}

    void SetUp() override
    {
        CanvasTest::SetUp();
        tip = SuperpowerTip::allocAndAutorelease()->init();
    }
    // Updates in ticks, drawing after each as the scene does.
    void advance(float seconds)
    {
        const int ticks = static_cast<int>(std::lround(seconds / kTick));
        for (int i = 0; i < ticks; i++) {
            tip->update(kTick);
            tip->draw();
        }
    }
    // One image is drawn for all the spots in turn, so after a draw it holds the scale of the last
    // spot, number 12.
    float glowScale() const { return tip->glowImage->scaleX; }
    float glowAlpha() const { return tip->glowImage->color.a; }

    GadgetWorld world;
    SuperpowerTip* tip = nullptr;
    YString* message = YString::createWithAscii("Superpowers!", -1);
};

TEST_F(SuperpowerTipTest, IsLaidOutFromTheArtAndStartsHidden)
{
    EXPECT_FALSE(tip->visible);
    ASSERT_NE(nullptr, tip->tipText);
    EXPECT_EQ(190, tip->tipText->x) << "the centre of the tip's box";
    EXPECT_EQ(530, tip->tipText->y) << "300 px below it";
    EXPECT_EQ(CENTER, tip->tipText->anchor);
    EXPECT_EQ(HCENTER, tip->tipText->alignment);
    EXPECT_EQ(CENTER, tip->glowImage->anchor);
    EXPECT_EQ(8, tip->glowImage->quadToDraw);

    // The box is 200 wide at (90, 180); spot i is centred at (103 + 20 i, 203 + 10 (i mod 3)).
    ASSERT_EQ(13, tip->glowParts->count());
    for (int i = 0; i < 13; i++) {
        SingleGlowPart* part = tip->glowParts->objectAtIndex(i);
        const double cx = 103 + 20 * i, cy = 203 + 10 * (i % 3);
        // The spots spread by 1.25 from the box's corner. That widens the 200 px box to 250, and
        // the 25 px taken off x keep it centred on 190. Spot 0 at 103 lands on 90 + 16.25 - 25 =
        // 81.25.
        EXPECT_FLOAT_EQ(static_cast<float>(90 + (cx - 90) * 1.25 - 25), part->x) << "spot " << i;
        EXPECT_FLOAT_EQ(static_cast<float>(180 + (cy - 180) * 1.25 + 300), part->y) << "spot " << i;
        EXPECT_FLOAT_EQ(static_cast<float>(GLOW_PART_SIZES[i] * 1.5), part->scale) << "spot " << i;
    }
}

TEST_F(SuperpowerTipTest, OneShowingGrowsTheGlowFadesTheTextInAndOutAndHidesAt6AndAHalfSeconds)
{
    tip->showWithMessage(message);
    EXPECT_TRUE(tip->visible);
    EXPECT_TRUE(tip->updateable);
    EXPECT_EQ(message, tip->tipText->string);
    tip->draw();
    EXPECT_EQ(0, glowScale()) << "the first frame draws every spot at scale 0";
    EXPECT_EQ(0, tip->tipText->color.a);
    EXPECT_EQ(1, tip->tipText->color.r);

    const float lastSpot = GLOW_PART_SIZES[12] * 1.5f;
    // Half of the text's 0.5 s has passed, so alpha and red both stand at 0.5, while the glow is
    // at 0.25 / 0.7, about 36 percent of its full size.
    advance(0.25f);
    EXPECT_NEAR(0.5f, tip->tipText->color.a, 1e-5) << "the text fades in over 0.5 s";
    EXPECT_NEAR(0.5f, tip->tipText->color.r, 1e-5) << "toward black";
    EXPECT_NEAR(0.25 / 0.7 * lastSpot, glowScale(), 1e-5) << "the glow grows over 0.7 s";
    advance(0.25f);
    EXPECT_EQ(1, tip->tipText->color.a);
    EXPECT_EQ(0, tip->tipText->color.r);
    advance(0.25f);
    EXPECT_FLOAT_EQ(lastSpot, glowScale());
    EXPECT_EQ(1, glowAlpha());

    // The two fades start together but differ in length: 0.25 s in, the glow has lost 0.25 / 0.8
    // and stands at 0.6875, the text 0.25 / 1.0.
    advance(5.0f); // 5.75 s
    EXPECT_NEAR(1 - 0.25 / 0.8, glowAlpha(), 1e-5) << "the glow fades from 5.5 s";
    EXPECT_NEAR(0.75f, tip->tipText->color.a, 1e-5) << "the text from 5.5 s to 6.5 s";
    advance(0.5f); // 6.25 s
    // At 6.25 s the glow's alpha is 0.0625. The next tick, 6.3125 s, is already past the end of
    // its fade, so this small value stays and never becomes 0.
    const float last = glowAlpha();
    EXPECT_NEAR(1 - 0.75 / 0.8, last, 1e-5);
    advance(0.1875f); // 6.4375 s
    EXPECT_EQ(last, glowAlpha()) << "after 6.3 s the last alpha set stays";
    EXPECT_TRUE(tip->visible);
    advance(kTick); // 6.5 s
    EXPECT_FALSE(tip->visible);
    EXPECT_FALSE(tip->updateable);
    const float shown = tip->shownTime;
    advance(1);
    EXPECT_EQ(shown, tip->shownTime) << "a hidden tip is not updated";
}

TEST_F(SuperpowerTipTest, ASecondShowingRestartsEverything)
{
    tip->showWithMessage(message);
    // At 5.875 s the first showing is fading, so the glow's alpha, about 0.53, and the text's are
    // both away from their starting values and a missed reset would show.
    advance(5.875f);
    ASSERT_LT(glowAlpha(), 1);
    YString* second = YString::createWithAscii("Again", -1);
    tip->showWithMessage(second);
    EXPECT_EQ(0, tip->shownTime);
    EXPECT_EQ(1, glowAlpha());
    EXPECT_EQ(0, tip->tipText->color.a) << "the text's timeline starts over";
    EXPECT_EQ(second, tip->tipText->string);
    tip->draw();
    EXPECT_EQ(0, glowScale());

    // The first showing would have hidden the tip at 6.5 s. Still being visible at 6.875 s means
    // its end time no longer counts.
    advance(1.0f); // 6.875 s after the first showing
    EXPECT_TRUE(tip->visible);
    EXPECT_EQ(1, tip->tipText->color.a);
    advance(5.4375f); // 6.4375 s after the second
    EXPECT_TRUE(tip->visible);
    advance(kTick);
    EXPECT_FALSE(tip->visible);
}

TEST_F(SuperpowerTipTest, TheGlowSpotsAreDrawnAtTheirPlacesAndNothingWhileHidden)
{
    tip->draw();
    for (int j = 0; j < gl.height(); j++) {
        // A fatal check stops at the first wrong pixel instead of reporting all the others too.
        for (int i = 0; i < gl.width(); i++)
            ASSERT_EQ(51, gl.pixel(i, j).r) << "hidden: pixel (" << i << ", " << j << ")";
    }
    tip->showWithMessage(message);
    // One second lies after the growth of 0.7 s and before the fade at 5.5 s, so the spot has its
    // full size and the art's own colour.
    advance(1.0f);
    // Spot 0: 20 × 20 art at 1.5 times, centred on (81.25, 503.75).
    const Pixel glow = quadColour(SET_IMG_SUPER_POWERS, 8);
    const Pixel p = gl.pixel(8, 50);
    EXPECT_NEAR(glow.r, p.r, 1);
    EXPECT_NEAR(glow.g, p.g, 1);
    EXPECT_NEAR(glow.b, p.b, 1);
    // A canvas pixel covers 10 px, so pixel 6 is centred on x 65. Spot 0 is 30 px wide and starts
    // at 81.25 - 15 = 66.25, just to the right of it.
    EXPECT_EQ(51, gl.pixel(6, 48).r) << "(65, 485) is outside spot 0";
}

// Uses no fixture, since SuperpowerTipTest would load the art. The clock that hides the tip must
// run by itself: 104 ticks are 6.5 s, with no draw in between.
TEST(SuperpowerTipWithoutArt, ShowsAndHidesWithoutItsPictureOrFont)
{
    GadgetWorld world(false);
    SuperpowerTip* tip = SuperpowerTip::allocAndAutorelease()->init();
    tip->showWithMessage(YString::createWithAscii("x", -1));
    for (int i = 0; i < 104; i++)
        tip->update(kTick);
    EXPECT_FALSE(tip->visible);
}

} // namespace
