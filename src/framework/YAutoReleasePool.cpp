#include "framework/YAutoReleasePool.h"

#include "framework/YObject.h"

YObject* YObject::autorelease()
{
    return YAutoReleasePool::instance()->addToAutorelease(this);
}

YObject* YObject::allocAndAutorelease()
{
    return alloc()->autorelease();
}

YAutoReleasePool* YAutoReleasePool::instance()
{
    // Thread-safe static initialisation guards the first creation.
    static YAutoReleasePool pool;
    return &pool;
}

YAutoReleasePool::~YAutoReleasePool()
{
    clearPool(true);
}

YObject* YAutoReleasePool::addToAutorelease(YObject* object)
{
    pending_.cell()->push_back(object);
    return object;
}

void YAutoReleasePool::clearPool(bool release)
{
    std::vector<YObject*>& pending = *pending_.cell();
    // A dealloc run here may autorelease more objects; they land on the top of the stack and are
    // released by this same loop, since it always takes the newest entry.
    while (!pending.empty()) {
        YObject* object = pending.back();
        pending.pop_back();
        if (release && object)
            object->release();
    }
}

int YAutoReleasePool::pendingCount()
{
    return static_cast<int>(pending_.cell()->size());
}

// Lets the test runner drain between tests without depending on the framework.
extern "C" void wumpet_drain_autorelease_pool()
{
    YAutoReleasePool::instance()->performAutorelease();
}
