#pragma once
// A span of units or bytes: where it starts and how many it covers. Passed by value.
#include <cstdint>

struct YRange {
    int32_t location;
    int32_t length;
};
