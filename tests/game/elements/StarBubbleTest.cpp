// Stars: the countdown ring and expiry of a timed star, the bob and spin with their seeded phases,
// and what each update flag holds still. Bubbles: the back image for the whole level, the bubble
// until it has caught something.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/Mover.h"
#include "game/elements/Bubble.h"
#include "game/elements/Star.h"
#include "support/FixedStep.h"
#include "support/LevelCanvas.h"

namespace {

using testsupport::pixelNear;
using testsupport::quadColour;

// As the tests below read them, the star image has the spin in quads 1 to 18 and the ring from 19
// on; the bubble image has the bubble in quad 0 and its backs in 1 to 3.
constexpr int STAR = SET_IMG_STAR_IDLE;
constexpr int BUBBLE = SET_IMG_OBJ_BUBBLE_ATTACHED;

// As the scene loads a star: position, timeout, centred, then its animations.
Star* loadStar(LevelRandom& random, float x, float y, float timeout)
{
    Star* s = Star::createWithResID(STAR);
    s->setPos(Vector{x, y});
    // The timeout has to be set before createAnimations, which builds the ring and the expiry
    // timeline only for a timeout above zero.
    s->timeout = timeout;
    s->anchor = CENTER;
    s->createAnimations(random);
    // An update of no time. The second argument is the time the animations advance by, the third
    // lets the path run and the fourth the timelines.
    s->update(0, 0, true, true);
    return s;
}

// The child that spins: the animation showing quads 1 to 18.
Animation* spinOf(Star* s)
{
    // The ring is an Animation child as well, so it is skipped by identity. A star without timeout
    // has a null countdown, and its only child is the spin.
    for (int i = 0; i < s->childrenCount(); i++) {
        auto* a = dynamic_cast<Animation*>(s->getChild(i));
        if (a && a != s->countdown)
            return a;
    }
    return nullptr;
}

// A path of two points without rotation, its speed in pixels per second. The points are added
// before start, so the mover sets off with the whole path known.
Mover* straightPath(Vector from, Vector to, int speed)
{
    Mover* m = Mover::allocAndAutorelease();
    m->initWithPathCapacityMoveSpeedRotateSpeed(4, speed, 0);
    m->addPathPoint(from);
    m->addPathPoint(to);
    m->start();
    return m;
}

class StarTest : public testsupport::LevelElementTest {};

TEST_F(StarTest, ATimedStarShowsThirtySevenRingFramesOverItsTimeoutAndExpiresAtZero)
{
    // 3.7 s over 37 frames makes a tenth of a second for each ring frame.
    Star* s = loadStar(random, 200, 300, 3.7f);
    ASSERT_NE(nullptr, s->countdown);
    EXPECT_FALSE(s->countdown->visible) << "the scene draws the ring itself";
    EXPECT_EQ(3.7f, s->timeLeft);
    // Half a frame ahead, so every check falls in the middle of a frame's tenth and rounding
    // cannot tip it into the next. The last check is at 3.65 s and quad 55.
    s->update(kStep, 0.05f, true, true);
    for (int frame = 0; frame < Star::RING_FRAMES; frame++) {
        EXPECT_EQ(19 + frame, s->countdown->quadToDraw) << "at " << 0.05 + 0.1 * frame << " s";
        s->update(kStep, 0.1f, true, true);
    }

    int steps = 0;
    // The updates above have already covered more than 3.7 s, yet timeLeft is still full: only
    // updateTimers counts it down. The limit of 1000 ends the loop should the time never run out.
    while (s->timeLeft > 0 && steps < 1000) {
        s->updateTimers(kStep);
        steps++;
    }
    EXPECT_EQ(0, s->timeLeft);
    // 3.7 × 60 = 222 steps; adding up float steps may cost or save one.
    EXPECT_NEAR(222, steps, 1) << "3.7 s of steps";
    s->updateTimers(kStep);
    EXPECT_EQ(0, s->timeLeft) << "and there it stays";
}

TEST_F(StarTest, ExpiryShrinksTheStarInAQuarterSecondAndFadesItsRingInHalfASecond)
{
    Star* s = loadStar(random, 200, 300, 2);
    // Timeline 1 is the expiry, on the star and on its ring alike. Each is started separately, but
    // the star's update advances both, since the ring is its child.
    s->playTimeline(1);
    s->countdown->playTimeline(1);
    // An eighth of a second is half of the star's 0.25 s, hence 0.5 for scale and alpha, but a
    // quarter of the ring's 0.5 s, hence 0.75.
    s->update(kStep, 0.125f, true, true);
    EXPECT_NEAR(0.5f, s->scaleX, 1e-5);
    EXPECT_NEAR(0.5f, s->color.a, 1e-5);
    EXPECT_NEAR(0.75f, s->countdown->color.a, 1e-5);
    s->update(kStep, 0.125f, true, true);
    EXPECT_EQ(0, s->scaleX);
    EXPECT_EQ(0, s->color.a);
    s->update(kStep, 0.25f, true, true);
    EXPECT_EQ(0, s->countdown->color.a);
}

TEST_F(StarTest, AStarWithoutTimeoutHasNoRingAndNeverCountsDown)
{
    // Zero, a negative time and NaN all have to count as no timeout.
    for (float timeout : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        // Whatever is printed for such a timeout is swallowed to keep the test output readable;
        // nothing is asserted about it.
        testing::internal::CaptureStderr();
        Star* s = loadStar(random, 200, 300, timeout);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(nullptr, s->countdown) << timeout;
        EXPECT_EQ(1, s->childrenCount()) << "the spin only";
        s->updateTimers(1);
        // A second of timer leaves 0 and not a negative time, which could pass for a star that has
        // expired.
        EXPECT_EQ(0, s->timeLeft);
        EXPECT_EQ(nullptr, s->getTimeline(1)) << "no expiry";
    }
}

TEST_F(StarTest, TheStarBobsThreePixelsUpAndDownEveryTwoSeconds)
{
    Star* s = loadStar(random, 200, 300, 0);
    float low = 1e9f, high = -1e9f;
    std::vector<float> first;
    // 240 steps are 4 s, two whole periods: the first 120 heights are kept and the next 120
    // compared with them.
    for (int i = 0; i < 240; i++) {
        s->update(kStep, kStep, true, true);
        low = std::min(low, s->y);
        high = std::max(high, s->y);
        if (i < 120)
            first.push_back(s->y);
        else
            // Within the replay's step: each replay starts at its first key frame.
            EXPECT_NEAR(first[static_cast<size_t>(i - 120)], s->y, 0.25) << "a 2 s period";
        EXPECT_EQ(200, s->x);
    }
    EXPECT_NEAR(297, low, 0.01);
    EXPECT_NEAR(303, high, 0.01);
}

TEST_F(StarTest, PhasesComeFromTheLevelStreamSameSeedSamePhases)
{
    // Each star takes the phase of its bob and of its spin from the level stream, so four stars
    // give eight start times. Reseeding inside the lambda makes each call independent of what was
    // drawn before.
    auto phases = [this](uint64_t seed) {
        random.seed(seed);
        std::vector<float> out;
        for (int i = 0; i < 4; i++) {
            Star* s = loadStar(random, 200, 300, 0);
            out.push_back(s->getTimeline(0)->time);
            out.push_back(spinOf(s)->getTimeline(0)->time);
        }
        return out;
    };
    const std::vector<float> a = phases(7);
    EXPECT_EQ(a, phases(7));
    EXPECT_NE(a, phases(8));
    for (float t : a) {
        EXPECT_GE(t, -1e-5);
        EXPECT_LE(t, 2 + 1e-5);
        EXPECT_NEAR(std::round(t * 10) / 10, t, 1e-5) << "tenths of a second";
    }
    // Compared with a list that repeats the first phase: at least one of the eight has to differ.
    EXPECT_NE(std::vector<float>(a.size(), a[0]), a) << "stars start out of step";
}

TEST_F(StarTest, WithoutTimelinesTheBobSpinAndRingHoldWhileThePathGoesOn)
{
    Star* s = loadStar(random, 100, 200, 3);
    s->setMover(straightPath(Vector{100, 200}, Vector{400, 200}, 60));
    // Values taken before the steps, to show that the bob, spin and ring have not moved at all.
    const float bobTime = s->getTimeline(0)->time;
    const int spinQuad = spinOf(s)->quadToDraw;
    const int ringQuad = s->countdown->quadToDraw;
    // Sixty steps are one second, so the path carries x from 100 to 160. With the timelines off, y
    // is the path's 200 exactly, where a running bob could shift it by up to 3.
    for (int i = 0; i < 60; i++)
        s->update(kStep, kStep, true, false);
    EXPECT_EQ(bobTime, s->getTimeline(0)->time);
    EXPECT_EQ(spinQuad, spinOf(s)->quadToDraw);
    EXPECT_EQ(ringQuad, s->countdown->quadToDraw);
    EXPECT_NEAR(160, s->x, 1e-2) << "a second along the path at 60 px/s";
    EXPECT_EQ(200, s->y) << "the path's position, not the bob's";
}

TEST_F(StarTest, WithoutThePathOnlyThePathStops)
{
    Star* s = loadStar(random, 100, 200, 0);
    s->setMover(straightPath(Vector{100, 200}, Vector{400, 200}, 60));
    const float bobTime = s->getTimeline(0)->time;
    // The flags are the other way round here: half a second with the path held and the timelines
    // running, so x stays at the start while y moves.
    for (int i = 0; i < 30; i++)
        s->update(kStep, kStep, false, true);
    EXPECT_EQ(100, s->x);
    EXPECT_NE(bobTime, s->getTimeline(0)->time) << "the bob goes on";
    EXPECT_NE(200, s->y);
}

TEST_F(StarTest, WithoutItsArtAStarStillBobsAndCountsDown)
{
    // Removed before loading, so the star is built without a texture and its animations have to
    // manage without one.
    res()->remove(STAR);
    Star* s = loadStar(random, 100, 200, 1);
    EXPECT_EQ(nullptr, s->texture);
    ASSERT_NE(nullptr, s->countdown);
    // A timeout of 1 s needs 60 steps; ten more allow for rounding, and timeLeft still has to end
    // on exactly 0.
    for (int i = 0; i < 70; i++) {
        s->update(kStep, kStep, true, true);
        s->updateTimers(kStep);
    }
    EXPECT_EQ(0, s->timeLeft);
    EXPECT_NE(200, s->y);
    // Drawing with a null texture has to be harmless.
    s->draw();
}

class StarDrawing : public testsupport::LevelCanvasTest {};

TEST_F(StarDrawing, TheSpinIsDrawnOverTheStarAndTheRingOnlyWhenTheSceneDrawsIt)
{
    Star* s = loadStar(random, 320, 480, 3.7f);
    startFrame();
    s->draw();
    const int spinQuad = spinOf(s)->quadToDraw;
    EXPECT_GE(spinQuad, 1);
    EXPECT_LE(spinQuad, 18);
    // Read at the star's own x and y, because the bob has already moved it away from y = 480. The
    // centre shows the spin's quad, so the child lies over the star and the hidden ring was not
    // drawn.
    EXPECT_TRUE(pixelNear(quadColour(STAR, spinQuad), at(s->x, s->y)));
    startFrame();
    // A direct draw ignores the visible flag, which only keeps the ring out of the star's own
    // drawing. No time has passed, so the ring is at its first quad, 19.
    s->countdown->draw();
    EXPECT_TRUE(pixelNear(quadColour(STAR, 19), at(s->x, s->y)));
}

class BubbleTest : public testsupport::LevelElementTest {};

TEST_F(BubbleTest, TheBackImageIsOneOfThreeChosenByTheLevelStream)
{
    // Thirty bubbles from one seed: enough that each of the three backs should turn up, and the
    // same every run because the stream is reseeded first.
    auto backs = [this](uint64_t seed) {
        random.seed(seed);
        std::vector<int> quads;
        for (int i = 0; i < 30; i++)
            quads.push_back(Bubble::create(random)->backImage->quadToDraw);
        return quads;
    };
    const std::vector<int> a = backs(3);
    EXPECT_EQ(a, backs(3));
    for (int q = 1; q <= 3; q++)
        EXPECT_NE(a.end(), std::find(a.begin(), a.end(), q)) << "quad " << q << " never chosen";
    EXPECT_EQ(a.end(), std::find_if(a.begin(), a.end(), [](int q) { return q < 1 || q > 3; }));
}

class BubbleDrawing : public testsupport::LevelCanvasTest {};

TEST_F(BubbleDrawing, TheBackDrawsAllLevelAndTheBubbleUntilTaken)
{
    Bubble* b = Bubble::create(random);
    // Centred, so that the position is the middle of both images and the pixel read there belongs
    // to them.
    b->anchor = CENTER;
    b->setPos(Vector{320, 480});
    const int back = b->backImage->quadToDraw;
    startFrame();
    b->drawBack();
    EXPECT_TRUE(pixelNear(quadColour(BUBBLE, back), at(320, 480)));
    // Drawn without clearing in between: the bubble has to cover its back, which is why drawBack
    // comes first.
    b->draw();
    EXPECT_TRUE(pixelNear(quadColour(BUBBLE, 0), at(320, 480)));

    b->taken = true;
    // Moved after being taken, to show that the back follows the bubble's position. draw is called
    // as well and must add nothing, or quad 0 would cover the back.
    b->setPos(Vector{100, 100});
    gl.clear(0, 0, 0, 1);
    startFrame();
    b->drawBack();
    b->draw();
    EXPECT_TRUE(pixelNear(quadColour(BUBBLE, back), at(100, 100))) << "the back stays, where the bubble is now";
}

TEST_F(BubbleTest, WithoutItsArtABubbleStillWorks)
{
    res()->remove(BUBBLE);
    Bubble* b = Bubble::create(random);
    // The back image still exists as an element; only its texture is null, so callers can go on
    // using it.
    EXPECT_EQ(nullptr, b->backImage->texture);
    b->drawBack();
    b->draw();
}

} // namespace
