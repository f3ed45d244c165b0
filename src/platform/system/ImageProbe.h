#pragma once
// Whether the desktop's image decoders (libpng, the JPEG decoder) can decode some bytes: the
// stand-in for asking the phone's image class.
#include <cstddef>

namespace platform {
namespace system {

// The largest side of any image the game would show.
constexpr unsigned kMaxImageSide = 8192;

// Whether the bytes decode as an image no wider and no taller than maxSide pixels. The size comes
// from the header first: a larger picture is refused before anything is decoded.
bool canDecodeImage(const unsigned char* bytes, size_t length, unsigned maxSide = kMaxImageSide);

} // namespace system
} // namespace platform
