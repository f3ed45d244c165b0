/*
 * Each touch runs through a small state machine: a down that the base container accepts opens an
 * undecided gesture, moves measure the distance from its start to settle who owns the drag, and
 * the up returns the state to idle. When the list wins, later moves go to the base class. When the
 * outer element wins, the list drops its own touch and answers false until that up.
 */
#include "screens/MoreGamesScrollableContainer.h"

#include <cmath>

MoreGamesScrollableContainer::MoreGamesScrollableContainer() = default;

bool MoreGamesScrollableContainer::refused(int touchIndex) const
{
    return touchIndex >= 1 && !getTouchModeValue(YTOUCH_MULTITOUCH);
}

// Clears the base container's touch fields directly and then calls BaseElement's touch-up, not
// ScrollableContainer's, so the children are released without the container handling the drag as
// finished.
void MoreGamesScrollableContainer::cancelTouch()
{
    touchState = TOUCH_IDLE;
    touchDelayTimer = 0;
    heldTouchUpTimer = 0;
    heldTouchDelivered = false;
    lastTouch = Vector{-1000, -1000};
    // Children see a touch-up outside everything: a pressed entry lets go without firing.
    BaseElement::processTouchUp(-1, -1, -1);
}

bool MoreGamesScrollableContainer::processTouchDown(float x, float y, int touchIndex)
{
    if (refused(touchIndex))
        return false;
    switch (gestureState) {
    case GESTURE_HANDED_OVER:
        return false;
    case GESTURE_SCROLLING:
        return ScrollableContainer::processTouchDown(x, y, touchIndex);
    // A further down while undecided is swallowed and leaves the start point alone, so the
    // distances still count from the first one.
    case GESTURE_DECIDING:
        return true;
    default:
        // A touch beside the list stays free for the rest of the page.
        if (!ScrollableContainer::processTouchDown(x, y, touchIndex))
            return false;
        gestureState = GESTURE_DECIDING;
        gestureStartX = x;
        gestureStartY = y;
        return true;
    }
}

bool MoreGamesScrollableContainer::processTouchMove(float x, float y, int touchIndex)
{
    if (refused(touchIndex))
        return false;
    switch (gestureState) {
    case GESTURE_IDLE:
        // A finger that slides onto the list without a down here starts its gesture at the point
        // of entry.
        return processTouchDown(x, y, touchIndex);
    case GESTURE_DECIDING: {
        const float dx = x - gestureStartX;
        const float dy = y - gestureStartY;
        // One axis must be more than twice the other and also pass its threshold. With thresholds
        // of 20, a drag of 30 by 10 is sideways (30 > 20 twice over), while 30 by 20 fails both
        // ratios (30 < 40, 20 < 60) and stays undecided.
        if (std::fabs(dx) > std::fabs(2 * dy) && std::fabs(dx) > lockThresholdX) {
            // Set before the outer element gets its down, so that if the down is passed back to
            // this list it is refused.
            gestureState = GESTURE_HANDED_OVER;
            if (outer)
                outer->processTouchDown(x, y, touchIndex);
            cancelTouch();
        } else if (std::fabs(dy) > std::fabs(2 * dx) && std::fabs(dy) > lockThresholdY) {
            gestureState = GESTURE_SCROLLING;
            ScrollableContainer::processTouchDown(x, y, touchIndex);
        }
        // Diagonal or still short: undecided, and the touch stays the list's.
        return true;
    }
    case GESTURE_SCROLLING:
        return ScrollableContainer::processTouchMove(x, y, touchIndex);
    default:
        return false;
    }
}

bool MoreGamesScrollableContainer::processTouchUp(float x, float y, int touchIndex)
{
    if (refused(touchIndex))
        return false;
    switch (gestureState) {
    case GESTURE_DECIDING:
    case GESTURE_SCROLLING:
        gestureState = GESTURE_IDLE;
        return ScrollableContainer::processTouchUp(x, y, touchIndex);
    case GESTURE_HANDED_OVER:
        gestureState = GESTURE_IDLE;
        return false;
    default:
        return false;
    }
}
