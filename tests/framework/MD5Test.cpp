/*
 * Checks MD5 through a raw buffer, framework strings, byte data and the incremental context. Known
 * digests first pin down the one-call function, which then serves as the reference for input fed
 * in two pieces. The first table entry, for empty text, is also the expected answer for null
 * input, so it must stay first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/MD5Strings.h"

namespace {

struct Vector_ {
    const char* text;
    const char* digest;
};

// The test suite of RFC 1321.
const Vector_ kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5, RfcTestSuite)
{
    for (const Vector_& v : kRfc1321) {
        // 32 hex digits and the terminating zero.
        char hex[33];
        md5Hex(v.text, std::strlen(v.text), hex);
        EXPECT_STREQ(v.digest, hex) << "\"" << v.text << "\"";
        YString* s = getMD5Str(YString::createWithAscii(v.text, -1));
        EXPECT_EQ(v.digest, s->asUtf8()) << "\"" << v.text << "\"";
        YData* data = YData::dataWithBytes(v.text, static_cast<int>(std::strlen(v.text)));
        EXPECT_EQ(v.digest, getMD5(data)->asUtf8()) << "\"" << v.text << "\"";
    }
}

TEST(MD5, PiecesGiveTheSameDigestAsOneCall)
{
    // Lengths around the padding boundary (55, 56, 64 bytes) and pieces of every split.
    std::string text;
    // Runs from '!' to 'z' and repeats after 90 characters, which is not a multiple of 64, so the
    // first two blocks differ.
    for (int i = 0; i < 130; ++i)
        text.push_back(static_cast<char>('!' + i % 90));
    // Padding adds one byte and an 8-byte length: 55 + 1 + 8 fills one 64-byte block, while 56
    // needs a second. 119 and 120 are the same edge one block later.
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 130u}) {
        char whole[33];
        md5Hex(text.data(), length, whole);
        // Split 0 makes the first update empty; for 56, 63 and 119, which are multiples of 7, the
        // last split makes the second one empty.
        for (size_t split = 0; split <= length; split += 7) {
            md5_context ctx;
            md5_starts(&ctx);
            md5_update(&ctx, reinterpret_cast<const uint8_t*>(text.data()), split);
            md5_update(&ctx, reinterpret_cast<const uint8_t*>(text.data()) + split, length - split);
            uint8_t digest[16];
            md5_finish(&ctx, digest);
            char hex[33];
            // snprintf puts a zero after each pair of digits and the next pair overwrites it; the
            // last zero lands at index 32.
            for (int i = 0; i < 16; ++i)
                std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
            EXPECT_STREQ(whole, hex) << "length " << length << ", split at " << split;
        }
    }
}

TEST(MD5, TextDigestsItsUtf8Bytes)
{
    // One code point here is two bytes in UTF-8, so equal digests show that the encoded bytes are
    // hashed and not the 32-bit unit.
    const char32_t units[] = {U'\u00e9', 0};
    EXPECT_EQ(getMD5(YData::dataWithBytes("\xc3\xa9", 2))->asUtf8(),
              getMD5Str(YString::createWithUtf32(units, 1))->asUtf8());
    EXPECT_EQ(kRfc1321[0].digest, getMD5Str(nullptr)->asUtf8());
    EXPECT_EQ(kRfc1321[0].digest, getMD5(nullptr)->asUtf8());
}

} // namespace
