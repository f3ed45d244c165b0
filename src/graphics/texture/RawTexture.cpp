#include "graphics/texture/RawTexture.h"

#include "graphics/texture/Adler32.h"
#include "graphics/texture/WholeInflate.h"
#include "platform/ByteOrder.h"
#include "platform/system/HugePages.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

namespace {

struct FormatRow {
    Texture2DPixelFormat format;
    int bytesPerPixel;
};

const FormatRow FORMATS[RawTexture::FORMAT_COUNT] = {
    {PIXEL_FORMAT_RGBA8888, 4}, {PIXEL_FORMAT_RGB565, 2}, {PIXEL_FORMAT_RGBA4444, 2},
    {PIXEL_FORMAT_RGBA5551, 2}, {PIXEL_FORMAT_8BIT, 1},
};

struct Header {
    const FormatRow* row = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    size_t imageBytes = 0;
    uint32_t compressedSize = 0;
};

// The compressed stream in its pieces, as the files hold them: the first file's share is not
// copied, and the continuation files are not joined.
struct Stream {
    const unsigned char* first = nullptr;
    size_t firstSize = 0;
    std::vector<std::vector<unsigned char>> parts;
};

RawTexture::Result readHeader(const unsigned char* data, size_t length, Header& header, std::string& why)
{
    if (!data || length < RawTexture::HEADER_SIZE) {
        why = "shorter than its header";
        return RawTexture::REFUSED;
    }
    if (data[0] != 0xBD || data[1] != 0x07) {
        why = "not a raw texture (no BD 07 magic)";
        return RawTexture::REFUSED;
    }
    header.width = byteorder::readLE16(data + 2);
    header.height = byteorder::readLE16(data + 4);
    int index = data[6];
    uint32_t uncompressedSize = byteorder::readLE32(data + 7);
    header.compressedSize = byteorder::readLE32(data + 11);
    if (index >= RawTexture::FORMAT_COUNT) {
        why = "format index " + std::to_string(index) + " out of range";
        return RawTexture::REFUSED;
    }
    if (!isValidImageSize(header.width, header.height)) {
        why = "image size " + std::to_string(header.width) + "x" + std::to_string(header.height) +
              " is zero or too large";
        return RawTexture::REFUSED;
    }
    header.row = &FORMATS[index];
    header.imageBytes = size_t(header.width) * header.height * header.row->bytesPerPixel;
    if (uncompressedSize != header.imageBytes) {
        why = "uncompressed size " + std::to_string(uncompressedSize) + " is not width × height × " +
              std::to_string(header.row->bytesPerPixel) + " = " + std::to_string(header.imageBytes);
        return RawTexture::REFUSED;
    }
    return RawTexture::LOADED;
}

// Every continuation file is read before anything is inflated, so that a missing one refuses the
// texture whatever the stream holds.
RawTexture::Result gatherStream(const unsigned char* data, size_t length, const Header& header,
                                const RawTexture::ContinuationReader& readContinuation, Stream& stream,
                                std::string& why)
{
    stream.first = data + RawTexture::HEADER_SIZE;
    stream.firstSize = std::min<size_t>(length - RawTexture::HEADER_SIZE, header.compressedSize);
    size_t found = stream.firstSize;
    for (int n = 1; found < header.compressedSize; ++n) {
        std::vector<unsigned char> part;
        if (!readContinuation || !readContinuation(n, part) || part.empty()) {
            why = "continuation file " + std::to_string(n) + " is missing (" + std::to_string(found) + " of " +
                  std::to_string(header.compressedSize) + " compressed bytes found)";
            return RawTexture::REFUSED;
        }
        part.resize(std::min(size_t(header.compressedSize) - found, part.size()));
        found += part.size();
        stream.parts.push_back(std::move(part));
    }
    return RawTexture::LOADED;
}

// The header and every piece of the stream; REFUSED when either is wrong or missing.
RawTexture::Result readHeaderAndStream(const unsigned char* data, size_t length,
                                       const RawTexture::ContinuationReader& readContinuation, Header& header,
                                       Stream& stream, std::string& why)
{
    RawTexture::Result result = readHeader(data, length, header, why);
    if (result == RawTexture::LOADED)
        result = gatherStream(data, length, header, readContinuation, stream, why);
    return result;
}

std::string inflateFailure(const Header& header)
{
    return "pixel data does not inflate to " + std::to_string(header.imageBytes) + " bytes";
}

// Byte `offset` of the stream, across its pieces; the caller stays inside it.
unsigned char streamByte(const Stream& stream, size_t offset)
{
    if (offset < stream.firstSize)
        return stream.first[offset];
    offset -= stream.firstSize;
    for (const std::vector<unsigned char>& part : stream.parts) {
        if (offset < part.size())
            return part[offset];
        offset -= part.size();
    }
    return 0;
}

// Whether the stream's adler32 trailer, its last 4 of `consumed` bytes, is the checksum of the
// `size` inflated bytes at `out`.
bool trailerMatches(const Stream& stream, size_t consumed, const unsigned char* out, size_t size)
{
    if (consumed < 4)
        return false;
    uint32_t trailer = 0;
    for (size_t i = consumed - 4; i < consumed; ++i)
        trailer = trailer << 8 | streamByte(stream, i);
    return trailer == adler::update(1, out, size);
}

// Inflates the stream into the `size` bytes at `out`, in as few calls as its pieces allow (zlib's
// fast path wants room to write). True only when the stream ends exactly there, as zlib's
// uncompress would have it.
bool inflateExactly(const Stream& stream, unsigned char* out, size_t size)
{
    // A stream in one file, as nearly every texture's is, inflates whole; zlib decides the rest.
    if (stream.parts.empty() && wholeinflate::inflateExactly(stream.first, stream.firstSize, out, size))
        return true;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    // zlib's own checksum loop is as slow as the inflating: the trailer is checked here instead.
    inflateValidate(&z, 0);
    size_t nextPart = 0;
    // zlib counts in 32 bits; no piece is near that (the header's sizes are 32 bits).
    z.next_in = const_cast<Bytef*>(stream.first);
    z.avail_in = uInt(stream.firstSize);
    auto feed = [&]() {
        while (z.avail_in == 0 && nextPart < stream.parts.size()) {
            const std::vector<unsigned char>& part = stream.parts[nextPart++];
            z.next_in = const_cast<Bytef*>(part.data());
            z.avail_in = uInt(part.size());
        }
        return z.avail_in > 0;
    };
    // Fills avail_out, or stops at the stream's end; false on a broken or short stream.
    bool ended = false;
    auto fill = [&]() {
        while (z.avail_out > 0 && !ended) {
            if (z.avail_in == 0 && !feed())
                return false;
            int rc = inflate(&z, Z_NO_FLUSH);
            if (rc == Z_STREAM_END)
                ended = true;
            else if (rc != Z_OK && !(rc == Z_BUF_ERROR && z.avail_in == 0))
                return false;
        }
        return true;
    };
    z.next_out = out;
    z.avail_out = uInt(size);
    bool ok = fill() && z.avail_out == 0;
    if (ok && !ended) {
        // The image is whole: the stream must end without another byte.
        unsigned char extra;
        z.next_out = &extra;
        z.avail_out = 1;
        ok = fill() && ended && z.avail_out == 1;
    }
    ok = ok && trailerMatches(stream, size_t(z.total_in), out, size);
    inflateEnd(&z);
    return ok;
}

} // namespace

bool RawTexture::formatOfIndex(int index, Texture2DPixelFormat& format)
{
    if (index < 0 || index >= FORMAT_COUNT)
        return false;
    format = FORMATS[index].format;
    return true;
}

RawTexture::Result RawTexture::read(const unsigned char* data, size_t length,
                                    const ContinuationReader& readContinuation, RawImage& image, std::string& why)
{
    image = RawImage();
    Header header;
    Stream stream;
    if (readHeaderAndStream(data, length, readContinuation, header, stream, why) == REFUSED)
        return REFUSED;

    image.format = header.row->format;
    image.width = int(header.width);
    image.height = int(header.height);
    image.pixels.resize(header.imageBytes);
    if (!inflateExactly(stream, image.pixels.data(), header.imageBytes)) {
        // Whatever a broken stream wrote is dropped: the texture is transparent black.
        std::fill(image.pixels.begin(), image.pixels.end(), 0);
        why = inflateFailure(header);
        return TRANSPARENT;
    }
    return LOADED;
}

RawTexture::Result RawTexture::readPadded(const unsigned char* data, size_t length,
                                          const ContinuationReader& readContinuation, PaddedRawImage& image,
                                          std::string& why)
{
    image = PaddedRawImage();
    Header header;
    Stream stream;
    if (readHeaderAndStream(data, length, readContinuation, header, stream, why) == REFUSED)
        return REFUSED;

    const int bpp = header.row->bytesPerPixel;
    const size_t rowBytes = size_t(header.width) * bpp;
    const size_t stride = size_t(roundUpToEven(int(header.width))) * bpp;
    const size_t rows = size_t(roundUpToEven(int(header.height)));
    image.format = header.row->format;
    image.width = int(header.width);
    image.height = int(header.height);
    // Not zeroed: the stream writes every pixel and only the padding is cleared.
    image.pixels.reset(platform::newPixelBytes(stride * rows));
    unsigned char* out = image.pixels.get();
    if (!inflateExactly(stream, out, header.imageBytes)) {
        std::memset(out, 0, stride * rows);
        why = inflateFailure(header);
        return TRANSPARENT;
    }
    if (stride > rowBytes) {
        // Inflated packed at the start: the rows move to their places from the last one up, each
        // past where the rows above it still lie.
        for (size_t y = header.height; y-- > 0;) {
            std::memmove(out + y * stride, out + y * rowBytes, rowBytes);
            std::memset(out + y * stride + rowBytes, 0, stride - rowBytes);
        }
    }
    if (rows > header.height)
        std::memset(out + header.height * stride, 0, stride);
    return LOADED;
}
