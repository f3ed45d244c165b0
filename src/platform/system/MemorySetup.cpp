#include "platform/system/MemorySetup.h"

#include <malloc.h>

#include <cstdlib>

#include "platform/system/HugePages.h"

namespace platform {
namespace {

// malloc's own: what the heap takes beyond a request when it grows.
constexpr int kTopPad = 128 << 10;

} // namespace

void setUpProcessMemory()
{
    mallopt(M_ARENA_MAX, 1);
    // Buffers up to 32 MB (a 2048×2048 picture is 16) come from the heap from the start: malloc's
    // sliding threshold got there only once a picture had been freed, and mapped the launch's first
    // pictures afresh. Fixing it fixes the trim threshold too, which slid to twice the largest
    // picture freed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
    // The launch's heap grows in large steps, so that what it grows by has asked for huge pages
    // before most of what lands in it is written.
    mallopt(M_TOP_PAD, 16 << 20);
    setHeapHugePages(true);
    // A heap nothing has grown yet grows here, by the pad; switched on again, it asks over that.
    // Otherwise the first picture allocated asks, before it is written.
    std::free(std::malloc(1));
    setHeapHugePages(true);
}

void endLaunchMemory()
{
    mallopt(M_TOP_PAD, kTopPad);
    setHeapHugePages(false);
}

} // namespace platform
