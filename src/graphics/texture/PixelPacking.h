#pragma once
// Turning decoded pixels into the buffer a texture uploads: premultiplied, packed into the
// texture's format, padded to even sizes with transparent black.
#include <cstddef>
#include <cstdint>
#include <memory>

struct AlphaCells;

namespace PixelPacking {

// A pixel value holds alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
uint32_t premultiply(uint32_t argb);

// Writes one already premultiplied pixel in `format` (0 to 3) to `out`.
void packPixel(uint32_t argb, int format, unsigned char* out);

// A row of w straight-alpha pixel values → premultiplied pixels of `format` (0 to 3) at `out`.
void packRow(const uint32_t* argb, int w, int format, unsigned char* out);

// A row of w straight-alpha R, G, B, A bytes → premultiplied RGBA 8888 at `out`, as packRow makes it
// from their values.
void premultiplyRgbaRow(const unsigned char* rgba, int w, unsigned char* out);

// A buffer for w×h pixels of `bpp` bytes at the padded size, rows roundUpToEven(w) × bpp bytes
// apart, its padding transparent black and the picture's own pixels left for the caller to write.
std::unique_ptr<unsigned char[]> paddedBuffer(int w, int h, int bpp);

// w×h straight-alpha pixels → premultiplied pixels of `format` at the padded size; null for the
// formats that have no conversion (4, 5, 6).
std::unique_ptr<unsigned char[]> convert(const uint32_t* argb, int w, int h, int format);

// w×h pixels already in `format` (0 to 4) → the same at the padded size; null for other formats.
std::unique_ptr<unsigned char[]> pad(const unsigned char* data, int w, int h, int format);

// A row of w pixels of a JPEG's R, G, B, A bytes takes the alpha of its companion image's w pixels,
// in place. Alpha is the companion pixel's lowest byte; the colour is scaled by it only where the
// companion pixel's whole value is at most 254.
void mergeAlphaRow(unsigned char* row, const uint32_t* alpha, int w);

// Swaps the red and blue bytes of `count` RGBA 8888 pixels in place: blue-first order.
void swapRedBlue(unsigned char* pixels, size_t count);

// `count` RGB 565 pixels → blue-first 8888 with full alpha, each channel widened as GL widens it
// (to the nearest of 255 steps).
std::unique_ptr<unsigned char[]> widenRgb565BlueFirst(const unsigned char* pixels, size_t count);

// Whether every one of the `count` pixels of `format` (0 to 3) has full alpha; false for the
// other formats. Stops at the first pixel that lets anything through.
bool isOpaque(const unsigned char* pixels, size_t count, int format);

// The alpha cells (see AlphaCells in graphics/Drawing.h) of RGBA 8888 pixels at the padded size;
// kinds empty for another format.
void alphaCells(const unsigned char* pixels, int width, int height, int format, int side, AlphaCells& out);

} // namespace PixelPacking
