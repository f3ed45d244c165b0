/*
 * Turns fixed-width numbers into little-endian bytes and back on top of two virtual calls, Read
 * and Write, which the concrete streams supply. Signed and float fields pass through the 32-bit
 * unsigned form, so byte order is handled in readU32() and writeU32() alone.
 */
#include "framework/SerialIo.h"

#include <cstring>

#include "platform/ByteOrder.h"

namespace SerialIo {

bool CBinStream::readU8(uint8_t& v)
{
    return Read(&v, 1);
}

bool CBinStream::readU32(uint32_t& v)
{
    unsigned char b[4];
    if (!Read(b, 4))
        return false;
    v = byteorder::readLE32(b);
    return true;
}

bool CBinStream::readI32(int32_t& v)
{
    uint32_t u = 0;
    if (!readU32(u))
        return false;
    v = static_cast<int32_t>(u);
    return true;
}

bool CBinStream::readF32(float& v)
{
    uint32_t u = 0;
    if (!readU32(u))
        return false;
    // Copies the bit pattern, which a numeric cast would not: bytes 00 00 80 3F read as 1.0.
    std::memcpy(&v, &u, 4);
    return true;
}

bool CBinStream::writeU8(uint8_t v)
{
    return Write(&v, 1);
}

bool CBinStream::writeU32(uint32_t v)
{
    unsigned char b[4];
    byteorder::writeLE32(v, b);
    return Write(b, 4);
}

bool CBinStream::writeI32(int32_t v)
{
    return writeU32(static_cast<uint32_t>(v));
}

bool CBinStream::writeF32(float v)
{
    uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    return writeU32(u);
}

CBinStreamReadMemBuf::CBinStreamReadMemBuf(const void* newData, uint32_t newSize)
    : data(static_cast<const unsigned char*>(newData)), size(newSize), valid(newSize != 0 && newData != nullptr)
{
}

bool CBinStreamReadMemBuf::Read(void* p, unsigned n)
{
    // Compared as a subtraction: position + n could wrap.
    if (!data || n > size - position) {
        // The position stays put: with 2 bytes left a 4-byte read fails and a later 2-byte read
        // still succeeds, but valid remains false.
        valid = false;
        return false;
    }
    if (n)
        std::memcpy(p, data + position, n);
    position += n;
    return true;
}

bool CBinStreamUCharVec::Write(const void* p, unsigned n)
{
    if (n == 0)
        return true;
    const unsigned char* b = static_cast<const unsigned char*>(p);
    bytes.insert(bytes.end(), b, b + n);
    return true;
}

} // namespace SerialIo
