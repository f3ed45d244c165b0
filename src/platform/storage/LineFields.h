#pragma once
// The field forms shared by the saved-game file and the cloud file: one value per line, text
// percent-encoded so that a field never holds a space, a newline or a stray '%', and numbers in
// their shortest exact form so that what is read back is what was written.
#include <charconv>
#include <string>

#include "platform/net/PercentEncoding.h"

namespace platform {
namespace storage {
namespace fields {

inline bool plain(unsigned char c)
{
    return c > 0x20 && c < 0x7f && c != '%';
}

inline std::string encode(const std::string& text)
{
    return net::percentEncode(text, plain);
}

template <class T> std::string shortest(T value)
{
    char buffer[64];
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// True only when the whole text is one number of T.
template <class T> bool parseWhole(const std::string& text, T& value)
{
    const char* end = text.data() + text.size();
    std::from_chars_result r = std::from_chars(text.data(), end, value);
    return r.ec == std::errc() && r.ptr == end;
}

} // namespace fields
} // namespace storage
} // namespace platform
