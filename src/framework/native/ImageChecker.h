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

// What a downloaded picture is for. A use whose size is known takes nothing larger: a bigger
// picture is refused from its header, before decoding, since a crafted one of the largest size
// can take many seconds to decode. Banners and thumbnails are checked with their use.
enum ImageUse {
    IMAGE_USE_ANY,       // up to the largest texture side
    IMAGE_USE_BANNER,    // a promotion banner, at most a screen's size
    IMAGE_USE_THUMBNAIL, // a cartoon thumbnail (asked for at 336 × 256 at most)
};

// The largest width and height taken for a use.
unsigned maxSideFor(ImageUse use);

// Reads no byte at or past `length`; data too short for a signature is of no kind it lacks.
int getImageFormat(const unsigned char* bytes, size_t length);
bool isImage(YData* data, ImageUse use = IMAGE_USE_ANY);
bool isImage(YString* path, ImageUse use = IMAGE_USE_ANY);

} // namespace ImageChecker
} // namespace YNative
