/*
 * Decodes UTF-8 byte by byte and encodes UTF-32 by value range. Between bytes the decoder carries
 * the number of continuation bytes still due and the bits gathered so far. The two directions are
 * not exact inverses, since the decoder can produce units that stop the encoder.
 */
#include "framework/Unicode.h"

namespace Unicode {

namespace {
const char32_t kReplacement = 0xFFFD;
}

std::u32string utf8ToUtf32(const std::string& bytes)
{
    std::u32string out;
    // Each byte yields at most one unit, so this capacity is enough.
    out.reserve(bytes.size());
    int pending = 0;
    char32_t accumulator = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (pending > 0) {
            if ((b & 0xC0) == 0x80) {
                // Each continuation byte adds six low bits: C3 A9 starts at 3, then 3 * 64 + 0x29
                // gives U+00E9.
                accumulator = (accumulator << 6) | (b & 0x3F);
                if (--pending == 0)
                    out.push_back(accumulator);
                continue;
            }
            // The sequence was interrupted: mark it and read this byte afresh.
            out.push_back(kReplacement);
            pending = 0;
        }
        if (b < 0x80) {
            out.push_back(b);
        } else if ((b & 0xE0) == 0xC0) {
            pending = 1;
            accumulator = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            pending = 2;
            accumulator = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            pending = 3;
            accumulator = b & 0x07;
        } else {
            // A continuation byte with no sequence open (0x80 to 0xBF), or 0xF8 and above.
            out.push_back(kReplacement);
        }
    }
    return out;
}

std::string utf32ToUtf8(const std::u32string& units)
{
    // Keys and paths are ASCII: that run is copied in one pass before the general loop.
    std::size_t ascii = 0;
    while (ascii < units.size() && units[ascii] < 0x80)
        ++ascii;
    std::string out(ascii, '\0');
    for (std::size_t i = 0; i < ascii; ++i)
        out[i] = static_cast<char>(units[i]);
    if (ascii == units.size())
        return out;
    out.reserve(units.size());
    for (std::size_t i = ascii; i < units.size(); ++i) {
        const char32_t u = units[i];
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else if (u < 0xD800 || (u >= 0xE000 && u < 0x10000)) {
            // Four, six and six bits: U+20AC becomes E2 82 AC. Surrogates fail this range test and
            // reach the break below.
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else if (u >= 0x10000 && u <= 0x10FFFF) {
            out.push_back(static_cast<char>(0xF0 | (u >> 18)));
            out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            // Ends the whole loop, so valid units after this one are lost too: 'a', U+D800, 'b'
            // gives "a".
            break;
        }
    }
    return out;
}

char32_t tolower(char32_t unit)
{
    // The two cases lie 32 apart: U+0041 becomes U+0061.
    return unit >= U'A' && unit <= U'Z' ? unit + 32 : unit;
}

char32_t toupper(char32_t unit)
{
    return unit >= U'a' && unit <= U'z' ? unit - 32 : unit;
}

} // namespace Unicode
