/*
 * Holds a block of bytes and converts it to and from files, native byte vectors and Base64 text.
 * The initialisers end in a fresh block that replaces the old one, and an empty buffer made from a
 * size or from bytes has null bytes and length 0. The static makers wrap an initialiser and
 * autorelease the result. The copying getters share one range check in getBytesrange, and both
 * Base64 functions share encodeBase64.
 */
#include "framework/YData.h"

#include <cstring>

#include "framework/YString.h"
#include "framework/native/FileManager.h"

namespace {

// Three bytes make 24 bits, cut into four 6-bit indices into the alphabet. Bytes 1, 2, 3 form
// 0x010203, whose indices 0, 16, 8, 3 give "AQID".
std::string encodeBase64(const uint8_t* bytes, size_t n)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups of three: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((n + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 3 <= n because n - 3 would wrap round for an unsigned n below 3.
    for (; i + 3 <= n; i += 3) {
        uint32_t group = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += alphabet[(group >> 6) & 63];
        out += alphabet[group & 63];
    }
    // One or two bytes may remain; the missing low bits count as zero. Byte 1 alone gives "AQ==",
    // bytes 1 and 2 give "AQI=".
    if (n - i == 1) {
        uint32_t group = uint32_t(bytes[i]) << 16;
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += "==";
    } else if (n - i == 2) {
        uint32_t group = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8);
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += alphabet[(group >> 6) & 63];
        out += '=';
    }
    return out;
}

} // namespace

YData* YData::dataWithBytes(const void* source, int n)
{
    YData* data = alloc();
    data->initWithBytes(source, n);
    data->autorelease();
    return data;
}

YData* YData::dataWithContentsOfFile(YString* path)
{
    // Only the returned pointer may be used: on failure the initialiser has already released the
    // object.
    YData* data = alloc()->initWithContentsOfFile(path);
    if (data)
        data->autorelease();
    return data;
}

YData* YData::dataWithNSData(const NativeData* source)
{
    // Null in gives null out, whereas dataWithBytes turns a null source into an empty buffer.
    if (!source)
        return nullptr;
    YData* data = alloc();
    data->initWithNSData(source);
    data->autorelease();
    return data;
}

std::string YData::base64encode(const NativeData* source)
{
    return source ? encodeBase64(source->data(), source->size()) : std::string();
}

void YData::dealloc()
{
    delete[] bytes;
    bytes = nullptr;
    length = 0;
    YObject::dealloc();
}

YData* YData::initWithSize(int n)
{
    init();
    delete[] bytes;
    bytes = nullptr;
    length = n > 0 ? n : 0;
    // The trailing parentheses zero the block.
    if (length > 0)
        bytes = new uint8_t[length]();
    return this;
}

YData* YData::initWithData(YData* other)
{
    return initWithBytes(other ? other->bytes : nullptr, other ? other->length : 0);
}

YData* YData::initWithBytes(const void* source, int n)
{
    init();
    // The old block is freed before the copy, so source must not point into it.
    delete[] bytes;
    bytes = nullptr;
    length = source && n > 0 ? n : 0;
    // Copied over at once: not zeroed first.
    if (length > 0) {
        bytes = new uint8_t[length];
        std::memcpy(bytes, source, static_cast<size_t>(length));
    }
    return this;
}

YData* YData::initWithContentsOfFile(YString* path)
{
    init();
    if (path && YNative::FileManager::isFileExists(path))
        YNative::FileManager::read(this, path);
    // Success is judged by length alone, so a missing file and an empty one end alike.
    if (length <= 0) {
        release();
        return nullptr;
    }
    return this;
}

YData* YData::initWithNSData(const NativeData* source)
{
    // length is a signed 32-bit number; a larger source gives an empty buffer rather than a cut or
    // negative length.
    if (!source || source->size() > static_cast<size_t>(INT32_MAX))
        return initWithSize(0);
    return initWithBytes(source->data(), static_cast<int>(source->size()));
}

bool YData::isEqualToData(YData* other)
{
    return other == this;
}

void YData::getBytesrange(void* destination, YRange range)
{
    // Subtracting avoids the overflow that location + length could cause. With 10 bytes held, 3
    // bytes from 7 pass (7 > 7 is false) and 3 from 8 are refused. An empty buffer fails for every
    // range, so its null pointer is not read.
    if (range.length < 1 || range.location < 0 || range.location > length - range.length)
        return;
    std::memcpy(destination, bytes + range.location, static_cast<size_t>(range.length));
}

void YData::getByteslength(void* destination, unsigned int n)
{
    // A larger n would turn negative in the cast below. An n above the buffer's length copies
    // nothing, not the part that exists.
    if (n > static_cast<unsigned int>(INT32_MAX))
        return;
    getBytesrange(destination, YRange{0, static_cast<int32_t>(n)});
}

void YData::getBytes(void* destination)
{
    // The destination must have room for length bytes.
    getByteslength(destination, static_cast<unsigned int>(length));
}

YString* YData::getBase64String()
{
    std::string text = encodeBase64(bytes, length > 0 ? static_cast<size_t>(length) : 0);
    return YString::createWithAscii(text.data(), static_cast<int>(text.size()));
}

NativeData YData::getNSSData()
{
    if (length <= 0)
        return NativeData();
    // The result is a separate copy that outlives this buffer.
    return NativeData(bytes, bytes + length);
}

bool YData::doWriteToFile(YString* path, bool keepInBackup)
{
    return YNative::FileManager::write(this, path, keepInBackup);
}
