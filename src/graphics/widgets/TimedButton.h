#pragma once
// A press-and-hold button: it reports only when it was held for holdTime seconds and released
// inside its zone. When the time runs out it blinks (timeline 0). Press handlers are not called.
#include "graphics/widgets/Button.h"

class TimedButton : public Button {
public:
    Y_OBJECT_ALLOC(TimedButton)

    void update(float dt) override;
    // Any touch index may press it.
    bool processTouchDown(float x, float y, int touchIndex) override;
    bool processTouchUp(float x, float y, int touchIndex) override;
    // Also builds the blink timeline as the button's first timeline.
    TimedButton* initWithUpElementDownElementandID(BaseElement* up, BaseElement* down, int id) override;

    bool holdDone;
    float holdTimeLeft; // -1 when not held
    float holdTime;     // set by the owner
};
