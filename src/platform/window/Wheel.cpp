/*
 * Sums wheel notches between takes: adding 1, 1 and -1 yields 1.
 */
#include "platform/window/Wheel.h"

namespace platform::wheel {

namespace {
float pending = 0.0f;
}

void add(float notches)
{
    pending += notches;
}

float take()
{
    const float turned = pending;
    pending = 0.0f;
    return turned;
}

} // namespace platform::wheel
