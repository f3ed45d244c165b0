#pragma once
// The legacy (version 2) PVR header: 52 bytes of little-endian u32 fields, of which we read the
// header length (0), height (4), width (8), bits per pixel (24) and the tag "PVR!" (44). The
// PVRTC data of the first surface and mipmap level starts at the header length.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/texture/Texture2DPixelFormat.h"

struct PvrHeader {
    Texture2DPixelFormat format = PIXEL_FORMAT_PVRTC4; // 5 for 2 bits per pixel, else 6
    uint32_t width = 0;
    uint32_t height = 0;
    size_t dataOffset = 0;
    size_t dataSize = 0; // width·height/4 (2 bpp) or width·height/2 (4 bpp)
};

class PvrTexture {
public:
    static constexpr size_t HEADER_SIZE = 52;

    // Reads and checks the header; false, with `why`, when the file is not a PVR we can read or its
    // data lies outside the `length` bytes.
    static bool readHeader(const unsigned char* data, size_t length, PvrHeader& header, std::string& why);
};
