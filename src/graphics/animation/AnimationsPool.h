#pragma once
// AnimationsPool: a container for fire-and-forget effects. Owners add an effect as a child and
// make the pool the delegate of the effect's timeline (or particle system); the pool removes the
// effect in its next update after the end was reported, closing the gap in its children.
#include "graphics/element/BaseElement.h"
#include "graphics/particles/ParticleSystemDelegate.h"
#include "graphics/timeline/TimelineDelegate.h"

class AnimationsPool : public BaseElement, public TimelineDelegate, public ParticleSystemDelegate {
public:
    Y_OBJECT_ALLOC(AnimationsPool)

    // Allocated, initialised and autoreleased.
    static AnimationsPool* create();

    AnimationsPool* init() override;
    void dealloc() override;
    // Removes the elements reported since the last update, then updates as any element does.
    void update(float dt) override;

    void timelinereachedKeyFramewithIndex(Timeline* timeline, KeyFrame* keyFrame, int index) override;
    // Queues the timeline's owner.
    void timelineFinished(Timeline* timeline) override;
    // Queues the system.
    void particlesFinished(ParticlesSystem* system) override;

    YArray<BaseElement>* finishedElements;
};
