#pragma once
// Our own minimal PNG reader for textures: 8-bit RGB, RGBA and grey with alpha, and palette
// images of 1, 2, 4 or 8 bits, not interlaced. Everything else is refused.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/DefaultInitAllocator.h"

struct PngImage {
    // width × height values with alpha in bits 24-31, red 16-23, green 8-15, blue 0-7; straight
    // (not premultiplied) alpha. The decoder writes every one.
    UninitVector<uint32_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
};

class PngDecoder {
public:
    PngDecoder();
    ~PngDecoder();
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    // The image in the `length` bytes at `data`, or null when they are not a PNG we accept; then
    // error() says why. One decoder decodes one image.
    std::unique_ptr<PngImage> DecodeImage(const unsigned char* data, size_t length);

    // The image in the `length` bytes at `data` as a texture of `format` (0 to 3) keeps it, the
    // bytes PixelPacking::convert makes of DecodeImage's pixels, `width` × `height` before padding,
    // with no full-size picture between: an RGBA image into RGBA 8888 inflates in that buffer
    // itself. Null when DecodeImage would refuse the bytes (error() says the same), or for
    // another format (error() empty).
    std::unique_ptr<unsigned char[]> DecodePadded(const unsigned char* data, size_t length, int format,
                                                  uint32_t& width, uint32_t& height);

    // A masked JPEG's companion in the `length` bytes at `data`, merged into the JPEG's decoded
    // width × height RGBA pixels at `rgba` (rows `pitch` bytes apart) as PixelPacking::mergeAlphaRow
    // merges it, without a picture of its own. False when it does not decode (then error() says
    // why) or is not width × height (error() empty); maskWidth and maskHeight give its size once
    // its header is read.
    bool MergeAlpha(const unsigned char* data, size_t length, int width, int height, unsigned char* rgba, size_t pitch,
                    uint32_t& maskWidth, uint32_t& maskHeight);

    const std::string& error() const { return error_; }

private:
    struct Rows;
    bool failed(const char* why);
    bool readHeader(const unsigned char* data, size_t length, Rows& rows);
    bool decodeRows(const unsigned char* data, size_t length, Rows& rows);
    bool inflateRows(Rows& rows);
    bool inflateInto(Rows& rows, unsigned char* out);
    bool unfilter(const Rows& rows, unsigned char* bytes, uint32_t y);
    std::unique_ptr<unsigned char[]> decodeRgbaInPlace(Rows& rows);
    bool expandRow(const Rows& rows, uint32_t y, uint32_t* out);
    bool inflateImageData(const Rows& rows, unsigned char* out, size_t size);

    z_stream stream_;
    bool streamReady_ = false;
    std::string error_;
};
