#pragma once
// JPEG (baseline and progressive) from memory into 8-bit R, G, B, A pixels with A = 255.
#include <cstddef>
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
};
