// The per-frame update: children in index order, then the running timelines.
#include "graphics/element/BaseElement.h"

namespace {

// Most children of a scene are pictures and texts with no children and no running timeline:
// when such a child's update is this one, the frame skips the call, which would do nothing.
// The element's update is read through its own table (a GCC extension); elsewhere every child
// is called.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
using UpdateFunction = void (*)(BaseElement*, float);

inline bool updatesAsBase(BaseElement* element)
{
    return reinterpret_cast<UpdateFunction>(element->*(&BaseElement::update)) ==
           reinterpret_cast<UpdateFunction>(&BaseElement::update);
}
#pragma GCC diagnostic pop
#else
inline bool updatesAsBase(BaseElement*)
{
    return false;
}
#endif

} // namespace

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
            if (!child->timelinesMayRun_ && child->children->YArray<BaseElement>::count() == 0 &&
                updatesAsBase(child))
                continue;
            // Held while it updates: a timeline delegate may take it out of this list at once.
            child->retainOwned();
            child->update(dt);
            child->releaseOwned();
        }
    }
    if (timelinesMayRun_)
        updateTimelines(dt);
}
