#pragma once
// Whether the desktop's image decoders (libpng, the JPEG decoder) can decode some bytes: the
// stand-in for asking the phone's image class.
#include <cstddef>

namespace platform {
namespace system {

bool canDecodeImage(const unsigned char* bytes, size_t length);

} // namespace system
} // namespace platform
