#pragma once
// Our own texture file: a 15-byte header, then one zlib stream of pixels already in the GPU
// format, possibly continued in the files "<path>1", "<path>2", …
//
//   0  2  magic BD 07
//   2  2  width (u16, little-endian)
//   4  2  height
//   6  1  format index 0..4 (RGBA 8888, RGB 565, RGBA 4444, RGBA 5551, one byte)
//   7  4  uncompressed size (u32)
//  11  4  compressed size (u32)
//  15     compressed data, or its first part
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/texture/Texture2DPixelFormat.h"

struct RawImage {
    Texture2DPixelFormat format = PIXEL_FORMAT_RGBA8888;
    int width = 0;
    int height = 0;
    // width × height pixels of `format`, unpadded.
    std::vector<unsigned char> pixels;
};

// The same image as a texture keeps it: roundUpToEven(height) rows of roundUpToEven(width)
// pixels, zero beyond the image.
struct PaddedRawImage {
    Texture2DPixelFormat format = PIXEL_FORMAT_RGBA8888;
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char[]> pixels;
};

class RawTexture {
public:
    static constexpr size_t HEADER_SIZE = 15;
    static constexpr int FORMAT_COUNT = 5;

    // Reads continuation file n (1, 2, …) whole into `out`; false when it is missing or empty.
    using ContinuationReader = std::function<bool(int n, std::vector<unsigned char>& out)>;

    enum Result {
        LOADED,      // pixels hold the image
        TRANSPARENT, // the payload did not inflate to the image: pixels are all zero
        REFUSED,     // no image; `why` says what was wrong
    };

    // Decodes the file whose first part is the `length` bytes at `data`. With TRANSPARENT and
    // REFUSED, `why` holds the reason.
    static Result read(const unsigned char* data, size_t length, const ContinuationReader& readContinuation,
                       RawImage& image, std::string& why);

    // As read(), but inflated straight into the padded buffer the texture keeps, which is written
    // once: no zero-fill under the pixels and no copy of the compressed stream.
    static Result readPadded(const unsigned char* data, size_t length, const ContinuationReader& readContinuation,
                             PaddedRawImage& image, std::string& why);

    // The pixel format of a format index; false for an index outside the table.
    static bool formatOfIndex(int index, Texture2DPixelFormat& format);
};
