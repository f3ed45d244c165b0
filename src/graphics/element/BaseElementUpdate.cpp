// The per-frame update: children in index order, then the running timelines.
#include "graphics/element/BaseElement.h"

void BaseElement::update(float dt)
{
    // The count is taken once: children added now at higher indices wait for the next frame, and
    // each slot is read again when its turn comes, so a child removed meanwhile is not visited.
    // Qualified reads: no array overrides them, and every element runs this each frame.
    const int n = children->YArray<BaseElement>::count();
    for (int i = 0; i < n; i++) {
        BaseElement* child = children->YArray<BaseElement>::objectAtIndex(i);
        if (!child)
            continue;
        if (child->removeOnNextUpdate) {
            removeChild(child);
        } else if (child->updateable) {
            // Held while it updates: a timeline delegate may take it out of this list at once.
            child->retainOwned();
            child->update(dt);
            child->releaseOwned();
        }
    }
    if (timelinesMayRun_)
        updateTimelines(dt);
}
