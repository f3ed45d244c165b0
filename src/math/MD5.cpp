/*
 * Computes an MD5 digest over a stream of bytes. md5_starts loads the initial state, md5_update
 * then takes the message in pieces of any length, and md5_finish pads it and writes the digest;
 * md5Hex runs this sequence on a local context. The context carries everything between calls:
 * state is the running digest, buffer holds the bytes of an unfinished 64-byte block, and the low
 * six bits of total tell how many those are. Each completed block goes through md5_process.
 */
#include "math/MD5.h"

#include "platform/ByteOrder.h"

#include <cstring>
#include <string>

namespace {

uint32_t rotl(uint32_t x, int n)
{
    // n must stay within 1 to 31, since a shift by 32 is undefined; kShift holds 4 to 23.
    return x << n | x >> (32 - n);
}

// The per-round shifts and the sine-derived constants of the standard.
const int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

void md5_process(md5_context* ctx, const uint8_t block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = byteorder::readLE32(block + 4 * i);
    uint32_t a = ctx->state[0], b = ctx->state[1], c = ctx->state[2], d = ctx->state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // Each round visits all 16 words in its own order: here i = 16, 17, 18, 19 picks words
            // 1, 6, 11, 0.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // Worked out before the registers move along, because it needs the old a; the additions
        // wrap modulo 2^32 by design.
        uint32_t rotated = rotl(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    ctx->state[0] += a;
    ctx->state[1] += b;
    ctx->state[2] += c;
    ctx->state[3] += d;
}

} // namespace

void md5_starts(md5_context* ctx)
{
    ctx->total[0] = ctx->total[1] = 0;
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xefcdab89;
    ctx->state[2] = 0x98badcfe;
    ctx->state[3] = 0x10325476;
}

void md5_update(md5_context* ctx, const uint8_t* input, size_t length)
{
    if (length == 0)
        return;
    // Taken before total grows: a count of 70 means 6 bytes are waiting in buffer.
    size_t used = ctx->total[0] & 63;
    uint64_t total = (static_cast<uint64_t>(ctx->total[1]) << 32 | ctx->total[0]) + length;
    ctx->total[0] = static_cast<uint32_t>(total);
    ctx->total[1] = static_cast<uint32_t>(total >> 32);
    // With 60 bytes waiting and 10 arriving, 4 complete the block and the last 6 start the next
    // one.
    if (used) {
        size_t fill = 64 - used;
        if (length < fill) {
            std::memcpy(ctx->buffer + used, input, length);
            return;
        }
        std::memcpy(ctx->buffer + used, input, fill);
        md5_process(ctx, ctx->buffer);
        input += fill;
        length -= fill;
    }
    for (; length >= 64; input += 64, length -= 64)
        md5_process(ctx, input);
    if (length)
        std::memcpy(ctx->buffer, input, length);
}

void md5_finish(md5_context* ctx, uint8_t digest[16])
{
    // Saved before the padding goes through md5_update, which would count it as message.
    uint64_t bits = (static_cast<uint64_t>(ctx->total[1]) << 32 | ctx->total[0]) << 3;
    uint8_t lengthBytes[8];
    byteorder::writeLE32(static_cast<uint32_t>(bits), lengthBytes);
    byteorder::writeLE32(static_cast<uint32_t>(bits >> 32), lengthBytes + 4);
    // A 1 bit, zeros up to 56 bytes into the block, then the length in bits.
    uint8_t padding[64] = {0x80};
    size_t used = ctx->total[0] & 63;
    // Gives 1 to 64 bytes: 3 used takes 53, while 60 used has no room for the length and takes 60,
    // reaching byte 56 of the next block.
    size_t padLength = used < 56 ? 56 - used : 120 - used;
    md5_update(ctx, padding, padLength);
    // These eight bytes fill the block exactly, so it is processed here and state is final.
    md5_update(ctx, lengthBytes, 8);
    for (int i = 0; i < 4; ++i)
        byteorder::writeLE32(ctx->state[i], digest + 4 * i);
}

void md5Hex(const void* bytes, size_t length, char out[33])
{
    md5_context ctx;
    md5_starts(&ctx);
    md5_update(&ctx, static_cast<const uint8_t*>(bytes), length);
    uint8_t digest[16];
    md5_finish(&ctx, digest);
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = kDigits[digest[i] >> 4];
        out[2 * i + 1] = kDigits[digest[i] & 15];
    }
    out[32] = '\0';
}
