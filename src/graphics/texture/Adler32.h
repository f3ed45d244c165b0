#pragma once
// The adler32 checksum of zlib streams, as zlib computes it, at the speed of a vector unit: a
// raw texture's pixels are checked against their stream's trailer, and zlib's own loop took as
// long as the inflating.
#include <cstddef>
#include <cstdint>

namespace adler {

// The checksum of `length` bytes, continuing from `adler` (1 for a new stream).
uint32_t update(uint32_t adler, const unsigned char* data, size_t length);

} // namespace adler
