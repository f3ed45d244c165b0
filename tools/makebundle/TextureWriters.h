#pragma once
// The texture files of the bundle, from premultiplied pictures:
//   .raw   pixels already in the GPU format (premultiplied colour), one zlib stream; RGB 565 and
//          RGBA 4444 with an ordered dither so gradients do not band;
//   .png   straight alpha, written by libpng;
//   .jpeg  written by libjpeg-turbo from the premultiplied colour (over black). A masked JPEG's
//          companion "_alpha.png" is opaque grey holding the alpha: the loader then keeps the
//          colour as it is, which is why the JPEG already holds it multiplied.
// Every encoder gives the same bytes for the same picture.
#include <cstdint>
#include <string>
#include <vector>

#include "Picture.h"

namespace bundle {

using Bytes = std::vector<uint8_t>;

// The pixels of `format` (0 RGBA 8888, 1 RGB 565, 2 RGBA 4444, 3 RGBA 5551, 4 alpha byte) as the
// texture uploads them, rows top first, 16-bit values little-endian.
Bytes packPixels(const Picture& picture, int format);
// A whole .raw file in one part. Throws BundleError for a format outside 0-4 or a side above
// 65535.
Bytes encodeRaw(const Picture& picture, int format);
Bytes encodePng(const Picture& picture);
// Quality 1-100.
Bytes encodeJpeg(const Picture& picture, int quality);
// The companion of a masked JPEG: every pixel opaque, grey = the picture's alpha.
Bytes encodeAlphaMask(const Picture& picture);

// Writes the bytes to path; throws BundleError when it cannot.
void writeFile(const std::string& path, const Bytes& bytes);

} // namespace bundle
