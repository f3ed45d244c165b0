/*
 * Turns pictures into the bytes of texture and image files: packed pixels, a zlib-compressed .raw,
 * PNG, an alpha-only PNG mask and JPEG. Pixels come as 32-bit words with alpha in the top byte,
 * then red, green and blue. packPixels() supplies the body of encodeRaw(), and both PNG encoders
 * end in writePng(). The encoders build their result in memory, and writeFile() alone puts bytes
 * on disk.
 */
#include "TextureWriters.h"

#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include "BundleError.h"

namespace bundle {

namespace {

// A 4 × 4 ordered-dither threshold, 0 to 15.
const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// c (0-255) to `bits` bits, pushed up or down by the threshold of (x, y).
uint32_t dither(uint32_t c, int bits, int x, int y)
{
    const int top = (1 << bits) - 1;
    // The threshold shifts the scaled value by -0.47 to +0.47 of a step before rounding. For c =
    // 128 at 4 bits the value is 7.53, which gives 7 for thresholds 0 to 7 and 8 for 8 to 15, so
    // an even area averages about 7.5. 0 and 255 come out as 0 and the top value at every
    // threshold.
    const double v = double(c) * top / 255.0 + (BAYER[y & 3][x & 3] + 0.5) / 16.0 - 0.5;
    const int q = int(v + 0.5);
    return uint32_t(std::clamp(q, 0, top));
}

// Low byte first, written in place: out must already reach at + 1. put32 uses the same byte order
// but appends.
void put16(Bytes& out, size_t at, uint32_t v)
{
    out[at] = uint8_t(v & 0xff);
    out[at + 1] = uint8_t(v >> 8);
}

void put32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

} // namespace

Bytes packPixels(const Picture& picture, int format)
{
    const int w = picture.width(), h = picture.height();
    // Bytes per pixel, indexed by format; the range check below must stay ahead of the lookup.
    static const int bytes[] = {4, 2, 2, 2, 1};
    if (format < 0 || format > 4)
        throw BundleError("texture format " + std::to_string(format) + " has no writer");
    const int bpp = bytes[format];
    Bytes out(size_t(w) * size_t(h) * size_t(bpp));
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = picture.row(y);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            const size_t at = (size_t(y) * size_t(w) + size_t(x)) * size_t(bpp);
            switch (format) {
            case 0:
                out[at] = uint8_t(r);
                out[at + 1] = uint8_t(g);
                out[at + 2] = uint8_t(b);
                out[at + 3] = uint8_t(a);
                break;
            case 1:
                // Red takes the top 5 bits, green the middle 6 and blue the low 5.
                put16(out, at, dither(r, 5, x, y) << 11 | dither(g, 6, x, y) << 5 | dither(b, 5, x, y));
                break;
            case 2: {
                // Alpha first: premultiplied colour may never pass its alpha.
                const uint32_t qa = dither(a, 4, x, y);
                auto colour = [&](uint32_t c) { return std::min(dither(c, 4, x, y), qa); };
                // Four bits each, red highest and alpha lowest. With the low byte stored first,
                // blue and alpha make up the pixel's first byte.
                put16(out, at, colour(r) << 12 | colour(g) << 8 | colour(b) << 4 | qa);
                break;
            }
            case 3: {
                // One bit of alpha without dithering: 193 and up is opaque, and anything lower
                // becomes 0 in colour as well, as premultiplied colour requires. Colours lose
                // their low 3 bits.
                const uint32_t qa = a > 192 ? 1 : 0;
                auto colour = [&](uint32_t c) { return qa ? c >> 3 : 0; };
                put16(out, at, colour(r) << 11 | colour(g) << 6 | colour(b) << 1 | qa);
                break;
            }
            default:
                out[at] = uint8_t(a);
                break;
            }
        }
    }
    return out;
}

Bytes encodeRaw(const Picture& picture, int format)
{
    // The header stores each side in two bytes, so a larger one would be cut short.
    if (picture.width() > 65535 || picture.height() > 65535)
        throw BundleError("a .raw texture is at most 65535 pixels a side");
    const Bytes pixels = packPixels(picture, format);
    // The buffer starts at zlib's worst case. compress2 then overwrites packedSize with the length
    // really used, and the resize trims to that.
    uLongf packedSize = compressBound(uLong(pixels.size()));
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, pixels.data(), uLong(pixels.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw BundleError("zlib could not compress a texture");
    packed.resize(packedSize);

    // A header of 15 bytes: two fixed ones, width, height, format, then the unpacked and packed
    // sizes. Numbers go low byte first, so a width of 300 is written as 2C 01. The compressed
    // pixels follow.
    Bytes out{0xBD, 0x07};
    out.push_back(uint8_t(picture.width() & 0xff));
    out.push_back(uint8_t(picture.width() >> 8));
    out.push_back(uint8_t(picture.height() & 0xff));
    out.push_back(uint8_t(picture.height() >> 8));
    out.push_back(uint8_t(format));
    put32(out, uint32_t(pixels.size()));
    put32(out, uint32_t(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

namespace {

// libpng calls this with each piece of output; the io pointer is the Bytes that writePng()
// registered.
void appendToBytes(png_structp png, png_bytep data, png_size_t length)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Memory needs no flush, but libpng has to be given a function: its default one would treat the io
// pointer as a FILE.
void noFlush(png_structp) {}

// rows: width × channels bytes each.
Bytes writePng(int w, int h, int colourType, int channels, const std::vector<uint8_t>& pixels,
               const std::vector<png_color>& palette = {})
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        throw BundleError("libpng could not start");
    }
    // libpng reports errors by jumping back to this point, where setjmp then returns non-zero. It
    // has to be set before the calls below, any of which may fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw BundleError("libpng could not write a picture");
    }
    png_set_write_fn(png, &out, appendToBytes, noFlush);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette has to be set before png_write_info(), which writes the chunks that precede the
    // pixels.
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, pixels.data() + size_t(y) * size_t(w) * size_t(channels));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

Bytes encodePng(const Picture& picture)
{
    const int w = picture.width(), h = picture.height();
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    // PNG stores colour that is not multiplied by alpha, so the picture's rows cannot be used
    // directly here.
    const std::vector<uint32_t> straight = picture.straightPixels();
    for (size_t i = 0; i < straight.size(); ++i) {
        const uint32_t p = straight[i];
        rgba[i * 4] = uint8_t(p >> 16);
        rgba[i * 4 + 1] = uint8_t(p >> 8);
        rgba[i * 4 + 2] = uint8_t(p);
        rgba[i * 4 + 3] = uint8_t(p >> 24);
    }
    return writePng(w, h, PNG_COLOR_TYPE_RGB_ALPHA, 4, rgba);
}

Bytes encodeAlphaMask(const Picture& picture)
{
    // One byte a pixel through a grey palette: a third of RGB's bytes to inflate at every launch.
    // Not plain grey, which the game's PNG reader refuses.
    const int w = picture.width(), h = picture.height();
    std::vector<uint8_t> grey(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = picture.row(y);
        for (int x = 0; x < w; ++x)
            grey[size_t(y) * size_t(w) + size_t(x)] = uint8_t(row[x] >> 24);
    }
    // Entry i is the grey of level i, so each pixel's palette index is its alpha value itself and
    // no lookup is needed.
    std::vector<png_color> greys(256);
    for (int i = 0; i < 256; ++i)
        greys[size_t(i)] = png_color{png_byte(i), png_byte(i), png_byte(i)};
    return writePng(w, h, PNG_COLOR_TYPE_PALETTE, 1, grey, greys);
}

Bytes encodeJpeg(const Picture& picture, int quality)
{
    const int w = picture.width(), h = picture.height();
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = picture.row(y);
        for (int x = 0; x < w; ++x) {
            // JPEG has no alpha. The colours are taken premultiplied as they stand, so transparent
            // parts come out as if laid over black.
            uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
            p[0] = uint8_t(row[x] >> 16);
            p[1] = uint8_t(row[x] >> 8);
            p[2] = uint8_t(row[x]);
        }
    }
    tjhandle tj = tjInitCompress();
    if (!tj)
        throw BundleError("libjpeg-turbo could not start");
    // A null buffer with size 0 makes libjpeg-turbo allocate the output, which therefore has to go
    // back through tjFree(). The pitch of 0 below means rows without padding.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // Full chroma: the masked pictures carry thin coloured edges that 4:2:0 would smear.
    const int rc = tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &jpeg, &size, TJSAMP_444,
                               std::clamp(quality, 1, 100), TJFLAG_ACCURATEDCT);
    if (rc != 0) {
        // The text belongs to the handle, so it is copied before tjDestroy().
        const std::string why = tjGetErrorStr2(tj);
        tjFree(jpeg);
        tjDestroy(tj);
        throw BundleError("libjpeg-turbo: " + why);
    }
    Bytes out(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(tj);
    return out;
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        fail(path, 0, "cannot write the file");
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose() comes first in the condition so that the file is closed even after a short write.
    // Its result counts because buffered bytes may fail to reach the disk only at that point.
    if (std::fclose(f) != 0 || !ok)
        fail(path, 0, "cannot write the file");
}

} // namespace bundle
