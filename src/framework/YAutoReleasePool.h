#pragma once
// Per-thread list of pending releases. The main thread drains it after every frame, the resource
// loader after every resource, and a worker thread when it ends (through its YThread guard).
#include <vector>

#include "framework/ThreadLocal.h"

class YObject;

class YAutoReleasePool {
public:
    static YAutoReleasePool* instance();

    YObject* addToAutorelease(YObject* object);
    // Empties this thread's list; objects are released (newest first) only when `release` is true.
    void clearPool(bool release);
    void performAutorelease() { clearPool(true); }
    void doneForThread() { clearPool(true); }
    // Number of pending entries of the calling thread (tests and diagnostics).
    int pendingCount();

    ~YAutoReleasePool();

private:
    YAutoReleasePool() = default;
    // A stack that keeps its capacity: a frame's autoreleases allocate nothing once it has grown.
    utility::threadlocal<std::vector<YObject*>> pending_;
};
