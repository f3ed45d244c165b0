// Our own raw texture files: the header, the zlib stream and its continuation files, the padding
// of the pixels for the texture and the padded read the game uses. The input is the first file,
// then each continuation file after a "RAWPART!" separator.
#include "FuzzSupport.h"

#include <zlib.h>

#include "graphics/texture/PixelPacking.h"
#include "graphics/texture/RawTexture.h"

namespace {

const std::string SEPARATOR = "RAWPART!";

void putLE(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

// A w×h texture of format index `format`, its stream cut into `parts` files.
std::string raw(int w, int h, int format, int parts)
{
    static const int bytesPerPixel[] = {4, 2, 2, 2, 1};
    std::string pixels(size_t(w) * h * bytesPerPixel[format], '\0');
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = char(i * 13);
    uLongf packedSize = compressBound(uLong(pixels.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(pixels.data()),
             uLong(pixels.size()));
    packed.resize(packedSize);
    std::string out = "\xBD\x07";
    putLE(out, uint32_t(w), 2);
    putLE(out, uint32_t(h), 2);
    putLE(out, uint32_t(format), 1);
    putLE(out, uint32_t(pixels.size()), 4);
    putLE(out, uint32_t(packed.size()), 4);
    const size_t piece = (packed.size() + parts - 1) / parts;
    for (int p = 0; p < parts; ++p) {
        if (p > 0)
            out += SEPARATOR;
        out += packed.substr(size_t(p) * piece, piece);
    }
    return out;
}

} // namespace

void fuzzSeeds(std::vector<std::string>& seeds)
{
    seeds = {raw(4, 4, 0, 1), raw(3, 5, 1, 1), raw(8, 2, 2, 2), raw(5, 5, 3, 1), raw(7, 3, 4, 3)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> files = fuzz::split(data, size, SEPARATOR);
    auto readContinuation = [&files](int n, std::vector<unsigned char>& out) {
        if (n < 1 || size_t(n) >= files.size() || files[n].empty())
            return false;
        out.assign(files[n].begin(), files[n].end());
        return true;
    };
    RawImage image;
    std::string why;
    const std::string& first = files[0];
    if (RawTexture::read(reinterpret_cast<const unsigned char*>(first.data()), first.size(), readContinuation, image,
                         why) != RawTexture::REFUSED)
        PixelPacking::pad(image.pixels.data(), image.width, image.height, image.format);
    // The game's own path: inflated straight into the padded buffer.
    PaddedRawImage padded;
    RawTexture::readPadded(reinterpret_cast<const unsigned char*>(first.data()), first.size(), readContinuation, padded,
                           why);
    fuzz::endOfInput();
    return 0;
}
