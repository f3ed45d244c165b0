// Replaces the program's operator new with one that counts. Include it in exactly one source file
// of a program: replacement allocation functions cannot be inline.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace testsupport {

// Every allocation of the program, from any thread.
inline std::atomic<long> allocations{0};
// Those a thread asks for while its own counting is on.
inline thread_local bool countingThread = false;
inline thread_local long threadAllocations = 0;

} // namespace testsupport

// GCC takes the malloc under operator new for a mismatch with the free under operator delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    testsupport::allocations.fetch_add(1, std::memory_order_relaxed);
    if (testsupport::countingThread)
        testsupport::threadAllocations++;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Every plain form is replaced, so that nothing allocated by one side is freed by the other's
// (a sanitizer build reports the mix).
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size, std::nothrow);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
