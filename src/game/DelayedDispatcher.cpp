#include "game/DelayedDispatcher.h"

Dispatch* Dispatch::initWithObjectSelectorParamafterDelay(void* newTarget, DispatchFunction newFunction,
                                                          YObject* newParam, float newDelay)
{
    target = newTarget;
    function = newFunction;
    param = newParam;
    delay = newDelay;
    return this;
}

void Dispatch::dispatch()
{
    if (function && target)
        function(target, param);
}

DelayedDispatcher* DelayedDispatcher::create()
{
    DelayedDispatcher* d = alloc();
    d->init();
    d->autorelease();
    return d;
}

DelayedDispatcher* DelayedDispatcher::init()
{
    YObject::init();
    dispatches = YArray<Dispatch>::alloc();
    dispatches->initWithCapacityandOverReallocValue(10, 10);
    spare_ = YArray<Dispatch>::alloc();
    spare_->initWithCapacityandOverReallocValue(10, 10);
    cancelAllPending = false;
    walk_ = nullptr;
    return this;
}

void DelayedDispatcher::dealloc()
{
    releaseAndClear(dispatches);
    releaseAndClear(spare_);
    YObject::dealloc();
}

void DelayedDispatcher::callObjectSelectorParamafterDelay(void* target, DispatchFunction function, YObject* param,
                                                          float delay)
{
    // A call that fired before is used again: levels schedule calls every few steps, and a step
    // allocates nothing.
    Dispatch* d = nullptr;
    if (spare_->count() > 0) {
        d = spare_->lastObject();
        d->retain();
        spare_->removeObjectAtIndex(spare_->count() - 1);
    } else {
        d = Dispatch::alloc();
    }
    d->initWithObjectSelectorParamafterDelay(target, function, param, delay);
    dispatches->addObject(d);
    d->release();
}

void DelayedDispatcher::reserve(int calls)
{
    while (dispatches->count() + spare_->count() < calls) {
        Dispatch* d = Dispatch::alloc();
        spare_->addObject(d);
        d->release();
    }
}

void DelayedDispatcher::update(float delta)
{
    if (cancelAllPending) {
        dispatches->removeAllObjects();
        cancelAllPending = false;
    }
    // A callback may release the last reference to the dispatcher's owner, and so to it.
    retain();
    Walk walk{0, dispatches->count()};
    Walk* outer = walk_;
    walk_ = &walk;
    while (walk.index < walk.count) {
        Dispatch* d = dispatches->objectAtIndex(walk.index);
        if (!d)
            break; // an update run from inside a callback took the rest
        d->delay -= delta;
        if (d->delay > 0) {
            walk.index++;
            continue;
        }
        // Held while it runs: the callback may cancel its own entry.
        d->retain();
        d->dispatch();
        const int at = dispatches->getObjectIndex(d);
        if (at >= 0)
            removeDispatchAt(at);
        // Kept for the next call unless someone else still holds it.
        if (d->getRetainCount() == 1)
            spare_->addObject(d);
        d->release();
    }
    walk_ = outer;
    release();
}

void DelayedDispatcher::cancelAllDispatches()
{
    cancelAllPending = true;
}

void DelayedDispatcher::cancelDispatchWithObjectSelectorParam(void* target, DispatchFunction function, YObject* param)
{
    const int n = dispatches->count();
    for (int i = 0; i < n; i++) {
        Dispatch* d = dispatches->objectAtIndex(i);
        if (d && d->target == target && d->function == function && d->param == param) {
            removeDispatchAt(i);
            return;
        }
    }
}

void DelayedDispatcher::removeDispatchAt(int index)
{
    // Calls the running walk has passed or still has to visit move down one place.
    if (walk_ && index < walk_->count) {
        walk_->count--;
        if (index < walk_->index)
            walk_->index--;
    }
    dispatches->removeObjectAtIndex(index);
}
