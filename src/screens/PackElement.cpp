/*
 * Drives one page with two separate times: the children advance by dt first, then the page's own
 * current timelines by timelineTime.
 */
#include "screens/PackElement.h"

#include "graphics/timeline/Timeline.h"

PackElement* PackElement::create()
{
    PackElement* element = alloc();
    element->autorelease();
    element->init();
    return element;
}

void PackElement::update(float dt, float timelineTime)
{
    // As BaseElement::update: the count is read once and each slot again when its turn comes.
    const int n = children ? children->count() : 0;
    for (int i = 0; i < n && children; i++) {
        BaseElement* child = children->objectAtIndex(i);
        if (!child)
            continue;
        if (child->removeOnNextUpdate) {
            removeChild(child);
        } else if (child->updateable) {
            // The extra reference keeps the child alive to the end of its update, even if that
            // update takes it out of this element.
            child->retain();
            child->update(dt);
            child->release();
        }
    }
    if (!currentTimelines)
        return;
    const int m = currentTimelines->count();
    // The live count is checked as well as the first one, because updating a timeline may shorten
    // the list.
    for (int i = 0; i < m && i < currentTimelines->count(); i++) {
        if (Timeline* tl = currentTimelines->objectAtIndex(i))
            Timeline::updateTimeline(tl, timelineTime);
    }
}
