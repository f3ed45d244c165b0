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

YAutoReleasePool::Node** YAutoReleasePool::getRootNodePtr()
{
    return head_.cell();
}

YObject* YAutoReleasePool::addToAutorelease(YObject* object)
{
    Node** head = getRootNodePtr();
    *head = new Node{object, *head};
    return object;
}

void YAutoReleasePool::clearPool(bool release)
{
    Node** head = getRootNodePtr();
    // A dealloc run here may autorelease more objects; they land on the front of the list and are
    // released by this same loop, since it always takes the current head.
    while (*head) {
        Node* node = *head;
        *head = node->next;
        YObject* object = node->object;
        delete node;
        if (release && object)
            object->release();
    }
}

int YAutoReleasePool::pendingCount()
{
    int n = 0;
    for (Node* node = *getRootNodePtr(); node; node = node->next)
        ++n;
    return n;
}

// Lets the test runner drain between tests without depending on the framework.
extern "C" void wumpet_drain_autorelease_pool()
{
    YAutoReleasePool::instance()->performAutorelease();
}
