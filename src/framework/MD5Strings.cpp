/*
 * Passes the bytes of data objects and strings to md5Hex and wraps the digits in a string.
 */
#include "framework/MD5Strings.h"

#include <string>

#include "framework/YData.h"
#include "framework/YString.h"

namespace {

YString* hexString(const void* bytes, size_t length)
{
    // 32 digits and the terminator.
    char hex[33];
    md5Hex(bytes, length, hex);
    return YString::createWithAscii(hex, 32);
}

} // namespace

YString* getMD5(YData* data)
{
    // A negative length must stop here, since the cast below would turn it into a huge size.
    if (!data || !data->bytes || data->length <= 0)
        return hexString("", 0);
    return hexString(data->bytes, static_cast<size_t>(data->length));
}

YString* getMD5Str(YString* text)
{
    return getMD5Utf8(text ? text->asUtf8() : std::string());
}

YString* getMD5Utf8(const std::string& utf8)
{
    return hexString(utf8.data(), utf8.size());
}
