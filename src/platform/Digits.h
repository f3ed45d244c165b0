#pragma once
// Whether a text is a plain decimal number: ports, store ids and the like, where a sign, spaces or
// an empty text are wrong rather than zero.
#include <string>

namespace platform {

inline bool allDigits(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace platform
