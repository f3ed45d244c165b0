// Huge pages are asked for only inside the buffer: advice that reached past its ends would change
// the memory of whatever lies beside it.
#include <gtest/gtest.h>

#include "platform/system/HugePages.h"

namespace {

constexpr uintptr_t MB = uintptr_t(1) << 20;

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
