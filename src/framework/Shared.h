#pragma once
// utility::shared<T>: holds one reference to a YObject.
#include <utility>

namespace utility {

template <class T> class shared {
public:
    shared() = default;
    // Takes over a reference the caller already owns.
    explicit shared(T* owned) : object_(owned) {}
    shared(const shared& other) : object_(other.object_)
    {
        if (object_)
            object_->retain();
    }
    shared(shared&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    ~shared() { acquire(nullptr); }

    shared& operator=(const shared& other)
    {
        if (other.object_)
            other.object_->retain();
        acquire(other.object_);
        return *this;
    }
    // Retain the other's object, take it, then let the other drop its reference: the count ends
    // where it started and the other is left empty.
    shared& operator=(shared&& other) noexcept
    {
        if (this == &other)
            return *this;
        T* p = other.object_;
        if (p)
            p->retain();
        acquire(p);
        other.acquire(nullptr);
        return *this;
    }

    // Releases the held object and stores p without retaining it.
    void acquire(T* p)
    {
        T* old = object_;
        object_ = p;
        if (old)
            old->release();
    }
    // Stores p with a reference of its own.
    void retainAndStore(T* p)
    {
        if (p)
            p->retain();
        acquire(p);
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

} // namespace utility
