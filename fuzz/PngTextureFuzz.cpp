// PNG textures: our own decoder, then the packing into the texture's pixel format, through the
// texture loader.
#include "FuzzSupport.h"

#include <png.h>

#include "graphics/texture/Texture2D.h"

namespace {

// Writes small PNGs in memory through libpng's simplified API as seeds, in RGBA, RGB, grey with
// alpha and palette layouts, then loads each input into a fresh texture that is released
// afterwards. Whether the load succeeds is not looked at, so refused input is an ordinary outcome.
std::string encode(int w, int h, png_uint_32 format, int colours = 0)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = format;
    image.colormap_entries = colours;
    const int channels = PNG_IMAGE_SAMPLE_CHANNELS(format);
    // A palette image stores one index byte per pixel, whatever its colours hold.
    std::vector<png_byte> pixels(size_t(w) * h * ((format & PNG_FORMAT_FLAG_COLORMAP) ? 1 : channels));
    // Indexes wrap at the colour count so that each names an existing palette entry: with 4
    // colours they run 0, 1, 2, 3, 0.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = png_byte(colours ? i % colours : i * 29);
    std::vector<png_byte> map(256 * 4);
    for (size_t i = 0; i < map.size(); ++i)
        map[i] = png_byte(i * 7);
    png_alloc_size_t size = 0;
    // Given a null buffer, libpng only reports the size needed, which the second call then fills.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, colours ? map.data() : nullptr))
        return std::string();
    std::string out(size, '\0');
    png_image_write_to_memory(&image, &out[0], &size, 0, pixels.data(), 0, colours ? map.data() : nullptr);
    out.resize(size);
    return out;
}

} // namespace

void fuzzSeeds(std::vector<std::string>& seeds)
{
    seeds = {
        encode(3, 2, PNG_FORMAT_RGBA),
        encode(5, 3, PNG_FORMAT_RGB),
        encode(2, 2, PNG_FORMAT_GA),
        encode(7, 1, PNG_FORMAT_RGBA_COLORMAP, 2),
        encode(5, 2, PNG_FORMAT_RGB_COLORMAP, 4),
        encode(4, 4, PNG_FORMAT_RGBA_COLORMAP, 16),
        encode(9, 3, PNG_FORMAT_RGB_COLORMAP, 200),
        encode(1, 1, PNG_FORMAT_RGBA),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The length is passed on as an int, which holds no more than this.
    if (size > 0x7fffffff)
        return 0;
    Texture2D* texture = Texture2D::alloc();
    texture->prepareForInitialization();
    // The four formats a PNG is packed into, picked by the length so that the bytes stay a PNG.
    texture->pixelFormat = Texture2DPixelFormat(size % 4);
    std::string why;
    texture->loadPng(reinterpret_cast<const char*>(data), int(size), why);
    texture->release();
    fuzz::endOfInput();
    return 0;
}
