#pragma once
#include <string>

namespace testsupport {

// The piece written the given number of times, end to end.
inline std::string repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; i++)
        out += piece;
    return out;
}

} // namespace testsupport
