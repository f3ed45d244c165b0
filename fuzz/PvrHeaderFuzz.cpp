// Legacy PVR texture files: the header and where its data lies, through the texture loader.
#include "FuzzSupport.h"

#include <cstring>

#include "graphics/texture/Texture2D.h"

namespace {

// Builds a header of 13 little-endian words with filler data behind it as seeds, then loads each
// input into a fresh texture.
std::string pvr(uint32_t width, uint32_t height, uint32_t bits, size_t dataBytes, uint32_t headerLength = 52)
{
    uint32_t fields[13] = {};
    fields[0] = headerLength;
    fields[1] = height;
    fields[2] = width;
    fields[6] = bits;
    std::memcpy(&fields[11], "PVR!", 4);
    std::string out(reinterpret_cast<const char*>(fields), sizeof fields); // little-endian host
    return out + std::string(dataBytes, '\x33');
}

} // namespace

void fuzzSeeds(std::vector<std::string>& seeds)
{
    // At 4 bits a pixel 8×8 needs 32 bytes, so the third seed, with 8, is cut short; the fourth
    // claims a 60-byte header where 52 bytes are written.
    seeds = {pvr(8, 8, 4, 32), pvr(16, 8, 2, 32), pvr(8, 8, 4, 8), pvr(4, 4, 4, 64, 60)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Texture2D* texture = Texture2D::alloc();
    texture->prepareForInitialization();
    std::string why;
    texture->loadPvr(data, int(size < 0x7fffffff ? size : 0x7fffffff), why);
    texture->release();
    fuzz::endOfInput();
    return 0;
}
