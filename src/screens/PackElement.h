#pragma once
// PackElement: the content of one page of the level select's box view. Its own timelines follow
// the scroll position rather than the clock: the level select clears `updateable`, so the tree's
// update never reaches it, and calls update(dt, timelineTime) itself. Main thread only.
#include "graphics/element/BaseElement.h"

class PackElement : public BaseElement {
public:
    Y_OBJECT_ALLOC(PackElement)

    // Allocated, initialised and autoreleased.
    static PackElement* create();

    using BaseElement::update;
    // The children's pass of BaseElement::update with dt, then every current timeline advanced by
    // timelineTime. A timeline that ends stays current, so that restarting it and updating again
    // puts the page back at the state of a scroll position.
    virtual void update(float dt, float timelineTime);
};
