/*
 * Percent-encodes a string one character at a time into a std::string; '-', '_' and '.' are
 * escaped too, so "a.b" gives "a%2Eb".
 */
#include "progress/UriEncoding.h"

#include <string>

#include "framework/YString.h"

namespace UriEncoding {

YString* encode(YString* value)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    const int n = value ? value->length() : 0;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(value->characterAtIndex(i) & 0xff);
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'' ||
                           c == '(' || c == ')' || c == '*' || c == '!' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The upper four bits choose the first digit, the lower four the second: a space,
            // 0x20, becomes "%20".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return YString::createWithAscii(out.data(), static_cast<int>(out.size()));
}

} // namespace UriEncoding
