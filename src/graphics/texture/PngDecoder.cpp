#include "graphics/texture/PngDecoder.h"

#include "platform/ByteOrder.h"
#include "platform/system/HugePages.h"

#include <cstdlib>
#include <cstring>

#include "graphics/texture/Texture2DPixelFormat.h"
#include "graphics/texture/WholeInflate.h"

namespace {

const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};

enum ColourType { RGB = 2, PALETTE = 3, GREY_ALPHA = 4, RGBA = 6 };

int channelsOf(int colourType)
{
    switch (colourType) {
    case RGB:
        return 3;
    case PALETTE:
        return 1;
    case GREY_ALPHA:
        return 2;
    case RGBA:
        return 4;
    default:
        return 0;
    }
}

unsigned char paeth(int a, int b, int c)
{
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// Reconstructs one row in place; `prev` is the reconstructed row above, or null for the first.
bool unfilterRow(int filter, unsigned char* row, const unsigned char* prev, size_t rowBytes, size_t bpp)
{
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (size_t i = bpp; i < rowBytes; ++i)
            row[i] = uint8_t(row[i] + row[i - bpp]);
        return true;
    case 2:
        if (prev)
            for (size_t i = 0; i < rowBytes; ++i)
                row[i] = uint8_t(row[i] + prev[i]);
        return true;
    case 3:
        for (size_t i = 0; i < rowBytes; ++i) {
            int left = i >= bpp ? row[i - bpp] : 0;
            int up = prev ? prev[i] : 0;
            row[i] = uint8_t(row[i] + (left + up) / 2);
        }
        return true;
    case 4:
        for (size_t i = 0; i < rowBytes; ++i) {
            int left = i >= bpp ? row[i - bpp] : 0;
            int up = prev ? prev[i] : 0;
            int upLeft = prev && i >= bpp ? prev[i - bpp] : 0;
            row[i] = uint8_t(row[i] + paeth(left, up, upLeft));
        }
        return true;
    default:
        return false;
    }
}

// Sample x of a packed row of `depth`-bit samples (1, 2, 4 or 8), most significant bits first.
unsigned sampleAt(const unsigned char* row, uint32_t x, int depth)
{
    if (depth == 8)
        return row[x];
    size_t bit = size_t(x) * depth;
    unsigned byte = row[bit / 8];
    unsigned shift = 8 - depth - unsigned(bit % 8);
    return (byte >> shift) & ((1u << depth) - 1);
}

} // namespace

struct PngDecoder::Header {
    uint32_t width;
    uint32_t height;
    int depth;
    int colourType;
};

PngDecoder::PngDecoder()
{
    std::memset(&stream_, 0, sizeof stream_);
    streamReady_ = inflateInit(&stream_) == Z_OK;
}

PngDecoder::~PngDecoder()
{
    if (streamReady_)
        inflateEnd(&stream_);
}

std::unique_ptr<PngImage> PngDecoder::fail(const char* why)
{
    error_ = why;
    return nullptr;
}

bool PngDecoder::inflateImageData(const std::vector<unsigned char>& idat, unsigned char* out, size_t size)
{
    // Whole, when the stream is exactly the image and its checksum holds, as a written file's is;
    // zlib decides the rest.
    if (wholeinflate::inflateExactly(idat.data(), idat.size(), out, size))
        return true;
    if (!streamReady_ || inflateReset(&stream_) != Z_OK)
        return false;
    // The image's size ends the data before the stream's checksum is reached, so it is never
    // checked: computing it over every byte is waste.
    inflateValidate(&stream_, 0);
    stream_.next_in = const_cast<unsigned char*>(idat.data());
    size_t inLeft = idat.size();
    size_t produced = 0;
    // zlib counts in 32-bit units; feed it in slices.
    const size_t slice = 1u << 30;
    for (;;) {
        if (stream_.avail_in == 0 && inLeft > 0) {
            stream_.avail_in = uInt(inLeft < slice ? inLeft : slice);
            inLeft -= stream_.avail_in;
        }
        size_t outLeft = size - produced;
        stream_.next_out = out + produced;
        stream_.avail_out = uInt(outLeft < slice ? outLeft : slice);
        uInt before = stream_.avail_out;
        int rc = inflate(&stream_, Z_NO_FLUSH);
        produced += before - stream_.avail_out;
        if (produced == size)
            return true; // compressed data past the image is ignored
        if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR))
            return false;
        if (rc == Z_BUF_ERROR && stream_.avail_in == 0 && inLeft == 0)
            return false; // the data ends before the image does
    }
}

std::unique_ptr<PngImage> PngDecoder::DecodeImage(const unsigned char* data, size_t length)
{
    error_.clear();
    if (!data || length < sizeof SIGNATURE || std::memcmp(data, SIGNATURE, sizeof SIGNATURE) != 0)
        return fail("not a PNG signature");

    Header header{};
    bool haveHeader = false;
    const unsigned char* palette = nullptr;
    size_t paletteEntries = 0;
    const unsigned char* trns = nullptr;
    size_t trnsLength = 0;
    std::vector<unsigned char> idat;

    size_t pos = sizeof SIGNATURE;
    while (length - pos >= 12) {
        uint32_t chunkLength = byteorder::readBE32(data + pos);
        const unsigned char* type = data + pos + 4;
        if (chunkLength > length - pos - 12)
            return fail("a chunk runs past the end of the data");
        const unsigned char* body = data + pos + 8;
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        if (std::memcmp(type, "IHDR", 4) == 0 && !haveHeader) {
            if (chunkLength != 13)
                return fail("IHDR has the wrong length");
            header.width = byteorder::readBE32(body);
            header.height = byteorder::readBE32(body + 4);
            header.depth = body[8];
            header.colourType = body[9];
            if (body[10] != 0 || body[11] != 0)
                return fail("unknown compression or filter method");
            if (body[12] != 0)
                return fail("interlaced images are not supported");
            haveHeader = true;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            palette = body;
            paletteEntries = chunkLength / 3;
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            trns = body;
            trnsLength = chunkLength;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            idat.insert(idat.end(), body, body + chunkLength);
        }
        pos += size_t(chunkLength) + 12;
    }

    if (!haveHeader)
        return fail("no IHDR chunk");
    if (idat.empty())
        return fail("no IDAT chunk");
    int channels = channelsOf(header.colourType);
    if (channels == 0)
        return fail("colour type not supported (greyscale without alpha, or unknown)");
    bool depthOk = header.colourType == PALETTE
        ? (header.depth == 1 || header.depth == 2 || header.depth == 4 || header.depth == 8)
        : header.depth == 8;
    if (!depthOk)
        return fail("bit depth not supported for this colour type");
    if (!isValidImageSize(header.width, header.height))
        return fail("image size is zero or too large");
    if (header.colourType == PALETTE && paletteEntries == 0)
        return fail("palette image without PLTE");

    const size_t bpp = size_t(channels) * header.depth / 8 > 0 ? size_t(channels) * header.depth / 8 : 1;
    const size_t rowBytes = (size_t(header.width) * channels * header.depth + 7) / 8;
    const size_t stride = rowBytes + 1;
    const size_t total = stride * header.height;
    // Not zero-filled: the inflater writes every byte or the image is refused.
    std::unique_ptr<unsigned char[]> rows(new (std::nothrow) unsigned char[total]);
    if (!rows)
        return fail("out of memory");
    platform::adviseHugePages(rows.get(), total);
    if (!inflateImageData(idat, rows.get(), total))
        return fail("image data does not inflate to the image size");
    std::vector<unsigned char>().swap(idat);

    for (uint32_t y = 0; y < header.height; ++y) {
        unsigned char* row = rows.get() + size_t(y) * stride;
        const unsigned char* prev = y > 0 ? row - stride + 1 : nullptr;
        if (!unfilterRow(row[0], row + 1, prev, rowBytes, bpp))
            return fail("unknown row filter");
    }

    auto image = std::make_unique<PngImage>();
    image->width = header.width;
    image->height = header.height;
    image->pixels.resize(size_t(header.width) * header.height);
    uint32_t* out = image->pixels.data();
    // One loop per colour type: the type is the same for every pixel.
    for (uint32_t y = 0; y < header.height; ++y) {
        const unsigned char* row = rows.get() + size_t(y) * stride + 1;
        switch (header.colourType) {
        case RGB: // a tRNS chunk is ignored
            for (uint32_t x = 0; x < header.width; ++x, row += 3)
                *out++ = 0xff000000u | uint32_t(row[0]) << 16 | uint32_t(row[1]) << 8 | row[2];
            break;
        case RGBA:
            for (uint32_t x = 0; x < header.width; ++x, row += 4)
                *out++ = uint32_t(row[3]) << 24 | uint32_t(row[0]) << 16 | uint32_t(row[1]) << 8 | row[2];
            break;
        case GREY_ALPHA:
            for (uint32_t x = 0; x < header.width; ++x, row += 2)
                *out++ = uint32_t(row[1]) << 24 | uint32_t(row[0]) * 0x010101u;
            break;
        default:
            for (uint32_t x = 0; x < header.width; ++x) {
                unsigned index = sampleAt(row, x, header.depth);
                if (index >= paletteEntries)
                    return fail("palette index out of range");
                const uint32_t a = index < trnsLength ? trns[index] : 255;
                *out++ = a << 24 | uint32_t(palette[index * 3]) << 16 | uint32_t(palette[index * 3 + 1]) << 8 |
                         palette[index * 3 + 2];
            }
            break;
        }
    }
    return image;
}
