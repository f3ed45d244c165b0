#pragma once
// YSet<T>: a small set in insertion order over a YArray<T>; no two elements are equal by the
// element's isEquals. The GL canvas builds one per batch of touches by appending to `objects`
// directly with the same rule (addObject unless containsObject finds it).
#include "framework/YArray.h"

template <class T> class YSet : public YObject {
public:
    Y_OBJECT_ALLOC(YSet)

    YSet* init() override
    {
        if (!objects) {
            objects = YArray<T>::alloc();
            objects->init();
        }
        return this;
    }

    void dealloc() override
    {
        releaseAndClear(objects);
        YObject::dealloc();
    }

    virtual YSet* initWithObjectscount(T** items, unsigned int n)
    {
        if (!init())
            return nullptr;
        for (unsigned int i = 0; i < n; i++)
            addUnique(items[i]);
        return this;
    }

    // The source array must have no holes.
    virtual YSet* initWithArray(YArray<T>* array)
    {
        if (!init())
            return nullptr;
        int n = array ? array->count() : 0;
        for (int i = 0; i < n; i++)
            addUnique(array->objectAtIndex(i));
        return this;
    }

    virtual YSet* initWithSet(YSet* other) { return initWithArray(other ? other->allObjects() : nullptr); }

    virtual int count() const { return objects->count(); }

    virtual bool isEqualToSet(YSet* other)
    {
        if (!other || count() != other->count())
            return false;
        int n = other->objects->count();
        for (int i = 0; i < n; i++) {
            if (!containsObject(other->objects->objectAtIndex(i)))
                return false;
        }
        return true;
    }

    // An autoreleased copy in insertion order.
    virtual YArray<T>* allObjects() { return YArray<T>::arrayWithArray(objects); }

    virtual bool containsObject(T* obj) { return objects->containsObject(obj); }

    virtual bool isSubsetOfSet(YSet* other)
    {
        int n = objects->count();
        if (!other)
            return n == 0;
        for (int i = 0; i < n; i++) {
            if (!other->containsObject(objects->objectAtIndex(i)))
                return false;
        }
        return true;
    }

    virtual bool intersectsSet(YSet* other)
    {
        int n = other ? objects->count() : 0;
        for (int i = 0; i < n; i++) {
            if (other->containsObject(objects->objectAtIndex(i)))
                return true;
        }
        return false;
    }

    virtual void removeAllObjects() { objects->removeAllObjects(); }

    YArray<T>* objects;

private:
    void addUnique(T* obj)
    {
        if (obj && !objects->containsObject(obj))
            objects->addObject(obj);
    }
};
