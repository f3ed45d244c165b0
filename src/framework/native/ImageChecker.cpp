/*
 * Sorts image data by its signature and, separately, asks the platform's probe whether data can be
 * decoded within the side limit of its use. The two do not depend on each other: isImage never
 * consults getImageFormat, so a format answer says nothing about whether the picture decodes.
 */
#include "framework/native/ImageChecker.h"

#include <cstring>
#include <string>
#include <vector>

#include "framework/YData.h"
#include "framework/YString.h"
#include "platform/storage/AtomicFile.h"
#include "platform/system/ImageProbe.h"

namespace YNative {
namespace ImageChecker {

namespace {

bool startsWith(const unsigned char* bytes, size_t length, const std::vector<unsigned char>& signature)
{
    // The length test guards memcmp from reading past the data.
    return length >= signature.size() && std::memcmp(bytes, signature.data(), signature.size()) == 0;
}

} // namespace

unsigned maxSideFor(ImageUse use)
{
    switch (use) {
    case IMAGE_USE_BANNER:
        return 2048;
    case IMAGE_USE_THUMBNAIL:
        return 512;
    // Covers IMAGE_USE_ANY and any value not listed above.
    default:
        return platform::system::kMaxImageSide;
    }
}

int getImageFormat(const unsigned char* bytes, size_t length)
{
    if (!bytes)
        return IMAGE_FORMAT_RAW;
    if (startsWith(bytes, length, {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}))
        return IMAGE_FORMAT_PNG;
    // Only these three values of the fourth byte count as JPEG here.
    if (startsWith(bytes, length, {0xFF, 0xD8, 0xFF, 0xE0}) || startsWith(bytes, length, {0xFF, 0xD8, 0xFF, 0xE1}) ||
        startsWith(bytes, length, {0xFF, 0xD8, 0xFF, 0xE8}))
        return IMAGE_FORMAT_JPEG;
    // Tested before PVR, so data starting with these two bytes is RAW even if "PVR!" stands at
    // offset 44.
    if (startsWith(bytes, length, {0xBD, 0x07}))
        return IMAGE_FORMAT_RAW;
    // The tag fills bytes 44 to 47, hence at least 48 bytes.
    if (length >= 48 && std::memcmp(bytes + 44, "PVR!", 4) == 0)
        return IMAGE_FORMAT_PVR;
    return IMAGE_FORMAT_RAW;
}

bool isImage(YData* data, ImageUse use)
{
    return data && data->bytes && data->length > 0 &&
           platform::system::canDecodeImage(data->bytes, static_cast<size_t>(data->length), maxSideFor(use));
}

bool isImage(YString* path, ImageUse use)
{
    std::string bytes;
    // The file is loaded whole before the side limit is applied; an unreadable one is no image.
    if (!path || !platform::storage::readWholeFile(path->asUtf8(), bytes))
        return false;
    return platform::system::canDecodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                            maxSideFor(use));
}

} // namespace ImageChecker
} // namespace YNative
