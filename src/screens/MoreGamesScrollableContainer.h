#pragma once
// MoreGamesScrollableContainer: the more-games list's viewport. It sits inside the level select's
// horizontally scrolling pages, so each drag is first undecided: clearly up or down scrolls the
// list, clearly sideways goes to the pages (the outer element), and the list lets go of it and of
// any entry pressed under the finger. Main thread only.
#include "graphics/widgets/ScrollableContainer.h"

class MoreGamesScrollableContainer : public ScrollableContainer {
public:
    Y_OBJECT_ALLOC(MoreGamesScrollableContainer)

    enum GestureState : int32_t {
        GESTURE_IDLE = 0,
        GESTURE_DECIDING = 1,
        GESTURE_SCROLLING = 2, // the list's
        GESTURE_HANDED_OVER = 3, // the outer element's
    };
    MoreGamesScrollableContainer();

    bool processTouchDown(float x, float y, int touchIndex) override;
    bool processTouchUp(float x, float y, int touchIndex) override;
    bool processTouchMove(float x, float y, int touchIndex) override;

    float lockThresholdX = 20;
    float lockThresholdY = 20;
    int32_t gestureState = GESTURE_IDLE;
    float gestureStartX = 0;
    float gestureStartY = 0;
    BaseElement* outer = nullptr; // not retained: the pages outlive the list

private:
    bool refused(int touchIndex) const;
    // The list's own touch and its entries' end here.
    void cancelTouch();
};
