#pragma once
// YArray<T>: a growable list of retained objects indexed from 0. A slot may be empty (a hole);
// removal by unset leaves a hole and other indices never move. count() is lastIndex + 1, holes
// included, and addObject always appends after lastIndex: it never fills a hole.
//
// The array holds one reference to each object in a slot. An object leaves (is released) when its
// slot is overwritten, emptied or removed, or when the array goes away.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "framework/YObject.h"

template <class T> class YArray : public YObject {
public:
    Y_OBJECT_ALLOC(YArray)

    static YArray* create()
    {
        YArray* result = alloc();
        result->init();
        result->autorelease();
        return result;
    }
    static YArray* array() { return create(); }
    static YArray* arrayWithArray(YArray* other)
    {
        YArray* result = alloc();
        result->initWithArray(other);
        result->autorelease();
        return result;
    }
    static YArray* arrayWithObjectscount(T** objects, unsigned int n)
    {
        YArray* result = alloc();
        result->initWithObjectscount(objects, n);
        result->autorelease();
        return result;
    }

    YArray* init() override { return initWithCapacityandOverReallocValue(10, 10); }

    void dealloc() override
    {
        releaseAllSlots();
        std::free(slots);
        slots = nullptr;
        capacity_ = 0;
        YObject::dealloc();
    }

    virtual YArray* initWithCapacity(int n)
    {
        if (n < 0)
            n = 0;
        std::free(slots);
        slots = static_cast<T**>(std::calloc(n > 0 ? n : 1, sizeof(T*)));
        capacity_ = slots ? n : 0;
        lastIndex = -1;
        overRealloc = 0;
        return this;
    }

    virtual YArray* initWithCapacityandOverReallocValue(int n, int step)
    {
        if (initWithCapacity(n))
            overRealloc = step > 0 ? step : 0;
        return this;
    }

    // Holes of `other` stay holes at the same indices; the elements are shared, not copied.
    virtual YArray* initWithArray(YArray* other)
    {
        if (!init())
            return nullptr;
        int n = other ? other->count() : 0;
        for (int i = 0; i < n; i++)
            addObject(other->objectAtIndex(i));
        return this;
    }

    virtual YArray* initWithObjectscount(T** objects, unsigned int n)
    {
        if (!init())
            return nullptr;
        for (unsigned int i = 0; i < n; i++)
            addObject(objects[i]);
        return this;
    }

    // Grows the array when index is beyond capacity; lastIndex moves up to index even for null.
    virtual void setObjectAt(T* obj, int index)
    {
        if (index < 0 || index == INT_MAX)
            return;
        if (index >= capacity_)
            setNewSize(index + 1);
        if (index >= capacity_)
            return; // the block could not grow
        store(index, obj);
        if (index > lastIndex)
            lastIndex = index;
    }

    virtual int addObject(T* obj)
    {
        int index = lastIndex + 1;
        setObjectAt(obj, index);
        return index;
    }

    virtual T* firstObject() { return objectAtIndex(0); }
    virtual T* lastObject() { return objectAtIndex(lastIndex); }

    // Null for a hole, for slots beyond count() and for indices outside the block.
    virtual T* objectAtIndex(int index) const
    {
        if (index < 0 || index >= capacity_)
            return nullptr;
        return slots[index];
    }

    virtual void unsetObjectAtIndex(int index)
    {
        if (index < 0 || index >= capacity_)
            return;
        store(index, nullptr);
    }

    // Also empties slots beyond lastIndex, so nothing is left held that count() does not show.
    virtual void unsetAll() { releaseAllSlots(); }

    virtual void insertObjectatIndex(T* obj, int index)
    {
        if (index < 0 || index == INT_MAX)
            return;
        if (index >= capacity_ || lastIndex + 1 >= capacity_)
            setNewSize((index > capacity_ ? index : capacity_) + 1);
        if (index >= capacity_ || lastIndex + 1 >= capacity_)
            return;
        int oldLast = lastIndex;
        // The one slot overwritten without being moved may hold a stray element left beyond
        // lastIndex; it leaves rather than being lost.
        T* stray = index > oldLast ? slots[index] : slots[oldLast + 1];
        lastIndex++;
        for (int i = oldLast; i >= index; i--)
            slots[i + 1] = slots[i];
        if (obj)
            obj->retain();
        slots[index] = obj;
        if (stray)
            stray->release();
    }

    virtual void removeObjectAtIndex(int index)
    {
        if (index < 0 || index > lastIndex || index >= capacity_)
            return;
        T* old = slots[index];
        for (int i = index; i < lastIndex; i++)
            slots[i] = slots[i + 1];
        slots[lastIndex] = nullptr;
        lastIndex--;
        if (old)
            old->release();
    }

    // Removes the first occurrence of exactly this object; -1 when it is not counted in the array.
    virtual int removeObject(YObject* obj)
    {
        for (int i = 0; i <= lastIndex && i < capacity_; i++) {
            if (static_cast<YObject*>(slots[i]) == obj && obj) {
                removeObjectAtIndex(i);
                return i;
            }
        }
        return -1;
    }

    virtual void removeAllObjects()
    {
        unsetAll();
        lastIndex = -1;
    }

    virtual int count() const { return lastIndex + 1; }
    virtual int capacity() const { return capacity_; }

    // The first empty slot, or capacity() when every slot is taken (storing there grows the array).
    virtual int getFirstEmptyIndex()
    {
        for (int i = 0; i < capacity_; i++) {
            if (!slots[i])
                return i;
        }
        return capacity_;
    }

    virtual int getObjectIndex(T* obj)
    {
        if (!obj)
            return -1;
        for (int i = 0; i < capacity_; i++) {
            if (slots[i] == obj)
                return i;
        }
        return -1;
    }

    // Asks obj's isEquals about every slot, empty ones passed as null: an equal string matches.
    virtual bool containsObject(T* obj)
    {
        if (!obj)
            return false;
        for (int i = 0; i < capacity_; i++) {
            if (obj->isEquals(slots[i]))
                return true;
        }
        return false;
    }

    // No growth and lastIndex unchanged.
    virtual void replaceObjectAtIndexWithObject(unsigned int index, T* obj)
    {
        if (index >= static_cast<unsigned int>(capacity_))
            return;
        store(static_cast<int>(index), obj);
    }

    // Only ever grows: capacity becomes n + overRealloc, the new slots empty.
    virtual void setNewSize(int n)
    {
        long long wanted = static_cast<long long>(n) + overRealloc;
        if (wanted <= capacity_ || wanted > INT_MAX / static_cast<long long>(sizeof(T*)))
            return;
        T** grown = static_cast<T**>(std::realloc(slots, static_cast<size_t>(wanted) * sizeof(T*)));
        if (!grown)
            return;
        std::memset(grown + capacity_, 0, static_cast<size_t>(wanted - capacity_) * sizeof(T*));
        slots = grown;
        capacity_ = static_cast<int>(wanted);
    }

    int getOverRealloc() const { return overRealloc; }

protected:
    // The new object is retained before the old one leaves: storing again an object that only
    // this slot holds must not free it.
    void store(int index, T* obj)
    {
        if (obj)
            obj->retain();
        T* old = slots[index];
        slots[index] = obj;
        if (old)
            old->release();
    }

    // Ascending over the whole block, bound re-read each time: a released element's dealloc may
    // run any code. Stray elements beyond lastIndex leave as well.
    void releaseAllSlots()
    {
        for (int i = 0; i < capacity_; i++) {
            if (slots[i]) {
                T* old = slots[i];
                slots[i] = nullptr;
                old->release();
            }
        }
    }

    T** slots;
    int capacity_;
    int lastIndex;
    int overRealloc;
};
