#pragma once
// Small texture files built in the tests: PNG chunk by chunk, raw textures, PVR headers, JPEGs.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace texfix {

using Bytes = std::vector<unsigned char>;

// One pixel value as the decoders give it: alpha in bits 24-31, then red, green, blue.
inline uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

Bytes zlibCompress(const Bytes& data);

// One PNG chunk with its length and CRC.
Bytes pngChunk(const char* type, const Bytes& data);
Bytes ihdr(uint32_t w, uint32_t h, int depth, int colourType, int interlace = 0);
// Rows of raw samples, each given without its filter byte, compressed as one IDAT payload with
// filter 0 on every row.
Bytes idatPayload(const std::vector<Bytes>& rows);
// The signature, the chunks, then IEND.
Bytes png(std::initializer_list<Bytes> chunks);
// An 8-bit RGBA PNG of w×h pixel values (alpha in bits 24-31, then red, green, blue).
Bytes pngArgb(int w, int h, const std::vector<uint32_t>& argb);
// An 8-bit RGBA image of w×h pixels (R, G, B, A bytes) written by libpng with one filter type
// (0 none … 4 Paeth) on every row.
Bytes libpngRgba(int w, int h, const Bytes& rgba, int filter);

// A raw texture file: header + zlib stream. The declared sizes default to the true ones.
Bytes rawFile(int w, int h, int formatIndex, const Bytes& pixels);
Bytes rawHeader(int w, int h, int formatIndex, uint32_t uncompressedSize, uint32_t compressedSize);

// A version-2 PVR header of 52 bytes followed by `dataBytes` bytes.
Bytes pvrFile(uint32_t w, uint32_t h, uint32_t bits, uint32_t headerLength, size_t dataBytes);

// A 4:4:4 JPEG of w×h pixels given as R, G, B bytes.
Bytes jpeg(int w, int h, const Bytes& rgb, int quality = 95);

Bytes bytesOf(const std::string& s);
std::string stringOf(const Bytes& b);

// Deterministic filler bytes.
Bytes noise(size_t n, uint32_t seed);

} // namespace texfix
