#include "graphics/texture/PngDecoder.h"

#include "platform/ByteOrder.h"
#include "platform/system/HugePages.h"

#include <algorithm>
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
    size_t rowBytes = 0;
    size_t bpp = 0;
    // The image data: the one IDAT chunk's body where it is one, else the chunks joined.
    const unsigned char* idat = nullptr;
    size_t idatLength = 0;
    std::vector<unsigned char> joined;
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

bool PngDecoder::inflateImageData(const Rows& image, unsigned char* out, size_t size)
{
    // Whole, when the stream is exactly the image and its checksum holds, as a written file's is;
    // zlib decides the rest.
    if (wholeinflate::inflateExactly(image.idat, image.idatLength, out, size))
        return true;
    if (!streamReady_ || inflateReset(&stream_) != Z_OK)
        return false;
    // The image's size ends the data before the stream's checksum is reached, so it is never
    // checked: computing it over every byte is waste.
    inflateValidate(&stream_, 0);
    stream_.next_in = const_cast<unsigned char*>(image.idat);
    size_t inLeft = image.idatLength;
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

bool PngDecoder::readHeader(const unsigned char* data, size_t length, Rows& image)
{
    error_.clear();
    if (!data || length < sizeof SIGNATURE || std::memcmp(data, SIGNATURE, sizeof SIGNATURE) != 0)
        return failed("not a PNG signature");

    bool haveHeader = false;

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
        } else if (std::memcmp(type, "IDAT", 4) == 0 && chunkLength > 0) {
            if (image.idat && image.joined.empty())
                image.joined.assign(image.idat, image.idat + image.idatLength);
            if (image.idat)
                image.joined.insert(image.joined.end(), body, body + chunkLength);
            image.idat = image.joined.empty() ? body : image.joined.data();
            image.idatLength = image.joined.empty() ? chunkLength : image.joined.size();
        }
        pos += size_t(chunkLength) + 12;
    }

    if (!haveHeader)
        return failed("no IHDR chunk");
    if (!image.idat)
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

    image.bpp = size_t(channels) * image.depth / 8 > 0 ? size_t(channels) * image.depth / 8 : 1;
    image.rowBytes = (size_t(image.width) * channels * image.depth + 7) / 8;
    image.stride = image.rowBytes + 1;
    return true;
}

bool PngDecoder::decodeRows(const unsigned char* data, size_t length, Rows& image)
{
    return readHeader(data, length, image) && inflateRows(image);
}

bool PngDecoder::inflateRows(Rows& image)
{
    const size_t total = image.stride * image.height;
    // Not zero-filled: the inflater writes every byte or the image is refused.
    image.bytes.reset(new (std::nothrow) unsigned char[total]);
    if (!image.bytes)
        return failed("out of memory");
    platform::adviseHugePages(image.bytes.get(), total);
    if (!inflateInto(image, image.bytes.get()))
        return false;
    for (uint32_t y = 0; y < image.height; ++y) {
        if (!unfilter(image, image.bytes.get(), y))
            return false;
    }
    return true;
}

bool PngDecoder::inflateInto(Rows& image, unsigned char* out)
{
    if (!inflateImageData(image, out, image.stride * image.height))
        return failed("image data does not inflate to the image size");
    std::vector<unsigned char>().swap(image.joined);
    return true;
}

bool PngDecoder::unfilter(const Rows& image, unsigned char* rows, uint32_t y)
{
    unsigned char* row = rows + size_t(y) * image.stride;
    const unsigned char* prev = y > 0 ? row - image.stride + 1 : nullptr;
    if (!unfilterRow(row[0], row + 1, prev, image.rowBytes, image.bpp))
        return failed("unknown row filter");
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

std::unique_ptr<unsigned char[]> PngDecoder::decodeRgbaInPlace(Rows& image)
{
    // The rows inflate and unfilter in the tail of the texture's own buffer, and each is then
    // premultiplied to its place in front: one fresh buffer, not two. With the first source row
    // `lead` bytes in (texture rows are at most three bytes longer than source rows), a texture
    // row ends before its source row starts: the rows it overwrites are done with, the row below
    // still unfilters against an intact one.
    const size_t stride = size_t(roundUpToEven(int(image.width))) * 4;
    const size_t pictureBytes = size_t(image.width) * 4;
    const size_t lead = stride + (stride > image.stride ? (stride - image.stride) * image.height : 0);
    const size_t inflated = image.stride * image.height;
    const size_t paddedRows = size_t(roundUpToEven(int(image.height)));
    const size_t total = std::max(stride * paddedRows, lead + inflated);
    std::unique_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[total]);
    if (!out) {
        failed("out of memory");
        return nullptr;
    }
    platform::adviseHugePages(out.get(), total);
    unsigned char* source = out.get() + lead;
    if (!inflateInto(image, source))
        return nullptr;
    for (uint32_t y = 0; y < image.height; ++y) {
        if (!unfilter(image, source, y))
            return nullptr;
        unsigned char* dest = out.get() + size_t(y) * stride;
        PixelPacking::premultiplyRgbaRow(source + size_t(y) * image.stride + 1, int(image.width), dest);
        std::memset(dest + pictureBytes, 0, stride - pictureBytes);
    }
    if (paddedRows > image.height)
        std::memset(out.get() + size_t(image.height) * stride, 0, stride);
    return out;
}

std::unique_ptr<unsigned char[]> PngDecoder::DecodePadded(const unsigned char* data, size_t length, int format,
                                                          uint32_t& width, uint32_t& height)
{
    width = height = 0;
    error_.clear();
    if (format < PIXEL_FORMAT_RGBA8888 || format > PIXEL_FORMAT_RGBA5551)
        return nullptr;
    Rows rows;
    std::unique_ptr<unsigned char[]> out;
    // RGBA into RGBA 8888, the bundle's pictures, goes byte to byte in place; the rest through
    // their inflated rows and one row of pixel values.
    if (!readHeader(data, length, rows))
        return nullptr;
    if (rows.colourType == RGBA && format == PIXEL_FORMAT_RGBA8888) {
        out = decodeRgbaInPlace(rows);
        if (!out)
            return nullptr;
    } else {
        if (!inflateRows(rows))
            return nullptr;
        const int w = int(rows.width), h = int(rows.height);
        const int bpp = bytesPerPixel(format);
        out = PixelPacking::paddedBuffer(w, h, bpp);
        const size_t stride = size_t(roundUpToEven(w)) * size_t(bpp);
        std::vector<uint32_t> values(rows.width);
        for (uint32_t y = 0; y < rows.height; ++y) {
            if (!expandRow(rows, y, values.data()))
                return nullptr;
            PixelPacking::packRow(values.data(), w, format, out.get() + size_t(y) * stride);
        }
    }
    width = rows.width;
    height = rows.height;
    return out;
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
