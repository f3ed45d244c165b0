#pragma once
// Per-thread list of pending releases. The main thread drains it after every frame, the resource
// loader after every resource, and a worker thread when it ends (through its YThread guard).
#include "framework/ThreadLocal.h"

class YObject;

class YAutoReleasePool {
public:
    struct Node {
        YObject* object;
        Node* next;
    };

    static YAutoReleasePool* instance();

    Node** getRootNodePtr();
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
    utility::threadlocal<Node*> head_;
};
