#include "graphics/texture/PngDecoder.h"

#include "platform/ByteOrder.h"
#include "platform/system/HugePages.h"

#include <cstdlib>
#include <cstring>

#include "graphics/texture/PixelPacking.h"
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

// A PNG's rows inflated and unfiltered, each a filter byte and then its samples.
struct PngDecoder::Rows {
    uint32_t width = 0;
    uint32_t height = 0;
    int depth = 0;
    int colourType = 0;
    const unsigned char* palette = nullptr;
    size_t paletteEntries = 0;
    const unsigned char* trns = nullptr;
    size_t trnsLength = 0;
    size_t stride = 0;
    std::unique_ptr<unsigned char[]> bytes;

    const unsigned char* row(uint32_t y) const { return bytes.get() + size_t(y) * stride + 1; }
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

bool PngDecoder::failed(const char* why)
{
    error_ = why;
    return false;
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

bool PngDecoder::decodeRows(const unsigned char* data, size_t length, Rows& image)
{
    error_.clear();
    if (!data || length < sizeof SIGNATURE || std::memcmp(data, SIGNATURE, sizeof SIGNATURE) != 0)
        return failed("not a PNG signature");

    bool haveHeader = false;
    std::vector<unsigned char> idat;

    size_t pos = sizeof SIGNATURE;
    while (length - pos >= 12) {
        uint32_t chunkLength = byteorder::readBE32(data + pos);
        const unsigned char* type = data + pos + 4;
        if (chunkLength > length - pos - 12)
            return failed("a chunk runs past the end of the data");
        const unsigned char* body = data + pos + 8;
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        if (std::memcmp(type, "IHDR", 4) == 0 && !haveHeader) {
            if (chunkLength != 13)
                return failed("IHDR has the wrong length");
            image.width = byteorder::readBE32(body);
            image.height = byteorder::readBE32(body + 4);
            image.depth = body[8];
            image.colourType = body[9];
            if (body[10] != 0 || body[11] != 0)
                return failed("unknown compression or filter method");
            if (body[12] != 0)
                return failed("interlaced images are not supported");
            haveHeader = true;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            image.palette = body;
            image.paletteEntries = chunkLength / 3;
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            image.trns = body;
            image.trnsLength = chunkLength;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            idat.insert(idat.end(), body, body + chunkLength);
        }
        pos += size_t(chunkLength) + 12;
    }

    if (!haveHeader)
        return failed("no IHDR chunk");
    if (idat.empty())
        return failed("no IDAT chunk");
    int channels = channelsOf(image.colourType);
    if (channels == 0)
        return failed("colour type not supported (greyscale without alpha, or unknown)");
    bool depthOk = image.colourType == PALETTE
        ? (image.depth == 1 || image.depth == 2 || image.depth == 4 || image.depth == 8)
        : image.depth == 8;
    if (!depthOk)
        return failed("bit depth not supported for this colour type");
    if (!isValidImageSize(image.width, image.height))
        return failed("image size is zero or too large");
    if (image.colourType == PALETTE && image.paletteEntries == 0)
        return failed("palette image without PLTE");

    const size_t bpp = size_t(channels) * image.depth / 8 > 0 ? size_t(channels) * image.depth / 8 : 1;
    const size_t rowBytes = (size_t(image.width) * channels * image.depth + 7) / 8;
    image.stride = rowBytes + 1;
    const size_t total = image.stride * image.height;
    // Not zero-filled: the inflater writes every byte or the image is refused.
    image.bytes.reset(new (std::nothrow) unsigned char[total]);
    if (!image.bytes)
        return failed("out of memory");
    platform::adviseHugePages(image.bytes.get(), total);
    if (!inflateImageData(idat, image.bytes.get(), total))
        return failed("image data does not inflate to the image size");
    std::vector<unsigned char>().swap(idat);

    for (uint32_t y = 0; y < image.height; ++y) {
        unsigned char* row = image.bytes.get() + size_t(y) * image.stride;
        const unsigned char* prev = y > 0 ? row - image.stride + 1 : nullptr;
        if (!unfilterRow(row[0], row + 1, prev, rowBytes, bpp))
            return failed("unknown row filter");
    }
    return true;
}

bool PngDecoder::expandRow(const Rows& image, uint32_t y, uint32_t* out)
{
    const unsigned char* row = image.row(y);
    // One loop per colour type: the type is the same for every pixel.
    switch (image.colourType) {
    case RGB: // a tRNS chunk is ignored
        for (uint32_t x = 0; x < image.width; ++x, row += 3)
            *out++ = 0xff000000u | uint32_t(row[0]) << 16 | uint32_t(row[1]) << 8 | row[2];
        return true;
    case RGBA:
        for (uint32_t x = 0; x < image.width; ++x, row += 4)
            *out++ = uint32_t(row[3]) << 24 | uint32_t(row[0]) << 16 | uint32_t(row[1]) << 8 | row[2];
        return true;
    case GREY_ALPHA:
        for (uint32_t x = 0; x < image.width; ++x, row += 2)
            *out++ = uint32_t(row[1]) << 24 | uint32_t(row[0]) * 0x010101u;
        return true;
    default:
        for (uint32_t x = 0; x < image.width; ++x) {
            unsigned index = sampleAt(row, x, image.depth);
            if (index >= image.paletteEntries)
                return failed("palette index out of range");
            const uint32_t a = index < image.trnsLength ? image.trns[index] : 255;
            *out++ = a << 24 | uint32_t(image.palette[index * 3]) << 16 | uint32_t(image.palette[index * 3 + 1]) << 8 |
                     image.palette[index * 3 + 2];
        }
        return true;
    }
}

std::unique_ptr<PngImage> PngDecoder::DecodeImage(const unsigned char* data, size_t length)
{
    Rows rows;
    if (!decodeRows(data, length, rows))
        return nullptr;
    auto image = std::make_unique<PngImage>();
    image->width = rows.width;
    image->height = rows.height;
    image->pixels.resize(size_t(rows.width) * rows.height);
    for (uint32_t y = 0; y < rows.height; ++y) {
        if (!expandRow(rows, y, image->pixels.data() + size_t(y) * rows.width))
            return nullptr;
    }
    return image;
}

bool PngDecoder::MergeAlpha(const unsigned char* data, size_t length, int width, int height, unsigned char* rgba,
                            size_t pitch, uint32_t& maskWidth, uint32_t& maskHeight)
{
    maskWidth = maskHeight = 0;
    Rows rows;
    if (!decodeRows(data, length, rows))
        return false;
    maskWidth = rows.width;
    maskHeight = rows.height;
    if (int64_t(rows.width) != width || int64_t(rows.height) != height)
        return false;
    // An opaque mask (an 8-bit palette without tRNS, or RGB as older bundles hold it) gives its
    // blue byte as alpha and leaves the colour alone; any other kind goes through its pixel values.
    const bool opaquePalette = rows.colourType == PALETTE && rows.depth == 8 && rows.trnsLength == 0;
    std::vector<uint32_t> values(opaquePalette || rows.colourType == RGB ? 0 : rows.width);
    for (uint32_t y = 0; y < rows.height; ++y) {
        unsigned char* out = rgba + size_t(y) * pitch;
        const unsigned char* row = rows.row(y);
        if (opaquePalette) {
            for (uint32_t x = 0; x < rows.width; ++x) {
                if (row[x] >= rows.paletteEntries)
                    return failed("palette index out of range");
                out[4 * x + 3] = rows.palette[size_t(row[x]) * 3 + 2];
            }
            continue;
        }
        if (rows.colourType == RGB) {
            for (uint32_t x = 0; x < rows.width; ++x)
                out[4 * x + 3] = row[3 * x + 2];
            continue;
        }
        if (!expandRow(rows, y, values.data()))
            return false;
        PixelPacking::mergeAlphaRow(out, values.data(), int(rows.width));
    }
    return true;
}
