#include "graphics/texture/RawTexture.h"

#include "platform/ByteOrder.h"

#include <algorithm>

#include <zlib.h>

namespace {

struct FormatRow {
    Texture2DPixelFormat format;
    int bytesPerPixel;
};

const FormatRow FORMATS[RawTexture::FORMAT_COUNT] = {
    {PIXEL_FORMAT_RGBA8888, 4}, {PIXEL_FORMAT_RGB565, 2}, {PIXEL_FORMAT_RGBA4444, 2},
    {PIXEL_FORMAT_RGBA5551, 2}, {PIXEL_FORMAT_8BIT, 1},
};

// zlib's uncompress counts in uLong, which is 64 bits here; the sizes are at most 32 bits anyway.
bool inflateExactly(const std::vector<unsigned char>& compressed, unsigned char* out, size_t size)
{
    uLongf produced = uLongf(size);
    int rc = uncompress(out, &produced, compressed.data(), uLong(compressed.size()));
    return rc == Z_OK && produced == size;
}

} // namespace

bool RawTexture::formatOfIndex(int index, Texture2DPixelFormat& format)
{
    if (index < 0 || index >= FORMAT_COUNT)
        return false;
    format = FORMATS[index].format;
    return true;
}

RawTexture::Result RawTexture::read(const unsigned char* data, size_t length,
                                    const ContinuationReader& readContinuation, RawImage& image, std::string& why)
{
    image = RawImage();
    if (!data || length < HEADER_SIZE) {
        why = "shorter than its header";
        return REFUSED;
    }
    if (data[0] != 0xBD || data[1] != 0x07) {
        why = "not a raw texture (no BD 07 magic)";
        return REFUSED;
    }
    uint32_t width = byteorder::readLE16(data + 2);
    uint32_t height = byteorder::readLE16(data + 4);
    int index = data[6];
    uint32_t uncompressedSize = byteorder::readLE32(data + 7);
    uint32_t compressedSize = byteorder::readLE32(data + 11);
    if (index >= FORMAT_COUNT) {
        why = "format index " + std::to_string(index) + " out of range";
        return REFUSED;
    }
    if (!isValidImageSize(width, height)) {
        why = "image size " + std::to_string(width) + "x" + std::to_string(height) + " is zero or too large";
        return REFUSED;
    }
    const FormatRow& row = FORMATS[index];
    size_t imageBytes = size_t(width) * height * row.bytesPerPixel;
    if (uncompressedSize != imageBytes) {
        why = "uncompressed size " + std::to_string(uncompressedSize) + " is not width × height × " +
              std::to_string(row.bytesPerPixel) + " = " + std::to_string(imageBytes);
        return REFUSED;
    }

    // Gather the compressed stream, from this file and then its continuation files.
    std::vector<unsigned char> compressed;
    size_t present = length - HEADER_SIZE;
    compressed.assign(data + HEADER_SIZE, data + HEADER_SIZE + std::min<size_t>(present, compressedSize));
    for (int n = 1; compressed.size() < compressedSize; ++n) {
        std::vector<unsigned char> part;
        if (!readContinuation || !readContinuation(n, part) || part.empty()) {
            why = "continuation file " + std::to_string(n) + " is missing (" + std::to_string(compressed.size()) +
                  " of " + std::to_string(compressedSize) + " compressed bytes found)";
            return REFUSED;
        }
        size_t missing = compressedSize - compressed.size();
        compressed.insert(compressed.end(), part.begin(), part.begin() + std::min(missing, part.size()));
    }

    image.format = row.format;
    image.width = int(width);
    image.height = int(height);
    image.pixels.assign(imageBytes, 0);
    if (!inflateExactly(compressed, image.pixels.data(), imageBytes)) {
        // Whatever a broken stream wrote is dropped: the texture is transparent black.
        std::fill(image.pixels.begin(), image.pixels.end(), 0);
        why = "pixel data does not inflate to " + std::to_string(imageBytes) + " bytes";
        return TRANSPARENT;
    }
    return LOADED;
}
