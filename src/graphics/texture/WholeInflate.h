#pragma once
// A zlib stream held whole in memory, inflated by libdeflate: about twice as fast as zlib's
// streaming inflate, which was most of the time a batch spent decoding its textures.
#include <cstddef>

namespace wholeinflate {

// True when the `inSize` bytes at `in` are one zlib stream that inflates to exactly `outSize`
// bytes at `out` and whose checksum matches. Otherwise false, with `out` holding anything: the
// caller then inflates with zlib, whose verdict stands for every stream that is not so.
bool inflateExactly(const unsigned char* in, size_t inSize, unsigned char* out, size_t outSize);

} // namespace wholeinflate
