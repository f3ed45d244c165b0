#pragma once
// The pixel formats a texture can hold, and the sizes every decoder agrees on.
#include <cstddef>
#include <cstdint>

enum Texture2DPixelFormat : int32_t {
    PIXEL_FORMAT_RGBA8888 = 0, // premultiplied
    PIXEL_FORMAT_RGB565 = 1,
    PIXEL_FORMAT_RGBA4444 = 2, // premultiplied colour
    PIXEL_FORMAT_RGBA5551 = 3, // premultiplied colour
    PIXEL_FORMAT_8BIT = 4,     // one byte per pixel; gets a GL name but no image
    PIXEL_FORMAT_PVRTC2 = 5,
    PIXEL_FORMAT_PVRTC4 = 6,
};

// Decoded images wider or taller than this are refused: GLES 2.0 devices stop well below it, and a
// lying header must not make us allocate gigabytes.
constexpr uint32_t MAX_TEXTURE_SIDE = 8192;

// Bits per pixel of a format; 0 for a value outside the table.
inline int bitsPerPixel(int format)
{
    static const int bits[] = {32, 16, 16, 16, 8, 2, 4};
    return format >= 0 && format <= PIXEL_FORMAT_PVRTC4 ? bits[format] : 0;
}

// Bytes per pixel of the uncompressed formats 0 to 4; 0 for the others.
inline int bytesPerPixel(int format)
{
    return format >= 0 && format <= PIXEL_FORMAT_8BIT ? bitsPerPixel(format) / 8 : 0;
}

inline bool isValidImageSize(uint32_t w, uint32_t h)
{
    return w > 0 && h > 0 && w <= MAX_TEXTURE_SIDE && h <= MAX_TEXTURE_SIDE;
}

// Textures are padded to even sizes.
inline int roundUpToEven(int n)
{
    return n + (n & 1);
}
