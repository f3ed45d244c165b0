// The hidden blue star: its three states, the show, hide and collect animations, the sparkle that
// follows the show, the petals and the sound of a collection, its floating and its mover.
#include <gtest/gtest.h>

#include "framework/YString.h"
#include "game/Mover.h"
#include "game/elements/HiddenElement.h"
#include "graphics/animation/Animation.h"
#include "support/FixedStep.h"
#include "support/LevelCanvas.h"
#include "support/YStrings.h"

namespace {

using testsupport::str;

// Each test starts with a new star at (300, 400) that has not been shown yet. The tests reach its
// parts by name, and timelines by number: 0 is the show on the glow, 2 the hide and 3 the sparkle
// on the star.
class HiddenElementTest : public testsupport::EffectsTest {
protected:
    HiddenElementTest()
    {
        flower = HiddenElement::createWithResID(SET_IMG_OBJ_BLUE_STAR);
        flower->x = 300;
        flower->y = 400;
    }
    BaseElement* part(const char* name) { return flower->getChildWithName(str(name)); }
    // The third argument lets the mover run and the fourth lets the timelines run. Tests that need
    // the timelines to stand still call update themselves.
    void steps(int n, bool moving = true)
    {
        for (int i = 0; i < n; i++)
            flower->update(kStep, kStep, moving, true);
    }
    // The burst's timeline is on the first child of each petal holder and not on the holder, whose
    // rotation just sets the direction.
    bool petalsPlaying()
    {
        BaseElement* petals = part("petalsContainer");
        for (int i = 0; i < petals->childrenCount(); i++)
            if (petals->getChild(i)->getChild(0)->isTimelineAtIndexPlaying(0))
                return true;
        return false;
    }

    HiddenElement* flower;
};

TEST_F(HiddenElementTest, StartsHiddenAndInvisible)
{
    EXPECT_EQ(flower->starState, HIDDEN_STAR_HIDDEN);
    EXPECT_EQ(flower->color.a, 0);
    // The flower's own alpha is 0 and must not reach the parts, which fade by their own timelines.
    EXPECT_FALSE(flower->passColorToChildren);
    for (const char* name : {"shine", "glow", "blueStar"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(part(name), nullptr);
        EXPECT_EQ(part(name)->color.a, 0);
        EXPECT_EQ(part(name)->width, 60) << "the pre-cut size";
    }
    BaseElement* petals = part("petalsContainer");
    ASSERT_NE(petals, nullptr);
    ASSERT_EQ(petals->childrenCount(), 6);
    // Two sets of three, each 120 degrees apart, together fill the circle at steps of 60. The
    // order matters because it is the drawing order.
    const float angles[6] = {30, 150, 270, 90, 210, 330};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(petals->getChild(i)->rotation, angles[i]);
    // Drawn in the order petals, shine, glow, star.
    EXPECT_EQ(flower->getChild(0), petals);
    EXPECT_EQ(flower->getChild(3), part("blueStar"));
}

// The timelines for showing and hiding last 12 steps, 0.2 s. The checks made right after a call,
// without a step between, show what must change at once.
TEST_F(HiddenElementTest, ShowsHidesAndIsCollectedOnce)
{
    flower->hideBlueStar();
    EXPECT_EQ(flower->starState, HIDDEN_STAR_HIDDEN) << "hiding a hidden star does nothing";

    flower->showBlueStar();
    EXPECT_EQ(flower->starState, HIDDEN_STAR_SHOWN);
    steps(12); // 0.2 s
    EXPECT_NEAR(part("blueStar")->color.a, 1, 1e-5);
    EXPECT_NEAR(part("glow")->scaleX, 1, 1e-5);

    flower->hideBlueStar();
    EXPECT_EQ(flower->starState, HIDDEN_STAR_HIDDEN);
    EXPECT_EQ(part("shine")->color.a, 0) << "the flash goes at once";
    steps(6);
    // Halfway through the hide the scale is half. The wide tolerance allows for where the step
    // falls between key frames.
    EXPECT_NEAR(part("blueStar")->scaleX, 0.5, 0.02) << "the star shrinks from full size";
    steps(6);
    EXPECT_NEAR(part("glow")->color.a, 0, 1e-5);

    flower->showBlueStar();
    // The hide left its own values on the star, so the new show must apply its first key frame
    // immediately instead of waiting for the next update.
    EXPECT_EQ(part("blueStar")->scaleX, 0) << "a new show starts from its first key frame";
    steps(12);
    flower->collectBlueStar();
    EXPECT_EQ(flower->starState, HIDDEN_STAR_COLLECTED);
    EXPECT_TRUE(petalsPlaying());
    EXPECT_EQ(sound.sounds->plays(SET_SND_SP_CLOVERLEAF), 1);
    steps(60);
    EXPECT_FALSE(petalsPlaying());
    EXPECT_NEAR(part("blueStar")->color.a, 0, 1e-5);

    // The state guards a second call. Without it a star touched again would repeat its sound and
    // its petals.
    flower->collectBlueStar();
    EXPECT_EQ(sound.sounds->plays(SET_SND_SP_CLOVERLEAF), 1) << "no second sound";
    EXPECT_FALSE(petalsPlaying()) << "no second burst";
}

// Collected is the final state, and it can be reached straight from hidden, as here. Neither the
// show nor the hide timeline may start after it.
TEST_F(HiddenElementTest, CollectedIgnoresShowAndHide)
{
    flower->collectBlueStar();
    steps(60);
    flower->showBlueStar();
    EXPECT_EQ(flower->starState, HIDDEN_STAR_COLLECTED);
    EXPECT_FALSE(part("glow")->isTimelineAtIndexPlaying(0));
    flower->hideBlueStar();
    EXPECT_EQ(flower->starState, HIDDEN_STAR_COLLECTED);
    EXPECT_FALSE(part("blueStar")->isTimelineAtIndexPlaying(2));
}

// The show runs for 12 steps. It is hidden after 6, and 6 + 9 = 15 steps take it past the end,
// where the sparkle starts all the same.
TEST_F(HiddenElementTest, TheSparkleStartsWhenTheShowEndsEvenIfHiddenSince)
{
    flower->showBlueStar();
    steps(6);
    EXPECT_FALSE(part("blueStar")->isTimelineAtIndexPlaying(3));
    flower->hideBlueStar();
    steps(9); // the show ends at 0.2 s
    EXPECT_TRUE(part("blueStar")->isTimelineAtIndexPlaying(3));
    Animation* star = static_cast<Animation*>(part("blueStar"));
    const int frame = star->quadToDraw;
    // Three steps are 0.05 s, one frame, so the quad has to differ from the one just read. The
    // frames run over quads 1 to 18.
    steps(3);
    EXPECT_NE(star->quadToDraw, frame) << "frames of 0.05 s";
    EXPECT_GE(star->quadToDraw, 1);
    EXPECT_LE(star->quadToDraw, 18);
}

// The position at the call is the middle of the movement. Each quarter is 30 steps, half a second:
// first up to 388, back through 400, down to 412 and back again.
TEST_F(HiddenElementTest, FloatsTwelvePixelsEachWayEveryTwoSeconds)
{
    flower->createAnimation();
    const float expected[4] = {388, 400, 412, 400};
    for (int quarter = 0; quarter < 4; quarter++) {
        steps(30);
        EXPECT_NEAR(flower->y, expected[quarter], 1e-3) << "after " << (quarter + 1) * 0.5 << " s";
        EXPECT_EQ(flower->x, 300);
    }
    // Without animating, the timelines stand still.
    flower->update(kStep, kStep, true, false);
    flower->update(kStep, kStep, true, false);
    EXPECT_NEAR(flower->y, 400, 1e-3);
}

// In half a second the mover goes 60 * 0.5 = 30 px and turns 90 * 0.5 = 45 degrees. At that moment
// the floating alone would have y at 388, so the equality with m->pos shows that the mover has the
// last word.
TEST_F(HiddenElementTest, AMovingMoverPlacesTheFlowerAfterItsTimelines)
{
    flower->createAnimation();
    Mover* m = Mover::allocAndAutorelease()->initWithPathCapacityMoveSpeedRotateSpeed(10, 60, 90);
    m->setPathFromStringandStart(str("0,0,200,0"), Vector{300, 400});
    m->start();
    flower->setMover(m);
    steps(30);
    EXPECT_EQ(flower->x, m->pos.x);
    EXPECT_EQ(flower->y, m->pos.y);
    EXPECT_GT(flower->x, 320) << "moved along its path";
    EXPECT_NEAR(flower->rotation, 45, 1e-3) << "turned by the mover";

    // A level with clocks keeps the mover still; the floating goes on.
    steps(30, false);
    // With the mover still, the timeline's values stand: x is the flower's own 300, and y is back
    // at 400 after a full second of floating.
    EXPECT_NEAR(flower->x, 300, 1e-3);
    EXPECT_NEAR(flower->y, 400, 1e-3);
}

class HiddenElementCanvasTest : public testsupport::EffectsCanvasTest {};

// The canvas has one pixel for ten scene units, so (305, 405) is the middle of pixel (30, 40).
TEST_F(HiddenElementCanvasTest, ShowsOnlyWhileShown)
{
    HiddenElement* flower = HiddenElement::createWithResID(SET_IMG_OBJ_BLUE_STAR);
    flower->x = 305;
    flower->y = 405;
    flower->update(kStep, kStep, true, true);
    flower->draw();
    EXPECT_TRUE(testsupport::pixelNear(testsupport::Pixel{0, 0, 0, 255}, gl.pixel(30, 40)));

    flower->showBlueStar();
    for (int i = 0; i < 30; i++)
        flower->update(kStep, kStep, true, true);
    flower->draw();
    const testsupport::Pixel centre = gl.pixel(30, 40);
    EXPECT_GT(centre.r + centre.g + centre.b, 0);
}

} // namespace
