/*
 * Checks calculatePercentTime, which turns the elapsed and the remaining time of a step into the
 * progress applied to its values. The two times together are the length of the step, so plain
 * progress is elapsed / (elapsed + remaining), and the transition code then bends it. Tables cover
 * points on each curve, the exact middle, and steps that overran or have no length.
 */
#include <gtest/gtest.h>

#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/Transition.h"

namespace {

TEST(Transition, CurvesAtKnownPoints)
{
    struct Case {
        int transition;
        float p;
        float expected;
    };
    // Ease in is p², ease out 1 - (1 - p)², so 0.1 gives 0.01 and 0.19. The two-part curves run
    // one of them in each half at half size: ease in-out at 0.25 is 0.5 × 0.5² = 0.125.
    const Case cases[] = {
        {TRANSITION_LINEAR, 0.25f, 0.25f},
        {TRANSITION_LINEAR, 1.0f, 1.0f},
        {TRANSITION_IMMEDIATE, 0.0f, 1.0f},
        {TRANSITION_IMMEDIATE, 0.25f, 1.0f},
        {TRANSITION_EASE_IN, 0.5f, 0.25f},
        {TRANSITION_EASE_IN, 0.1f, 0.01f},
        {TRANSITION_EASE_OUT, 0.5f, 0.75f},
        {TRANSITION_EASE_OUT, 0.1f, 0.19f},
        {TRANSITION_EASE_IN_OUT, 0.25f, 0.125f},
        {TRANSITION_EASE_IN_OUT, 0.5f, 0.5f},
        {TRANSITION_EASE_IN_OUT, 0.75f, 0.875f},
        {TRANSITION_EASE_OUT_IN, 0.25f, 0.375f},
        {TRANSITION_EASE_OUT_IN, 0.5f, 0.5f},
        {TRANSITION_EASE_OUT_IN, 0.75f, 0.625f},
        {TRANSITION_EASE_OUT_IN, 1.0f, 1.0f},
        {TRANSITION_DELAYED, 0.0f, 0.0f},
        {TRANSITION_DELAYED, 0.9f, 0.0f},
        {99, 0.3f, 0.3f}, // an unknown code runs linearly
    };
    for (const Case& c : cases) {
        const float got = calculatePercentTime(c.p, 1.0f - c.p, c.transition);
        EXPECT_NEAR(c.expected, got, 1e-6) << "transition " << c.transition << " at " << c.p;
    }
}

TEST(Transition, HalfTimeOfTheSymmetricCurvesIsExactlyHalf)
{
    EXPECT_EQ(0.5f, calculatePercentTime(1.0f, 1.0f, TRANSITION_EASE_IN_OUT));
    EXPECT_EQ(0.5f, calculatePercentTime(1.0f, 1.0f, TRANSITION_EASE_OUT_IN));
}

TEST(Transition, OverrunStepsStopAtOneAndEmptyStepsAreComplete)
{
    struct Case {
        const char* what;
        float elapsed;
        float remaining;
        int transition;
        float expected;
    };
    // An elapsed 1.2 with -0.2 remaining is a ratio of 1.2 and must be cut to 1 before the curve,
    // or ease out would turn back to 0.96.
    const Case cases[] = {
        {"overrun, linear", 1.2f, -0.2f, TRANSITION_LINEAR, 1.0f},
        {"overrun, ease out", 1.2f, -0.2f, TRANSITION_EASE_OUT, 1.0f},
        {"overrun, ease in-out", 3.0f, -1.0f, TRANSITION_EASE_IN_OUT, 1.0f},
        {"no time at all, linear", 0.0f, 0.0f, TRANSITION_LINEAR, 1.0f},
        {"no time at all, ease in", 0.0f, 0.0f, TRANSITION_EASE_IN, 1.0f},
        {"no time at all, delayed", 0.0f, 0.0f, TRANSITION_DELAYED, 0.0f},
        {"not started", 0.0f, 2.0f, TRANSITION_LINEAR, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, calculatePercentTime(c.elapsed, c.remaining, c.transition)) << c.what;
}

} // namespace
