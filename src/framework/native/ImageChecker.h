#pragma once
// The kind of an image from its first bytes, and whether some bytes or a file decode as an image.
#include <cstddef>

class YData;
class YString;

namespace YNative {
namespace ImageChecker {

enum {
    IMAGE_FORMAT_JPEG = 0,
    IMAGE_FORMAT_PNG = 1,
    IMAGE_FORMAT_RAW = 2, // the framework's raw texture, and any data of no other kind
    IMAGE_FORMAT_PVR = 3,
};

// Reads no byte at or past `length`; data too short for a signature is of no kind it lacks.
int getImageFormat(const unsigned char* bytes, size_t length);
bool isImage(YData* data);
bool isImage(YString* path);

} // namespace ImageChecker
} // namespace YNative
