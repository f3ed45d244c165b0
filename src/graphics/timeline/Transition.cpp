/*
 * Turns the time spent and left in a key frame step into an eased progress factor, by which the
 * track scales the step's change.
 */
#include "graphics/timeline/Transition.h"

#include "graphics/timeline/KeyFrame.h"

float calculatePercentTime(float elapsed, float remaining, int transition)
{
    const float span = (remaining > 0 ? remaining : 0.0f) + elapsed;
    // A step with no time in it counts as complete, which also avoids dividing by zero.
    const float p = span > 0 ? elapsed / span : 1.0f;
    float q;
    switch (transition) {
    case TRANSITION_IMMEDIATE:
        q = 1;
        break;
    case TRANSITION_EASE_IN:
        q = p * p;
        break;
    case TRANSITION_EASE_OUT:
        q = 1 - (p - 1) * (p - 1);
        break;
    case TRANSITION_EASE_IN_OUT: {
        const float u = 2 * p;
        // Two parabolas meet at 0.5: p = 0.75 gives u = 1.5 and q = 0.875.
        q = u < 1 ? 0.5f * u * u : -0.5f * ((u - 2) * (u - 2) - 2);
        break;
    }
    case TRANSITION_EASE_OUT_IN: {
        const float u = 2 * p - 1;
        q = 2 * p < 1 ? 0.5f * (1 - u * u) : 0.5f * (u * u + 1);
        break;
    }
    case TRANSITION_DELAYED:
        q = 0;
        break;
    default:
        q = p;
        break;
    }
    return q > 1 ? 1.0f : q;
}
