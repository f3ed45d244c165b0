#pragma once
// Calls a function on a target after a delay in seconds, counted down by the owner's clock: the
// owner calls update(delta) with the clock it wants the delays to run on. Pending calls die with
// the dispatcher, released rather than fired. Main thread only.
#include "framework/YArray.h"
#include "framework/YObject.h"

using DispatchFunction = void (*)(void* target, YObject* param);

// One pending call. Neither the target nor the parameter is retained: the caller keeps them alive
// until the call fires or is cancelled.
class Dispatch : public YObject {
public:
    Y_OBJECT_ALLOC(Dispatch)

    virtual Dispatch* initWithObjectSelectorParamafterDelay(void* target, DispatchFunction function, YObject* param,
                                                            float delay);
    // function(target, param); nothing when either is null.
    virtual void dispatch();

    float delay; // seconds left
    void* target;
    DispatchFunction function;
    YObject* param;
};

class DelayedDispatcher : public YObject {
public:
    Y_OBJECT_ALLOC(DelayedDispatcher)

    // Initialised and autoreleased.
    static DelayedDispatcher* create();

    DelayedDispatcher* init() override;
    void dealloc() override;

    // Appended after every pending call. Scheduled while update runs, it is first counted down by
    // the next update, so it never fires in the update that scheduled it, even with delay 0.
    virtual void callObjectSelectorParamafterDelay(void* target, DispatchFunction function, YObject* param,
                                                   float delay);
    // Makes room for `calls` pending calls at once, so that scheduling them allocates nothing.
    virtual void reserve(int calls);
    // Counts every pending call down by delta once and fires the due ones in the order they were
    // scheduled.
    virtual void update(float delta);
    // Takes effect at the start of the next update, which drops every call pending then: calls of
    // the running update that are due still fire.
    virtual void cancelAllDispatches();
    // Removes the first pending call with exactly these three values, at once; a running update
    // still visits every other call once.
    virtual void cancelDispatchWithObjectSelectorParam(void* target, DispatchFunction function, YObject* param);

    bool cancelAllPending;
    YArray<Dispatch>* dispatches;

private:
    // The walk of the running update, which removals shift.
    struct Walk {
        int index;
        int count;
    };
    void removeDispatchAt(int index);

    Walk* walk_;
    // Calls that have fired, kept to be scheduled again.
    YArray<Dispatch>* spare_;
};
