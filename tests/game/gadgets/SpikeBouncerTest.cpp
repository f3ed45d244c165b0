// Spikes and bouncers: which sizes exist, their collision quads, the contact-counting window, the
// bouncer's squash and the superpower outline of spikes and axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "framework/YString.h"
#include "game/effects/BoundsAnimations.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bouncer.h"
#include "game/gadgets/Spike.h"
#include "GadgetFixture.h"

namespace {

using namespace gadgettest;

// Lets a test check a quad's size without depending on the order of its corners.
struct Extent {
    float w, h;
};

// The axis-aligned size the four points cover.
Extent extent(const Vector* q)
{
    // Starts from the first point and not from zero, which would stretch the size of a quad lying
    // away from the origin.
    float minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
    for (int i = 1; i < 4; i++) {
        minX = std::min(minX, q[i].x);
        maxX = std::max(maxX, q[i].x);
        minY = std::min(minY, q[i].y);
        maxY = std::max(maxY, q[i].y);
    }
    return Extent{maxX - minX, maxY - minY};
}

// The outline is found by name among the owner's children, so this name must match the one given
// when it is made. Before the first showing the result is null.
BaseElement* outline(BaseElement* owner)
{
    YString* name = YString::createWithAscii("bounds", -1);
    return owner->getChildWithName(name);
}

// A size outside 1 to 4 gives null, so a caller has to check before using the spike. The quad is
// as long as the art but 10 px thick, whatever the art's height of 59.
TEST(Spike, OnlySizesOneToFourExistAndEachIsAsLongAsItsArt)
{
    GadgetWorld world;
    for (int size : {-1, 0, 5, 6, 125}) {
        EXPECT_EQ(nullptr, Spike::createWithPosXYWidthAngle(0, 0, size, 0)) << "size " << size;
    }
    const float widths[4] = {136, 213, 291, 363};
    for (int size = 1; size <= 4; size++) {
        Spike* s = Spike::createWithPosXYWidthAngle(300, 400, size, 0);
        ASSERT_NE(nullptr, s) << "size " << size;
        // Sizes count from 1 and the table from 0.
        EXPECT_EQ(widths[size - 1], s->width);
        EXPECT_EQ(59, s->height);
        EXPECT_FALSE(s->inFanStream);
        const Extent e = extent(s->collisionQuad);
        EXPECT_EQ(widths[size - 1], e.w) << "size " << size;
        EXPECT_EQ(10, e.h) << "size " << size;
    }
}

// Half the length is 213 / 2 = 106.5 and half the thickness is 5. The quarter turn takes the first
// corner's offset (-106.5, -5) to (5, -106.5), which puts it at (305, 293.5).
TEST(Spike, ASizeTwoSpikeTurnedAQuarterHasAQuadTenWideAndAsTallAsItsArt)
{
    GadgetWorld world;
    Spike* s = Spike::createWithPosXYWidthAngle(300, 400, 2, 90);
    EXPECT_EQ(90, s->rotation);
    EXPECT_DOUBLE_EQ(M_PI / 2, s->angleRadians);
    const Extent e = extent(s->collisionQuad);
    EXPECT_NEAR(10, e.w, 1e-3);
    EXPECT_NEAR(213, e.h, 1e-3);
    // The long edges run from the first point to the second and from the third to the fourth.
    EXPECT_NEAR(305, s->collisionQuad[0].x, 1e-3);
    EXPECT_NEAR(400 - 106.5, s->collisionQuad[0].y, 1e-3);
    EXPECT_NEAR(305, s->collisionQuad[1].x, 1e-3);
    EXPECT_NEAR(400 + 106.5, s->collisionQuad[1].y, 1e-3);
    EXPECT_NEAR(295, s->collisionQuad[2].x, 1e-3);
}

// While `turning` is set, each update takes the angle and the quad from the current rotation. Once
// it is cleared they are left alone.
TEST(Spike, ATurningTimelineKeepsTheQuadWithItUntilItEnds)
{
    GadgetWorld world;
    Spike* s = Spike::createWithPosXYWidthAngle(300, 400, 1, 0);
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(2);
    t->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, 0));
    t->addKeyFrame(makeRotationKeyFrame(0.5f, TRANSITION_LINEAR, 90));
    // Without the spike as delegate the timeline's end would not reach it and `turning` would stay
    // set.
    t->delegate = s;
    s->playTimeline(s->addTimeline(t));
    s->turning = true;
    // Fifteen steps are 0.25 s, half of the turn: 45 degrees.
    for (int i = 0; i < 15; i++)
        s->update(kStep, kStep, true);
    EXPECT_NEAR(45, s->rotation, 1e-3);
    EXPECT_NEAR(M_PI / 4, s->angleRadians, 1e-6);
    // Makes 35 steps in all, past the 30 that the turn takes.
    for (int i = 0; i < 20; i++)
        s->update(kStep, kStep, true);
    EXPECT_FALSE(s->turning) << "the timeline's end clears it";
    const float angle = static_cast<float>(s->angleRadians);
    s->update(kStep, kStep, true);
    EXPECT_EQ(angle, static_cast<float>(s->angleRadians)) << "and the quad stays where it was";
}

// The bar is inset by 20 px at both ends: 133 - 40 = 93 and 200 - 40 = 160. For width 1 its left
// edge is at 300 - 46.5 = 253.5, and its top is 10 px above the centre.
TEST(Bouncer, OnlyWidthsOneAndTwoExistAndTheBarIs40PxShorterThanTheArtAnd20Thick)
{
    GadgetWorld world;
    for (int w : {-1, 0, 3}) {
        EXPECT_EQ(nullptr, Bouncer::createWithPosXYWidthAngle(0, 0, w, 0)) << "width " << w;
    }
    const struct {
        int width;
        float art, bar;
    } cases[] = {{1, 133, 93}, {2, 200, 160}};
    for (const auto& c : cases) {
        Bouncer* b = Bouncer::createWithPosXYWidthAngle(300, 400, c.width, 0);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(c.art, b->width);
        EXPECT_EQ(88, b->height);
        const Extent e = extent(b->collisionQuad);
        EXPECT_EQ(c.bar, e.w) << "width " << c.width;
        EXPECT_EQ(20, e.h) << "width " << c.width;
        EXPECT_EQ(300 - c.bar / 2, b->collisionQuad[0].x);
        EXPECT_EQ(390, b->collisionQuad[0].y);
    }
    Bouncer* turned = Bouncer::createWithPosXYWidthAngle(300, 400, 2, 90);
    EXPECT_NEAR(20, extent(turned->collisionQuad).w, 1e-3);
    EXPECT_NEAR(160, extent(turned->collisionQuad).h, 1e-3);
}

TEST(Bouncer, TheSquashRunsThroughItsFiveQuadsAndEndsOnQuadZero)
{
    GadgetWorld world;
    Bouncer* b = Bouncer::createWithPosXYWidthAngle(300, 400, 1, 0);
    b->playTimeline(0);
    EXPECT_EQ(0, b->quadToDraw);
    // The highest quad is noted on the way, since the squash ends on the quad it began with and
    // the end state alone would not show that it ran.
    int highest = 0;
    for (int i = 0; i < 30; i++) {
        b->update(kStep, kStep, true);
        highest = std::max(highest, b->quadToDraw);
    }
    EXPECT_EQ(4, highest);
    EXPECT_EQ(0, b->quadToDraw);
    EXPECT_FALSE(b->isTimelineAtIndexPlaying(0));
    // Changing quads must leave the width alone.
    EXPECT_EQ(133, b->width);
}

// bounceWindow is a countdown. Running out clears bounceCount and sets the window back to 0.5 s,
// so it repeats once started; at zero it does not run at all.
TEST(CountingWindow, AStartedWindowClearsTheCountWithinHalfASecondAndRestartsAFreshOneStaysIdle)
{
    GadgetWorld world;
    Spike* spike = Spike::createWithPosXYWidthAngle(300, 400, 1, 0);
    Bouncer* bouncer = Bouncer::createWithPosXYWidthAngle(300, 400, 1, 0);
    // Two seconds, four times the length of a window, on gadgets whose window nobody started.
    for (int i = 0; i < 120; i++) {
        spike->bounceCount = 3;
        bouncer->bounceCount = 3;
        spike->update(kStep, kStep, true);
        bouncer->update(kStep, kStep, true);
    }
    EXPECT_EQ(3, spike->bounceCount) << "a window never started stays idle";
    EXPECT_EQ(0, spike->bounceWindow);
    EXPECT_EQ(3, bouncer->bounceCount);

    bouncer->bounceWindow = 0.5f;
    bouncer->bounceCount = 4;
    float elapsed = 0;
    // The limit of two seconds ends the loop when the count is not cleared, so the test fails
    // instead of hanging.
    while (bouncer->bounceCount != 0 && elapsed < 2) {
        bouncer->update(kStep, kStep, true);
        elapsed += kStep;
    }
    EXPECT_EQ(0, bouncer->bounceCount);
    // The small allowance covers rounding in the sum of the steps.
    EXPECT_LE(elapsed, 0.5f + 1e-4f);
    EXPECT_EQ(0.5f, bouncer->bounceWindow) << "the window starts again";
    bouncer->bounceCount = 2;
    // Half a second is 30 steps; one more allows for the countdown ending just above zero through
    // rounding.
    for (int i = 0; i < 31; i++)
        bouncer->update(kStep, kStep, true);
    EXPECT_EQ(0, bouncer->bounceCount) << "and clears the count again";
}

// The first showing builds the holder with as many frames as asked for. Later showings find it by
// name and reuse it, so the count of 1 below still leaves three frames.
TEST(BoundsOutline, IsMadeAtTheFirstShowingAndReusedWhateverTheLaterCount)
{
    GadgetWorld world;
    Spike* s = Spike::createWithPosXYWidthAngle(300, 400, 2, 0);
    s->stopBoundsAnim();
    EXPECT_EQ(0, s->childrenCount()) << "stopping before any showing does nothing";

    s->playBoundsAnim(3);
    BaseElement* holder = outline(s);
    ASSERT_NE(nullptr, holder);
    ASSERT_EQ(2, s->childrenCount()) << "the holder, then an empty element";
    EXPECT_EQ(holder, s->getChild(0));
    EXPECT_EQ(BLENDING_PREMULTIPLIED, s->getChild(1)->blendingMode);
    EXPECT_TRUE(holder->visible);
    EXPECT_EQ(213, holder->width);
    EXPECT_EQ(100, holder->height) << "two corners of 50 px are taller than the 59 px spike";
    ASSERT_EQ(3, holder->childrenCount());
    for (int i = 0; i < 3; i++) {
        // The cast gives null for a child of another type, and the assertion stops the test before
        // it is used.
        auto* frame = dynamic_cast<BoundsAnimations*>(holder->getChild(i));
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(213, frame->width);
        EXPECT_EQ(100, frame->height);
        EXPECT_EQ(BLENDING_ADDITIVE, frame->blendingMode);
        EXPECT_EQ(CENTER, frame->anchor);
        EXPECT_EQ(CENTER, frame->parentAnchor);
    }

    s->stopBoundsAnim();
    s->playBoundsAnim(1);
    EXPECT_EQ(holder, outline(s));
    EXPECT_EQ(3, holder->childrenCount());
    EXPECT_EQ(2, s->childrenCount());
}

// With three frames the pulses start at 0, 1/3 and 2/3 s, so they follow one another evenly within
// a pulse of one second.
TEST(BoundsOutline, FrameIStartsItsPulseAtIOverCountSeconds)
{
    GadgetWorld world;
    Spike* s = Spike::createWithPosXYWidthAngle(300, 400, 1, 0);
    s->playBoundsAnim(3);
    BaseElement* holder = outline(s);
    auto pulsing = [&](int i) { return holder->getChild(i)->isTimelineAtIndexPlaying(0); };
    EXPECT_TRUE(pulsing(0));
    EXPECT_FALSE(pulsing(1));
    EXPECT_FALSE(pulsing(2));
    // 19 steps are 0.317 s, just short of a third; two more make 0.35 s. The 21 after that bring
    // it to 0.7 s, past two thirds.
    for (int i = 0; i < 19; i++)
        s->update(kStep, kStep, true);
    EXPECT_FALSE(pulsing(1)) << "not before a third of a second";
    s->update(kStep, kStep, true);
    s->update(kStep, kStep, true);
    EXPECT_TRUE(pulsing(1));
    EXPECT_FALSE(pulsing(2));
    for (int i = 0; i < 21; i++)
        s->update(kStep, kStep, true);
    EXPECT_TRUE(pulsing(2));

    // The pulse: clear at the start, opaque at 0.25 s, clear again at 1 s, 1.5 times as big.
    BaseElement* first = holder->getChild(0);
    EXPECT_TRUE(first->getTimeline(0)->timelineLoopType == LOOP_REPLAY);
    // A new spike with a single frame, which starts at once, so its pulse can be timed from zero.
    Spike* t = Spike::createWithPosXYWidthAngle(300, 400, 1, 0);
    t->playBoundsAnim(1);
    BaseElement* frame = outline(t)->getChild(0);
    EXPECT_EQ(0, frame->color.a);
    // 15 steps are 0.25 s: the alpha is at its peak and the scale has done a quarter of its way
    // from 1 to 1.5, which is 1.125.
    for (int i = 0; i < 15; i++)
        t->update(kStep, kStep, true);
    EXPECT_NEAR(1, frame->color.a, 1e-4);
    EXPECT_NEAR(1.125f, frame->scaleX, 1e-4);
    // Stops at 59 steps, one short of the end, because the loop would start over. The alpha left
    // is about 0.017 / 0.75 = 0.022, and the scale is about 1.492.
    for (int i = 0; i < 44; i++)
        t->update(kStep, kStep, true);
    EXPECT_NEAR(0, frame->color.a, 0.03);
    EXPECT_NEAR(1.5f, frame->scaleX, 0.01);
}

TEST(BoundsOutline, StoppingHidesItAndPutsEveryFrameBackToRest)
{
    GadgetWorld world;
    Spike* s = Spike::createWithPosXYWidthAngle(300, 400, 1, 0);
    s->playBoundsAnim(3);
    // 50 steps are 0.83 s, so the last frame has started too and stopping meets three running
    // pulses.
    for (int i = 0; i < 50; i++)
        s->update(kStep, kStep, true);
    s->stopBoundsAnim();
    BaseElement* holder = outline(s);
    EXPECT_FALSE(holder->visible);
    // The holder is held as well as hidden, so its frames do not advance while out of sight.
    EXPECT_FALSE(holder->updateable);
    for (int i = 0; i < 3; i++) {
        BaseElement* frame = holder->getChild(i);
        EXPECT_FALSE(frame->isTimelineAtIndexPlaying(0));
        // Both timelines of a frame must be stopped; one left running could change the frame after
        // it was put back to rest.
        EXPECT_FALSE(frame->isTimelineAtIndexPlaying(1));
        EXPECT_EQ(1, frame->scaleX);
        EXPECT_EQ(1, frame->scaleY);
        // Rest means clear, the state in which a pulse begins, so the next showing does not flash.
        EXPECT_EQ(0, frame->color.a);
        EXPECT_EQ(1, frame->color.r);
    }
}

// A spike's frames have the holder's size; an axe's are 20 px larger both ways: 60 + 20 = 80 and
// 100 + 20 = 120.
TEST(BoundsOutline, AnAxesFramesAre20PxLargerThanTheAxe)
{
    GadgetWorld world;
    Axe* a = Axe::createWithParams(SET_IMG_OBJ_BOMB, 0, 100, 100);
    a->playBoundsAnim(1);
    BaseElement* holder = outline(a);
    ASSERT_NE(nullptr, holder);
    // The minimum of 100 applies to the height; the width stays at 60.
    EXPECT_EQ(60, holder->width);
    EXPECT_EQ(100, holder->height) << "at least as tall as two corners";
    EXPECT_EQ(80, holder->getChild(0)->width);
    EXPECT_EQ(120, holder->getChild(0)->height);
    a->stopBoundsAnim();
    EXPECT_FALSE(holder->visible);
}

} // namespace
