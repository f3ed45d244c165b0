#pragma once
// An allocator whose vectors leave new elements of a trivial type uninitialised: resize() of a
// pixel buffer that a decoder is about to overwrite in full costs no memset. Only for buffers that
// are written completely before anything reads them.
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/system/HugePages.h"

template <typename T>
class DefaultInitAllocator : public std::allocator<T> {
public:
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };

    DefaultInitAllocator() noexcept = default;
    template <typename U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept
    {
    }

    // The large ones are pictures, written whole at once.
    T* allocate(std::size_t n)
    {
        T* p = std::allocator<T>::allocate(n);
        platform::adviseHugePages(p, n * sizeof(T));
        return p;
    }

    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible<U>::value)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A byte or pixel buffer that resize() does not zero.
template <typename T>
using UninitVector = std::vector<T, DefaultInitAllocator<T>>;
