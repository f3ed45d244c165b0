#pragma once
// An invisible rectangle that reports its id on touch-down, for large tappable areas. It has no
// pressed state; it ignores touches while more than half of it lies off the logical screen.
#include "graphics/element/BaseElement.h"
#include "graphics/widgets/ButtonDelegate.h"

class TouchElement : public BaseElement {
public:
    Y_OBJECT_ALLOC(TouchElement)

    static TouchElement* create();
    static TouchElement* createWithParams(Vector size, int id, ButtonDelegate* delegate);

    bool processTouchDown(float x, float y, int touchIndex) override;

    int buttonID;
    // Added to the drawn position and size to give the touch rectangle.
    Rectangle touchArea;
    ButtonDelegate* delegate; // not retained
};
