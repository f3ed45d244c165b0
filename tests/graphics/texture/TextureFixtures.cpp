/*
 * Builds complete texture files in memory, in PNG, JPEG, PVR and a small raw format, from pixel
 * values or filler bytes. Two integer writers set the byte order: big-endian for PNG fields,
 * little-endian for raw and PVR headers. The PNG path nests: rows are filtered and compressed,
 * wrapped in chunks, then joined behind the signature, while a second path lets libpng encode so
 * that other row filters can be had. The functions share no state, so equal arguments give equal
 * pixels and headers on each call. A failed zlib, libpng or JPEG call ends in std::runtime_error.
 */
#include "TextureFixtures.h"

#include <cstring>
#include <stdexcept>

#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>

namespace texfix {

namespace {
void putBE32(Bytes& out, uint32_t v)
{
    // The counter must be signed, because the loop ends when it drops from 0 to -8.
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(v >> s));
}
// Writes the low `bytes` bytes, lowest first, and drops higher bits: 300 in two bytes gives 2C 01,
// and 65536 gives 00 00.
void putLE(Bytes& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
} // namespace

Bytes zlibCompress(const Bytes& data)
{
    // compressBound is the worst case, so the buffer can't be too small. compress2 then overwrites
    // size with the real length, which the resize below needs.
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, data.data(), uLong(data.size()), 9) != Z_OK)
        throw std::runtime_error("compress failed");
    out.resize(size);
    return out;
}

Bytes pngChunk(const char* type, const Bytes& data)
{
    Bytes out;
    putBE32(out, uint32_t(data.size()));
    // Exactly four characters are taken, so the type must have at least that many.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum starts at the type; the length field before it is not covered.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, data.data(), uInt(data.size()));
    putBE32(out, uint32_t(crc));
    return out;
}

// The values are written unchecked, so a header with an impossible size, depth or colour type can
// be made too. The body is 13 bytes: two sizes of 4 and five single bytes.
Bytes ihdr(uint32_t w, uint32_t h, int depth, int colourType, int interlace)
{
    Bytes d;
    putBE32(d, w);
    putBE32(d, h);
    d.push_back(uint8_t(depth));
    d.push_back(uint8_t(colourType));
    d.push_back(0);
    d.push_back(0);
    d.push_back(uint8_t(interlace));
    return pngChunk("IHDR", d);
}

Bytes idatPayload(const std::vector<Bytes>& rows)
{
    Bytes raw;
    for (const Bytes& r : rows) {
        // Each row gets its own filter byte, so two rows of 4 bytes become 10 bytes before
        // compression.
        raw.push_back(0);
        raw.insert(raw.end(), r.begin(), r.end());
    }
    return zlibCompress(raw);
}

Bytes png(std::initializer_list<Bytes> chunks)
{
    Bytes out = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    for (const Bytes& c : chunks)
        out.insert(out.end(), c.begin(), c.end());
    // IEND is added here, so callers leave it out of their list.
    Bytes end = pngChunk("IEND", {});
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

Bytes pngArgb(int w, int h, const std::vector<uint32_t>& argb)
{
    std::vector<Bytes> rows;
    for (int y = 0; y < h; ++y) {
        Bytes row;
        for (int x = 0; x < w; ++x) {
            uint32_t p = argb[size_t(y) * w + x];
            // PNG wants R, G, B, A, so alpha moves from the top bits to the end: 0x80FF0000
            // becomes FF 00 00 80.
            row.insert(row.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
        }
        rows.push_back(row);
    }
    return png({ihdr(uint32_t(w), uint32_t(h), 8, 6), pngChunk("IDAT", idatPayload(rows))});
}

Bytes libpngRgba(int w, int h, const Bytes& rgba, int filter)
{
    // libpng takes filter flags, not the filter numbers stored in the file, hence the table. The
    // argument indexes it and must be 0 to 4.
    static const int FILTERS[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes out;
    // libpng reports errors by jumping back here, where the structures are freed before the throw.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            // The callback is a plain function pointer and can't capture, so the output vector
            // travels as libpng's I/O pointer.
            Bytes* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, 0, FILTERS[filter]);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba.data() + size_t(y) * w * 4));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Makes 15 bytes. The sizes are taken as given, so a header can disagree with the data behind it.
Bytes rawHeader(int w, int h, int formatIndex, uint32_t uncompressedSize, uint32_t compressedSize)
{
    Bytes out = {0xBD, 0x07};
    putLE(out, uint32_t(w), 2);
    putLE(out, uint32_t(h), 2);
    out.push_back(uint8_t(formatIndex));
    putLE(out, uncompressedSize, 4);
    putLE(out, compressedSize, 4);
    return out;
}

Bytes rawFile(int w, int h, int formatIndex, const Bytes& pixels)
{
    Bytes z = zlibCompress(pixels);
    Bytes out = rawHeader(w, h, formatIndex, uint32_t(pixels.size()), uint32_t(z.size()));
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

// headerLength is only written into its field; thirteen 4-byte fields, 52 bytes, are laid out
// whatever it says. Height comes before width.
Bytes pvrFile(uint32_t w, uint32_t h, uint32_t bits, uint32_t headerLength, size_t dataBytes)
{
    Bytes out;
    putLE(out, headerLength, 4);
    putLE(out, h, 4);
    putLE(out, w, 4);
    putLE(out, 0, 4);      // mipmaps
    putLE(out, 0x18, 4);   // flags: PVRTC 4 bpp kind
    putLE(out, uint32_t(dataBytes), 4);
    putLE(out, bits, 4);
    for (int i = 0; i < 4; ++i)
        putLE(out, 0, 4); // masks
    out.insert(out.end(), {'P', 'V', 'R', '!'});
    putLE(out, 1, 4);      // surfaces
    Bytes data = noise(dataBytes, 7);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes jpeg(int w, int h, const Bytes& rgb, int quality)
{
    tjhandle tj = tjInitCompress();
    // A null buffer and zero size let the library allocate the output, which is why tjFree must
    // release it. Pitch 0 means tightly packed rows of 3 * w bytes.
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    int rc = tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &buf, &size, TJSAMP_444, quality, 0);
    Bytes out;
    if (rc == 0)
        out.assign(buf, buf + size);
    tjFree(buf);
    tjDestroy(tj);
    // Thrown only after both releases, so a failure leaks nothing.
    if (rc != 0)
        throw std::runtime_error("jpeg compress failed");
    return out;
}

Bytes bytesOf(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

std::string stringOf(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

Bytes noise(size_t n, uint32_t seed)
{
    Bytes out(n);
    // Seed 0 gives state 1. A zero state would stay zero through the shifts and xors below.
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x >> 7);
    }
    return out;
}

} // namespace texfix
