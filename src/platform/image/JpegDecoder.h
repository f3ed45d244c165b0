#pragma once
// JPEG (baseline and progressive) from memory into 8-bit R, G, B, A pixels with A = 255.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/DefaultInitAllocator.h"

class JpegDecoder {
public:
    struct Image {
        // width × height × 4 bytes, rows top to bottom; libjpeg writes every row, even of a
        // damaged file.
        UninitVector<unsigned char> rgba;
        int width = 0;
        int height = 0;
        // What the decoder had to make up for, when the file is cut short or its data is corrupt:
        // the image is whole, its missing rows filled in. Empty for a file that decoded cleanly.
        std::string damage;
    };

    // False, with `why`, when the bytes are not a JPEG the decoder reads or the image is wider or
    // taller than maxSide. A damaged file still decodes, with `image.damage` said.
    static bool decode(const unsigned char* data, size_t length, unsigned maxSide, Image& image, std::string& why);

    // Where the pixels of a width × height picture go: the first row, with `pitch` set to the bytes
    // from one row to the next (width × 4 at least); null refuses the picture.
    using Place = std::function<unsigned char*(int width, int height, size_t& pitch)>;

    // As decode, into the caller's own buffer: a texture decodes straight into the one it uploads.
    // `damage` as Image's.
    static bool decodeInto(const unsigned char* data, size_t length, unsigned maxSide, const Place& place,
                           int& width, int& height, std::string& damage, std::string& why);
};
