/*
 * Checks a PVR file's header against the file's real length and works out where its pixel data
 * lies, without touching that data.
 */
#include "graphics/texture/PvrTexture.h"

#include "platform/ByteOrder.h"

#include <cstring>

bool PvrTexture::readHeader(const unsigned char* data, size_t length, PvrHeader& header, std::string& why)
{
    header = PvrHeader();
    if (!data || length < HEADER_SIZE || std::memcmp(data + 44, "PVR!", 4) != 0) {
        why = "not a PVR file";
        return false;
    }
    uint32_t headerLength = byteorder::readLE32(data);
    header.height = byteorder::readLE32(data + 4);
    header.width = byteorder::readLE32(data + 8);
    uint32_t bits = byteorder::readLE32(data + 24);
    // Any bit count other than 2 is taken as 4 bits per pixel.
    header.format = bits == 2 ? PIXEL_FORMAT_PVRTC2 : PIXEL_FORMAT_PVRTC4;
    if (!isValidImageSize(header.width, header.height)) {
        why = "image size is zero or too large";
        return false;
    }
    uint64_t pixels = uint64_t(header.width) * header.height;
    header.dataOffset = headerLength;
    // At 4 bits a pixel fills half a byte: 64×64 gives 2048 bytes.
    header.dataSize = size_t(header.format == PIXEL_FORMAT_PVRTC2 ? pixels / 4 : pixels / 2);
    // The headerLength > length test must come before the subtraction, which would otherwise wrap
    // round to a huge size.
    if (headerLength < HEADER_SIZE || headerLength > length || header.dataSize > length - headerLength) {
        why = "texture data lies outside the file";
        return false;
    }
    return true;
}
