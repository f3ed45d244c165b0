#pragma once
// Curtains: the frame around the level while a hint replays, two curtain animations drawn in at
// the top and bottom edges of the screen. Shown, they update and draw; else they do neither. A
// hide that is not immediate plays the curtains out first. Main thread only.
#include "graphics/element/BaseElement.h"
#include "graphics/timeline/TimelineDelegate.h"

class FlashAnimation;

class Curtains : public BaseElement, public TimelineDelegate {
public:
    Y_OBJECT_ALLOC(Curtains)

    enum { STATE_HIDDEN = 0, STATE_SHOWN = 1 };

    virtual Curtains* initWith();
    void draw() override;
    void update(float dt) override;
    void show() override;
    // The element's own hide() stays as it is.
    using BaseElement::hide;
    virtual void hide(bool immediately);
    void timelineFinished(Timeline* timeline) override;
    bool shown() const { return state == STATE_SHOWN; }

    FlashAnimation* top;    // child, or null without the art
    FlashAnimation* bottom; // child, or null without the art
    int32_t state;
};
