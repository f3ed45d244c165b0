#pragma once
// Reading a finished frame back and keeping it as a PNG file, so that tests, tools and reviewers
// can look at what was drawn.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// RGBA pixels of the bound frame buffer's rectangle (0, 0, width, height), top row first.
std::vector<uint8_t> readFramePixels(int width, int height);

// Writes RGBA pixels (top row first) as an 8-bit RGB PNG: alpha is dropped, because blending
// leaves the frame buffer's alpha meaningless. False, with the reason on stderr, when the file
// cannot be written.
bool writeFramePNG(const std::string& path, int width, int height, const uint8_t* rgba);

} // namespace platform
