#include "graphics/animation/AnimationsPool.h"

#include "graphics/particles/ParticlesSystem.h"
#include "graphics/timeline/Timeline.h"

AnimationsPool* AnimationsPool::create()
{
    AnimationsPool* pool = alloc();
    pool->init();
    pool->autorelease();
    return pool;
}

AnimationsPool* AnimationsPool::init()
{
    BaseElement::init();
    releaseAndClear(finishedElements);
    finishedElements = YArray<BaseElement>::alloc()->initWithCapacityandOverReallocValue(10, 10);
    return this;
}

void AnimationsPool::dealloc()
{
    releaseAndClear(finishedElements);
    BaseElement::dealloc();
}

void AnimationsPool::update(float dt)
{
    const int n = finishedElements->count();
    for (int i = 0; i < n; i++) {
        BaseElement* done = finishedElements->objectAtIndex(i);
        if (!done || children->getObjectIndex(done) < 0)
            continue;
        children->removeObject(done);
        // Still held by the finished list here. Nothing may keep pointing at the pool from an
        // effect that lives on elsewhere.
        if (done->parent == this)
            done->parent = nullptr;
    }
    // The list is only ever appended to, so an empty one has no slot to clear: most frames
    // finish nothing, and clearing walks the whole block.
    if (n > 0)
        finishedElements->removeAllObjects();
    BaseElement::update(dt);
}

void AnimationsPool::timelinereachedKeyFramewithIndex(Timeline*, KeyFrame*, int) {}

void AnimationsPool::timelineFinished(Timeline* timeline)
{
    if (timeline && timeline->element)
        finishedElements->addObject(timeline->element);
}

void AnimationsPool::particlesFinished(ParticlesSystem* system)
{
    if (system)
        finishedElements->addObject(system);
}
