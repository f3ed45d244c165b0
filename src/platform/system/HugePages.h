#pragma once
// Decoded pictures are written whole right after they are allocated: megabytes of fresh pages,
// each a page fault. Where the kernel gives huge pages only to memory that asks for them, asking
// turns some five hundred faults per 2 MB into one.
#include <cstddef>
#include <cstdint>

namespace platform {

// The whole 2 MB pages inside [data, data + bytes): begin == end when there are none.
struct HugeStretch {
    uintptr_t begin;
    uintptr_t end;
};
HugeStretch wholeHugePages(uintptr_t data, size_t bytes);

// Asks for huge pages over the whole 2 MB stretches of [data, data + bytes); call it before the
// buffer is first written. Smaller buffers and refusals change nothing.
void adviseHugePages(void* data, size_t bytes);

// new unsigned char[bytes], not initialised, with huge pages asked for.
unsigned char* newPixelBytes(size_t bytes);

// While on, what the malloc heap has grown by since it was switched on first asks for huge pages:
// looked at when switched on (again) and whenever adviseHugePages or newPixelBytes runs, so that
// Mesa's memory beside the pictures has them too. Off, the heap's growth is left as it comes.
void setHeapHugePages(bool on);

} // namespace platform
