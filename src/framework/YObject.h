#pragma once
// Root of every framework and game class: an intrusive reference count with two-phase creation.
//
// Creation: T::alloc() gives a zero-filled object with one reference; an init… operation fills it.
// Statics named create…/…With… return initialised, autoreleased objects. dealloc() releases what
// the object holds and ends in YObject::dealloc(), which destroys and frees it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

class YObject {
public:
    // Every framework object starts zero-filled, so plain fields need no clearing in init.
    static void* operator new(std::size_t size);
    static void operator delete(void* p);

    YObject() : retainCount(1) {}
    YObject(const YObject&) = delete;
    YObject& operator=(const YObject&) = delete;
    virtual ~YObject() {}

    static YObject* alloc() { return new YObject(); }
    static YObject* allocAndAutorelease();

    virtual YObject* init() { return this; }
    virtual void dealloc() { delete this; }
    virtual bool isEquals(YObject* other) { return other == this; }
    virtual uintptr_t hash() const { return reinterpret_cast<uintptr_t>(this); }

    // Atomic: levels played on different threads share the resource manager's textures, fonts
    // and strings, and each of them retains and releases those.
    void retain() { retainCount.fetch_add(1, std::memory_order_relaxed); }
    void release()
    {
        if (retainCount.fetch_sub(1, std::memory_order_acq_rel) <= 1) {
            retainCount.store(0, std::memory_order_relaxed);
            dealloc();
        }
    }
    YObject* autorelease();
    // The same count without a locked instruction, for objects that only one thread touches (a
    // level's elements and timelines, held in the step's walks, where the lock costs the step).
    void retainOwned() { retainCount.store(retainCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
    void releaseOwned()
    {
        const uint32_t count = retainCount.load(std::memory_order_relaxed);
        if (count > 1) {
            retainCount.store(count - 1, std::memory_order_relaxed);
        } else {
            retainCount.store(0, std::memory_order_relaxed);
            dealloc();
        }
    }

    uint32_t getRetainCount() const { return retainCount.load(std::memory_order_relaxed); }

protected:
    std::atomic<uint32_t> retainCount;
};

// alloc() and allocAndAutorelease() for a class T derived from YObject.
#define Y_OBJECT_ALLOC(T)                                                                         \
    static T* alloc() { return new T(); }                                                         \
    static T* allocAndAutorelease()                                                               \
    {                                                                                             \
        T* object = alloc();                                                                      \
        object->autorelease();                                                                    \
        return object;                                                                            \
    }

// Releases *field when it holds an object and clears it: the usual first lines of a dealloc().
template <class T> inline void releaseAndClear(T*& field)
{
    if (field) {
        T* held = field;
        field = nullptr;
        held->release();
    }
}

// Stores `value` in `field`, retaining the new object before releasing the old one, so that
// storing again the object the field already holds never frees it.
template <class T> inline void retainInto(T*& field, T* value)
{
    if (value)
        value->retain();
    T* old = field;
    field = value;
    if (old)
        old->release();
}
