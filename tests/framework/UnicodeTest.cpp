/*
 * Checks the conversions between UTF-8 and UTF-32 and the mapping of letter case. The two
 * directions treat bad input differently: the decoder carries on after bad bytes and lets through
 * values that are not valid characters, while the encoder ends its output at the first unit it
 * cannot express. Text that was decoded can therefore come out shorter when it is encoded again,
 * and the round trip is only promised for real scalar values.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <type_traits>

#include "framework/Unicode.h"

namespace {

// "[C3 A9]" for bytes, "[E9 1F600]" for units.
template <class S> std::string hex(const S& values)
{
    std::string out;
    char buf[16];
    for (auto v : values) {
        using Unsigned = std::make_unsigned_t<decltype(v)>;
        // Casting to the unsigned type of the same size first keeps a negative char such as E9
        // from being widened to FFFFFFE9.
        std::snprintf(buf, sizeof buf, "%s%X", out.empty() ? "" : " ", static_cast<unsigned>(static_cast<Unsigned>(v)));
        out += buf;
    }
    return "[" + out + "]";
}

TEST(Unicode, DecodesUtf8AndReplacesBadBytes)
{
    // In C3 41 the 41 cannot continue the sequence, so FFFD stands for the C3 and the 41 is
    // decoded afresh as A. A sequence cut off by the end of the input gives nothing, not even
    // FFFD. Ranges are not checked: F4 90 80 80 simply adds up to 0x110000.
    const struct {
        const char* name;
        std::string bytes;
        std::u32string units;
    } cases[] = {
        {"empty", "", U""},
        {"ascii", "Ab1", U"Ab1"},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"zero byte kept", std::string("a\0b", 3), {0x61, 0, 0x62}},
        {"interrupting byte is read again", "\xC3\x41", {0xFFFD, 0x41}},
        {"interrupting lead byte starts its own sequence", "\xE2\xC3\xA9", {0xFFFD, 0xE9}},
        {"truncated tail dropped", "\xC3", U""},
        {"truncated tail after text dropped", "A\xE2\x82", {0x41}},
        {"stray continuation byte", "\x80", {0xFFFD}},
        {"F8 and above are bad", "\xF8\x41\xFF", {0xFFFD, 0x41, 0xFFFD}},
        {"overlong decoded arithmetically", "\xC0\x80", {0}},
        {"encoded surrogate decoded", "\xED\xA0\x80", {0xD800}},
        {"above U+10FFFF decoded", "\xF4\x90\x80\x80", {0x110000}},
    };
    for (const auto& c : cases) {
        std::u32string got = Unicode::utf8ToUtf32(c.bytes);
        EXPECT_EQ(c.units, got) << c.name << ": expected " << hex(c.units) << ", got " << hex(got);
    }
}

TEST(Unicode, EncodesUtf8AndStopsAtUnitsItCannotExpress)
{
    // The edges are the last unit of one encoded length and the first of the next, such as 7FF in
    // two bytes and 800 in three. A unit that cannot be expressed also drops what follows it, so
    // the 62 after D800 is lost.
    const struct {
        const char* name;
        std::u32string units;
        std::string bytes;
    } cases[] = {
        {"empty", U"", ""},
        {"ascii edge", {0x7F}, "\x7F"},
        {"ascii around a two-byte unit", {0x61, 0xE9, 0x62}, "a\xC3\xA9"
                                                              "b"},
        {"two-byte edges", {0x80, 0x7FF}, "\xC2\x80\xDF\xBF"},
        {"three-byte edges", {0x800, 0xD7FF, 0xE000, 0xFFFF}, "\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"},
        {"four-byte edges", {0x10000, 0x10FFFF}, "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        {"surrogate ends the text", {0x61, 0xD800, 0x62}, "a"},
        {"low surrogate ends the text", {0x61, 0xDFFF, 0x62}, "a"},
        {"above U+10FFFF ends the text", {0x61, 0x110000, 0x62}, "a"},
        {"sign-extended byte ends the text", {0x61, 0xFFFFFFE9}, "a"},
    };
    for (const auto& c : cases) {
        std::string got = Unicode::utf32ToUtf8(c.units);
        EXPECT_EQ(c.bytes, got) << c.name << ": expected " << hex(c.bytes) << ", got " << hex(got);
    }
}

TEST(Unicode, EveryScalarValueSurvivesARoundTrip)
{
    for (char32_t u = 0; u <= 0x10FFFF; ++u) {
        // The encoder stops at surrogates, so they would come back as empty text.
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        std::u32string back = Unicode::utf8ToUtf32(Unicode::utf32ToUtf8(std::u32string(1, u)));
        ASSERT_EQ(std::u32string(1, u), back) << "code point " << std::hex << static_cast<unsigned>(u);
    }
}

TEST(Unicode, CaseMappingTouchesOnlyAsciiLetters)
{
    // The punctuation sits directly beside the letter ranges, @ before A and [ after Z, to catch a
    // bound that is off by one. C9 and E9 are an accented pair that must stay unmapped.
    const struct {
        char32_t in;
        char32_t lower;
        char32_t upper;
    } cases[] = {
        {U'A', U'a', U'A'}, {U'Z', U'z', U'Z'}, {U'a', U'a', U'A'}, {U'z', U'z', U'Z'},
        {U'@', U'@', U'@'}, {U'[', U'[', U'['}, {U'`', U'`', U'`'}, {U'{', U'{', U'{'},
        {U'5', U'5', U'5'}, {0xC9, 0xC9, 0xC9}, {0xE9, 0xE9, 0xE9}, {0xFFFFFFC1, 0xFFFFFFC1, 0xFFFFFFC1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.lower, Unicode::tolower(c.in)) << "tolower of " << std::hex << static_cast<unsigned>(c.in);
        EXPECT_EQ(c.upper, Unicode::toupper(c.in)) << "toupper of " << std::hex << static_cast<unsigned>(c.in);
    }
}

} // namespace
