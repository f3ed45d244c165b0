#pragma once
// Reading and writing fixed-width integers of a given byte order from byte buffers. File formats
// (CAF, PNG, PVR, raw textures) and digests share these; the caller checks the bounds.
#include <cstdint>

namespace byteorder {

inline uint16_t readBE16(const unsigned char* p)
{
    return uint16_t(uint32_t(p[0]) << 8 | uint32_t(p[1]));
}

inline uint32_t readBE32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline uint64_t readBE64(const unsigned char* p)
{
    return uint64_t(readBE32(p)) << 32 | readBE32(p + 4);
}

inline uint16_t readLE16(const unsigned char* p)
{
    return uint16_t(uint32_t(p[0]) | uint32_t(p[1]) << 8);
}

inline uint32_t readLE32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void writeLE32(uint32_t v, unsigned char* p)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

} // namespace byteorder
