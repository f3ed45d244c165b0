/*
 * Tells the format from the leading bytes and then really decodes the picture, throwing the pixels
 * away, so a good header over broken data still gives false.
 */
#include "platform/system/ImageProbe.h"

#include <cstring>
#include <png.h>
#include <string>
#include <vector>

#include "platform/image/JpegDecoder.h"

namespace platform {
namespace system {

namespace {

bool canDecodePng(const unsigned char* bytes, size_t length, unsigned maxSide)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng's simplified API wants the structure zeroed and its version set before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, length))
        return false;
    // Checked before the buffer is sized: at four bytes a pixel, 8192 by 8192 already takes 256
    // MiB.
    if (image.width == 0 || image.height == 0 || image.width > maxSide || image.height > maxSide) {
        png_image_free(&image);
        return false;
    }
    // Set before PNG_IMAGE_SIZE, which works out the byte count from the format.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

} // namespace

bool canDecodeImage(const unsigned char* bytes, size_t length, unsigned maxSide)
{
    static const unsigned char pngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    // Eight bytes are needed for the signature comparison below.
    if (!bytes || length < 8)
        return false;
    if (std::memcmp(bytes, pngSignature, 8) == 0)
        return canDecodePng(bytes, length, maxSide);
    if (bytes[0] == 0xFF && bytes[1] == 0xD8) {
        JpegDecoder::Image image;
        std::string why;
        // The decoder reads the size from the header and refuses a larger one before decoding.
        return JpegDecoder::decode(bytes, length, maxSide, image, why);
    }
    return false;
}

} // namespace system
} // namespace platform
