// JPEG textures with their companion alpha PNG, through the texture loader: the JPEG decoder,
// our PNG decoder for the alpha and the merge of the two. The input is the JPEG, then the
// companion's bytes after an "ALPHAPNG" separator (no separator: no companion file).
#include "FuzzSupport.h"

#include <cstdio>
#include <png.h>
#include <turbojpeg.h>

#include "framework/YString.h"
#include "graphics/texture/Texture2D.h"

namespace {

const std::string SEPARATOR = "ALPHAPNG";

// Encodes a fixed pattern at quality 75. The pitch of 0 means rows without padding, and the null
// buffer lets TurboJPEG allocate the output, which is why tjFree releases it. `grey` overrides the
// subsampling.
std::string jpeg(int w, int h, int subsampling, int flags, bool grey = false)
{
    std::vector<unsigned char> pixels(size_t(w) * h * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (unsigned char)(i * 31);
    tjhandle tj = tjInitCompress();
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, pixels.data(), w, 0, h, TJPF_RGB, &buffer, &size, grey ? TJSAMP_GRAY : subsampling, 75, flags);
    std::string out(reinterpret_cast<char*>(buffer), size);
    tjFree(buffer);
    tjDestroy(tj);
    return out;
}

// Makes a PNG with two bytes per pixel, grey then alpha. The first write has no memory to fill and
// only reports the size needed; the second fills the string, which is then cut to the length
// really used.
std::string alpha(int w, int h)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_GA;
    std::vector<png_byte> pixels(size_t(w) * h * 2);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = png_byte(i * 53);
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, &out[0], &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

} // namespace

void fuzzSeeds(std::vector<std::string>& seeds)
{
    // The fourth seed pairs a 6×6 picture with a 3×3 alpha, so the sizes disagree. The last has no
    // separator and so no companion.
    seeds = {
        jpeg(8, 8, TJSAMP_444, 0) + SEPARATOR + alpha(8, 8),
        jpeg(13, 7, TJSAMP_420, TJFLAG_PROGRESSIVE) + SEPARATOR + alpha(13, 7),
        jpeg(5, 9, TJSAMP_422, 0, true) + SEPARATOR + alpha(5, 9),
        jpeg(6, 6, TJSAMP_420, 0) + SEPARATOR + alpha(3, 3),
        jpeg(16, 4, TJSAMP_444, TJFLAG_PROGRESSIVE),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // There is always a first piece, so parts[0] is valid even for empty input. Pieces after a
    // second separator are ignored.
    const std::vector<std::string> parts = fuzz::split(data, size, SEPARATOR);
    static const std::string jpegPath = fuzz::scratchDir() + "/picture.jpeg";
    const std::string alphaPath = Texture2D::alphaPathFor(jpegPath);
    // The scratch folder outlives a single input. Without the removal, an input with no companion
    // would pick up the alpha file of an earlier one, and its result would depend on the order of
    // runs.
    if (parts.size() > 1)
        fuzz::writeScratchFile("picture_alpha.png", parts[1]);
    else
        std::remove(alphaPath.c_str());

    // The JPEG is passed from memory and never written; its path serves only to derive the
    // companion's. The texture comes from alloc and is not autoreleased here, so it is released by
    // hand below.
    Texture2D* texture = Texture2D::alloc();
    texture->prepareForInitialization();
    std::string why;
    texture->loadJpegWithAlpha(parts[0].data(), int(parts[0].size()), YString::createFromStdString(alphaPath), why);
    texture->release();
    fuzz::endOfInput();
    return 0;
}
