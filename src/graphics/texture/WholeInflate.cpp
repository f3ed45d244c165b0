#include "graphics/texture/WholeInflate.h"

#include <libdeflate.h>

namespace wholeinflate {

bool inflateExactly(const unsigned char* in, size_t inSize, unsigned char* out, size_t outSize)
{
    if (!in || !out || inSize == 0)
        return false;
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    if (!inflater)
        return false;
    // Without a place for the size it made, libdeflate fails a stream of any other size.
    const libdeflate_result result = libdeflate_zlib_decompress(inflater, in, inSize, out, outSize, nullptr);
    libdeflate_free_decompressor(inflater);
    return result == LIBDEFLATE_SUCCESS;
}

} // namespace wholeinflate
