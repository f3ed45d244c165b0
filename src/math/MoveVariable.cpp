/*
 * Steps a float toward a target and clamps it there, which makes the closing equality test exact.
 */
#include "math/MoveVariable.h"

bool moveVariableToTarget(float* value, float target, float speed, float delta)
{
    if (*value == target)
        return false;
    if (*value < target) {
        *value += speed * delta;
        // From 9 toward 10, a step of 2.5 gives 11.5, cut to 10.
        if (*value > target)
            *value = target;
    } else {
        *value -= speed * delta;
        if (*value < target)
            *value = target;
    }
    return *value == target;
}
