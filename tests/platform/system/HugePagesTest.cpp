// Huge pages are asked for only inside the buffer: advice that reached past its ends would change
// the memory of whatever lies beside it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/HugePages.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define WUMPET_MALLOC_REPLACED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define WUMPET_MALLOC_REPLACED 1
#endif
#endif

namespace {

constexpr uintptr_t MB = uintptr_t(1) << 20;

// Whether the mapping that holds `address` asks for huge pages ("hg" among its VmFlags).
bool asksForHugePages(const void* address)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(maps, line)) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2) {
            inside = at >= from && at < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return (line + " ").find(" hg ") != std::string::npos;
    }
    return false;
}

// Heap pieces (below malloc's mapping threshold) until the heap's top has moved `bytes` on; the
// highest piece is last.
void growHeap(std::vector<void*>& pieces, uintptr_t bytes)
{
    const uintptr_t from = reinterpret_cast<uintptr_t>(sbrk(0));
    for (int i = 0; i < 4096 && reinterpret_cast<uintptr_t>(sbrk(0)) < from + bytes; ++i)
        pieces.push_back(std::malloc(64 << 10));
    std::sort(pieces.begin(), pieces.end());
}

// While on, the heap's growth asks for huge pages (a launch's pictures and Mesa's memory land
// there); switched off, what it grows by after that does not.
TEST(HugePages, HeapGrowthAsksOnlyWhileSwitchedOn)
{
#ifdef WUMPET_MALLOC_REPLACED
    GTEST_SKIP() << "the sanitizer's malloc does not grow the heap";
#endif
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    std::vector<void*> pieces;
    platform::setHeapHugePages(true);
    growHeap(pieces, 6 * MB);
    // A picture's buffer looks at the heap.
    delete[] platform::newPixelBytes(16);
    ASSERT_FALSE(pieces.empty());
    EXPECT_TRUE(asksForHugePages(pieces.back())) << "the heap grew while switched on";

    platform::setHeapHugePages(false);
    std::vector<void*> later;
    growHeap(later, 6 * MB);
    delete[] platform::newPixelBytes(16);
    ASSERT_FALSE(later.empty());
    EXPECT_FALSE(asksForHugePages(later.back())) << "the heap grew after it was switched off";
    EXPECT_TRUE(asksForHugePages(pieces.back())) << "what asked before still does";
    for (void* p : pieces)
        std::free(p);
    for (void* p : later)
        std::free(p);
}

TEST(HugePages, OnlyWholeAlignedStretchesInsideTheBuffer)
{
    struct Case {
        uintptr_t data;
        size_t bytes;
        uintptr_t begin, end;
    } cases[] = {
        {0, 0, 0, 0},
        {64 * MB, 2 * MB - 1, 0, 0},             // just short of one page
        {64 * MB, 2 * MB, 64 * MB, 66 * MB},     // exactly one
        {64 * MB + 16, 4 * MB, 66 * MB, 68 * MB}, // a header's worth in: the first page is cut off
        {63 * MB, 2 * MB, 0, 0},                 // straddles a boundary, holds no whole page
        {63 * MB, 7 * MB, 64 * MB, 70 * MB},
    };
    for (const Case& c : cases) {
        const platform::HugeStretch s = platform::wholeHugePages(c.data, c.bytes);
        EXPECT_EQ(c.begin, s.begin) << c.data << "+" << c.bytes;
        EXPECT_EQ(c.end, s.end) << c.data << "+" << c.bytes;
    }
}

} // namespace
