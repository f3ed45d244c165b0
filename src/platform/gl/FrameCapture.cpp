/*
 * Reads the current frame back from OpenGL ES and writes RGBA pixels to a PNG file. The two steps
 * are independent: the first returns tightly packed rows from top to bottom, the layout the second
 * expects. Reading needs a current GL context, while writing uses only memory and libpng.
 */
#include "platform/gl/FrameCapture.h"

#include <GLES2/gl2.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace platform {

// Gives 4 bytes per pixel, or an empty vector when a dimension is not positive.
std::vector<uint8_t> readFramePixels(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    // OpenGL's first row is the bottom one, so the rows are reversed: at height 3, row 0 is copied
    // from row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&topDown[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height - 1 - y) * row], row);
    return topDown;
}

namespace {

// Everything libpng may jump over lives outside the function that calls setjmp.
struct PngWrite {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t> rgb;

    // Cleans up on every way out of writeFramePNG, whichever of the members were set by then.
    ~PngWrite()
    {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file)
            std::fclose(file);
    }
};

bool writeRows(PngWrite& w, int width, int height)
{
    // libpng reports an error by jumping back here, where setjmp then returns nonzero. No local
    // object with a destructor may live in this function, as the jump would skip it.
    if (setjmp(png_jmpbuf(w.png)))
        return false;
    png_init_io(w.png, w.file);
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w.png, w.info);
    for (int y = 0; y < height; ++y)
        png_write_row(w.png, &w.rgb[static_cast<size_t>(y) * static_cast<size_t>(width) * 3]);
    png_write_end(w.png, nullptr);
    return true;
}

} // namespace

bool writeFramePNG(const std::string& path, int width, int height, const uint8_t* rgba)
{
    if (width <= 0 || height <= 0 || !rgba) {
        std::fprintf(stderr, "screenshot: nothing to write to %s\n", path.c_str());
        return false;
    }
    PngWrite w;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    w.rgb.resize(pixels * 3);
    // Keeps R, G and B and drops alpha, so the picture is opaque.
    for (size_t i = 0; i < pixels; ++i)
        std::memcpy(&w.rgb[i * 3], &rgba[i * 4], 3);
    w.file = std::fopen(path.c_str(), "wb");
    if (!w.file) {
        std::fprintf(stderr, "screenshot: cannot open %s for writing\n", path.c_str());
        return false;
    }
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    w.info = w.png ? png_create_info_struct(w.png) : nullptr;
    // Flushing brings out errors of buffered writes, such as a full disk, before success is
    // reported; the destructor ignores the result of fclose.
    if (!w.info || !writeRows(w, width, height) || std::fflush(w.file) != 0) {
        std::fprintf(stderr, "screenshot: writing %s failed\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace platform
