#include "platform/system/HugePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace platform {
namespace {

constexpr uintptr_t kHuge = uintptr_t(2) << 20;

std::atomic<bool> g_heapHuge{false};
std::atomic<uintptr_t> g_heapFrom{0};    // the heap's top when first switched on
std::atomic<uintptr_t> g_heapAdvised{0}; // up to where the heap has asked

void adviseHeapGrowth()
{
    if (!g_heapHuge.load(std::memory_order_relaxed))
        return;
    const uintptr_t top = reinterpret_cast<uintptr_t>(sbrk(0));
    uintptr_t advised = g_heapAdvised.load();
    // Trimmed: what grows back is a new stretch that has not asked.
    if (top < advised) {
        g_heapAdvised.compare_exchange_strong(advised, top);
        return;
    }
    // One thread asks for each stretch; the others go on.
    if (top == advised || !g_heapAdvised.compare_exchange_strong(advised, top))
        return;
    const uintptr_t from = std::max((g_heapFrom.load() + kHuge - 1) & ~(kHuge - 1), advised & ~(kHuge - 1));
    if (top > from)
        madvise(reinterpret_cast<void*>(from), top - from, MADV_HUGEPAGE);
}

} // namespace

HugeStretch wholeHugePages(uintptr_t data, size_t bytes)
{
    const uintptr_t begin = (data + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t end = (data + bytes) & ~(kHuge - 1);
    return end > begin ? HugeStretch{begin, end} : HugeStretch{0, 0};
}

void adviseHugePages(void* data, size_t bytes)
{
    adviseHeapGrowth();
    const HugeStretch stretch = wholeHugePages(reinterpret_cast<uintptr_t>(data), data ? bytes : 0);
    if (stretch.end > stretch.begin)
        madvise(reinterpret_cast<void*>(stretch.begin), stretch.end - stretch.begin, MADV_HUGEPAGE);
}

unsigned char* newPixelBytes(size_t bytes)
{
    unsigned char* p = new unsigned char[bytes];
    adviseHugePages(p, bytes);
    return p;
}

void setHeapHugePages(bool on)
{
    if (on) {
        uintptr_t none = 0;
        const uintptr_t top = reinterpret_cast<uintptr_t>(sbrk(0));
        if (g_heapFrom.compare_exchange_strong(none, top))
            g_heapAdvised.store(top);
    }
    g_heapHuge.store(on);
    adviseHeapGrowth();
}

} // namespace platform
