#include "platform/system/ImageProbe.h"

#include <cstring>
#include <png.h>
#include <string>
#include <vector>

#include "platform/image/JpegDecoder.h"

namespace platform {
namespace system {

namespace {

// Larger images than this are no images the game would show; decoding them only costs memory.
const unsigned MAX_SIDE = 8192;

bool canDecodePng(const unsigned char* bytes, size_t length)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, length))
        return false;
    if (image.width == 0 || image.height == 0 || image.width > MAX_SIDE || image.height > MAX_SIDE) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

} // namespace

bool canDecodeImage(const unsigned char* bytes, size_t length)
{
    static const unsigned char pngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (!bytes || length < 8)
        return false;
    if (std::memcmp(bytes, pngSignature, 8) == 0)
        return canDecodePng(bytes, length);
    if (bytes[0] == 0xFF && bytes[1] == 0xD8) {
        JpegDecoder::Image image;
        std::string why;
        return JpegDecoder::decode(bytes, length, MAX_SIDE, image, why);
    }
    return false;
}

} // namespace system
} // namespace platform
