#include "platform/system/HugePages.h"

#include <sys/mman.h>

namespace platform {

HugeStretch wholeHugePages(uintptr_t data, size_t bytes)
{
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    const uintptr_t begin = (data + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t end = (data + bytes) & ~(kHuge - 1);
    return end > begin ? HugeStretch{begin, end} : HugeStretch{0, 0};
}

void adviseHugePages(void* data, size_t bytes)
{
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

} // namespace platform
