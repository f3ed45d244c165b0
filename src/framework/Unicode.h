#pragma once
// Conversions between UTF-8 and UTF-32, and ASCII-only case mapping.
#include <string>

namespace Unicode {

// Never fails: a byte that cannot start or continue a sequence becomes U+FFFD (an interrupted
// sequence's byte is then read again), and a sequence cut off by the end of the input is dropped.
// Overlong forms, surrogates and values above 0x10FFFF are decoded arithmetically.
std::u32string utf8ToUtf32(const std::string& bytes);

// Stops at the first unit UTF-8 cannot express (a surrogate or anything above 0x10FFFF) and
// returns the bytes encoded so far.
std::string utf32ToUtf8(const std::u32string& units);

// A–Z and a–z only; every other unit is returned unchanged.
char32_t tolower(char32_t unit);
char32_t toupper(char32_t unit);

} // namespace Unicode
