#include <gtest/gtest.h>

#include <zlib.h>

#include <vector>

#include "graphics/texture/Adler32.h"

namespace {

// zlib's checksum of the same bytes, at every length where the vector loop and its reductions
// change hands, from unaligned starts, and with the largest byte values (the sums' worst case).
TEST(Adler32, AgreesWithZlib)
{
    std::vector<unsigned char> noise(5552 * 4 + 64), ones(noise.size(), 0xff);
    uint32_t seed = 12345;
    for (unsigned char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<unsigned char>(seed >> 16);
    }
    const size_t lengths[] = {0, 1, 15, 16, 17, 31, 5551, 5552, 5553, 5552 * 2 + 9, 5552 * 4};
    for (const std::vector<unsigned char>* bytes : {&noise, &ones}) {
        for (size_t length : lengths) {
            for (size_t start : {0, 1, 7}) {
                const unsigned char* p = bytes->data() + start;
                EXPECT_EQ(uint32_t(adler32(1, p, uInt(length))), adler::update(1, p, length))
                    << "length " << length << " from " << start << (bytes == &ones ? " of 0xff" : " of noise");
            }
        }
        // Continued from a checksum part of the way in.
        const uint32_t half = adler::update(1, bytes->data(), 7001);
        EXPECT_EQ(uint32_t(adler32(1, bytes->data(), 20000)), adler::update(half, bytes->data() + 7001, 20000 - 7001));
    }
}

} // namespace
