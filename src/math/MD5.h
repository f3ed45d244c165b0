#pragma once
// MD5 digests (RFC 1321) as 32 lower-case hexadecimal characters. The progress code uses them to
// check saved data; nothing here knows what is digested.
#include <cstddef>
#include <cstdint>

struct md5_context {
    uint32_t total[2]; // message length in bytes, low word first
    uint32_t state[4];
    uint8_t buffer[64];
};

void md5_starts(md5_context* ctx);
void md5_update(md5_context* ctx, const uint8_t* input, size_t length);
void md5_finish(md5_context* ctx, uint8_t digest[16]);

// Writes the digest of the bytes as 32 hexadecimal characters and a terminating zero.
void md5Hex(const void* bytes, size_t length, char out[33]);
