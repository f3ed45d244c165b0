// Touches of the scroll view: a touch-down is held back from the content until it is clear that
// the finger taps or rests rather than drags; a drag moves the content.
#include <algorithm>
#include <cmath>

#include "graphics/widgets/ScrollableContainer.h"

namespace {

// Seconds a touch-down is held back from the content.
const float TOUCH_DELAY = 0.1f;
// Seconds the touch-up of a quick tap follows its touch-down.
const float HELD_TOUCH_UP_DELAY = 0.2f;
// Release speed = last drag step × this × the share of the inertia window still left.
const float FLING_FACTOR = 50.0f;

float clampStep(float v, float limit)
{
    return std::max(-limit, std::min(v, limit));
}

} // namespace

bool ScrollableContainer::processTouchDown(float x, float y, int touchIndex)
{
    if (!holdsPoint(x, y))
        return false;
    touchDelayTimer = TOUCH_DELAY;
    heldTouchX = x;
    heldTouchY = y;
    heldTouchIndex = touchIndex;
    dragDistance = Vector{0, 0};
    heldTouchDelivered = false;
    touchState = TOUCH_PRESSED;
    lastTouch = Vector{x, y};
    return true;
}

bool ScrollableContainer::processTouchMove(float x, float y, int touchIndex)
{
    if (heldTouchDelivered) {
        const bool taken = BaseElement::processTouchMove(x, y, touchIndex);
        if (childrenPriorityOnMove && taken)
            return true;
    }
    if (touchState == TOUCH_IDLE)
        return false;

    touchState = TOUCH_DRAGGING;
    Vector step{x - lastTouch.x, y - lastTouch.y};
    lastTouch = Vector{x, y};
    step.x = clampStep(step.x, maxStep);
    step.y = clampStep(step.y, maxStep);
    dragDistance.x += step.x;
    dragDistance.y += step.y;

    if (touchDelayTimer > 0 || cancelChildrenOnDrag) {
        if (std::fabs(dragDistance.x) > cancelThreshold.x || std::fabs(dragDistance.y) > cancelThreshold.y) {
            // A drag: the content's touch ends here, and a held one is never handed over.
            movingToScrollPoint = false;
            targetScrollPoint = -1;
            touchDelayTimer = 0;
            heldTouchDelivered = false;
            BaseElement::processTouchUp(-1, -1, -1);
        }
    }

    if (!(container->width > width))
        step.x = 0;
    if (!(container->height > height))
        step.y = 0;
    // Past an edge the content follows at half the finger's pace.
    const Vector lowest = minPosition();
    if (bounceX && (container->x > 0 || container->x < lowest.x))
        step.x /= 2;
    if (bounceY && (container->y > 0 || container->y < lowest.y))
        step.y /= 2;

    lastMove = moveContainerBy(step);
    inertia = Vector{0, 0};
    moveTimer = inertiaWindow;
    return true;
}

bool ScrollableContainer::processTouchUp(float x, float y, int touchIndex)
{
    if (heldTouchDelivered) {
        const bool taken = BaseElement::processTouchUp(x, y, touchIndex);
        if (childrenPriorityOnUp && taken)
            return true;
    }

    if (touchDelayTimer > 0) {
        // A quick tap: the content gets the touch-down now and its touch-up a moment later.
        const bool taken = BaseElement::processTouchDown(heldTouchX, heldTouchY, heldTouchIndex);
        heldTouchUpTimer = HELD_TOUCH_UP_DELAY;
        touchDelayTimer = 0;
        touchState = TOUCH_IDLE;
        return taken && childrenPriorityOnDown;
    }

    if (touchState == TOUCH_IDLE)
        return false;
    touchState = TOUCH_IDLE;

    if (moveTimer > 0 && inertiaWindow > 0) {
        const float share = moveTimer / inertiaWindow;
        inertia = Vector{lastMove.x * FLING_FACTOR * share, lastMove.y * FLING_FACTOR * share};
    }

    if (scrollPointsCount >= 1) {
        // NaN thresholds are never exceeded.
        if (std::fabs(inertia.x) > flingThreshold.x || std::fabs(inertia.y) > flingThreshold.y)
            startMovingToSpointInDirection(inertia);
        else
            startMovingToSpointInDirection(Vector{0, 0});
    }

    lastTouch = Vector{-1000, -1000};
    return true;
}
