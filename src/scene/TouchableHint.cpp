/*
 * Judges a finger against a circle and answers each touch event with a `HitResult`. A tap is
 * settled by the touch down alone. A swipe carries `entered` from the touch down that clears it,
 * through the moves that set it, to the lift that reads it. Other actions get the HIT_OTHER
 * results.
 */
#include "scene/TouchableHint.h"

#include <cmath>

TouchableHint* TouchableHint::initWith(float newRadius, Vector position, float angle, int newAction)
{
    radius = newRadius;
    action = newAction;
    entered = false;
    touchIndex = 0;
    CircleElement::init();
    solid = false;
    width = 0;
    height = 0;
    anchor = CENTER;
    x = position.x;
    y = position.y;
    color = action == ACTION_SWIPE ? RGBAColor{1, 0, 0, 1} : RGBAColor{0, 0, 1, 1};
    passColorToChildren = false;
    return this;
}

TouchableHint* TouchableHint::initWith(const std::vector<LevelHint::EventPoint>& path, int newTouchIndex)
{
    // An empty path puts the target at the origin.
    const Vector first = path.empty() ? Vector{0, 0} : Vector{path.front().x, path.front().y};
    TouchableHint::initWith(SWIPE_RADIUS, first, 0, ACTION_SWIPE);
    touchIndex = newTouchIndex;
    return this;
}

bool TouchableHint::inside(float px, float py) const
{
    // Strict: a point exactly 80 from a swipe target's centre is outside.
    return std::hypot(px - x, py - y) < radius;
}

int TouchableHint::handleTouchDown(float px, float py)
{
    if (action == ACTION_SWIPE) {
        entered = false;
        return HIT_NONE;
    }
    if (action == ACTION_TAP)
        return inside(px, py) ? HIT_TAP : HIT_NONE;
    return HIT_OTHER_DOWN;
}

int TouchableHint::handleTouchMove(float px, float py)
{
    if (action == ACTION_TAP)
        return HIT_NONE;
    if (action != ACTION_SWIPE)
        return HIT_OTHER_MOVE;
    if (inside(px, py))
        entered = true;
    // Once set, the flag holds: a finger that has left the circle still reports the pass.
    return entered ? HIT_SWIPE_THROUGH : HIT_NONE;
}

int TouchableHint::handleTouchUp(float px, float py)
{
    if (action == ACTION_TAP)
        return HIT_NONE;
    if (action != ACTION_SWIPE)
        return HIT_OTHER_UP;
    if (entered)
        return HIT_SWIPE_DONE;
    entered = false;
    return HIT_NONE;
}
