// Texture2D: reading files and bytes, the decoders, installing pixels and the upload.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/ProblemReport.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/native/FileManager.h"
#include "framework/native/ImageChecker.h"
#include "graphics/Drawing.h"
#include "graphics/texture/FanCover.h"
#include "graphics/texture/PixelPacking.h"
#include "graphics/texture/PngDecoder.h"
#include "graphics/texture/PvrTexture.h"
#include "graphics/texture/RawTexture.h"
#include "graphics/texture/Texture2D.h"
#include "platform/image/JpegDecoder.h"
#include "platform/storage/AtomicFile.h"

std::string Texture2D::alphaPathFor(const std::string& jpegPath)
{
    // Only the file name is searched: a folder may be called anything, "x.jpeg_y" included.
    const size_t slash = jpegPath.rfind('/');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    const size_t at = jpegPath.find(".jpeg", name);
    if (at == std::string::npos)
        return std::string();
    return jpegPath.substr(0, at) + "_alpha.png";
}

void Texture2D::bindWithPath(YString* path, bool upload)
{
    if (glName != NO_TEXTURE_NAME)
        return;
    if (!path) {
        reportFailure("(none)", "no file path");
        return;
    }
    std::string name = path->asUtf8();
    // Read once into one buffer; the decoders read it in place.
    platform::storage::FileBytes file;
    std::string why;
    bool loaded = false;
    if (!platform::storage::readFileBytes(name, file) || file.size == 0 || file.size > size_t(INT32_MAX)) {
        why = "file is missing or empty";
    } else {
        loaded = decodeImage(reinterpret_cast<const char*>(file.data.get()), int(file.size), path, why);
    }
    file = platform::storage::FileBytes();
    if (!why.empty())
        reportFailure(name, why);
    if (loaded && upload)
        generateGLTexture();
}

void Texture2D::bindWithBytes(const char* bytes, int length, bool upload)
{
    if (glName != NO_TEXTURE_NAME)
        return;
    std::string why;
    bool loaded = false;
    if (!bytes || length <= 0) {
        why = "no bytes";
    } else {
        loaded = decodeImage(bytes, length, nullptr, why);
    }
    if (!why.empty())
        reportFailure("(" + std::to_string(length) + " bytes)", why);
    if (loaded && upload)
        generateGLTexture();
}

bool Texture2D::decodeImage(const char* bytes, int length, YString* path, std::string& why)
{
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes);
    switch (YNative::ImageChecker::getImageFormat(data, size_t(length))) {
    case YNative::ImageChecker::IMAGE_FORMAT_JPEG:
        if (path && alphaMode == 3) {
            std::string alphaPath = alphaPathFor(path->asUtf8());
            if (alphaPath.empty()) {
                why = "no companion alpha path can be formed (the file name has no \".jpeg\")";
                return false;
            }
            return loadJpegWithAlpha(bytes, length, YString::createFromStdString(alphaPath), why);
        }
        return loadJpeg(bytes, length, why);
    case YNative::ImageChecker::IMAGE_FORMAT_PNG:
        return loadPng(bytes, length, why);
    case YNative::ImageChecker::IMAGE_FORMAT_PVR:
        return loadPvr(data, length, why);
    default:
        if (path) // a raw texture, or data of no known kind, which its reader refuses
            return loadRaw(path, data, length, why);
        why = "bytes are not a PNG, JPEG or PVR image";
        return false;
    }
}

bool Texture2D::loadPng(const char* data, int length, std::string& why)
{
    PngDecoder decoder;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    const size_t size = length > 0 ? size_t(length) : 0;
    uint32_t w = 0, h = 0;
    std::unique_ptr<unsigned char[]> padded = decoder.DecodePadded(bytes, size, pixelFormat, w, h);
    if (padded) {
        installPixels(padded.release(), int(w), int(h));
        return true;
    }
    if (decoder.error().empty()) {
        // A format with no conversion: the picture must still decode, and installs no pixels.
        std::unique_ptr<PngImage> image = decoder.DecodeImage(bytes, size);
        if (image) {
            imageLoaded(image->pixels.data(), int(image->width), int(image->height), true);
            return true;
        }
    }
    why = "PNG refused: " + decoder.error();
    return false;
}

namespace {

// A damaged JPEG still shows (its missing rows filled in), but the load says so, as a raw
// texture that does not inflate does: the data check names the file.
void noteJpegDamage(const std::string& damage, std::string& why)
{
    if (!damage.empty())
        why = "JPEG is damaged, its missing rows filled in: " + damage;
}

} // namespace

namespace {

// A JPEG decoded straight into the padded RGBA 8888 buffer its texture uploads.
struct PaddedJpeg {
    std::unique_ptr<unsigned char[]> pixels;
    size_t pitch = 0;
    int width = 0;
    int height = 0;
    std::string damage;

    bool decode(const char* data, int length, std::string& why)
    {
        auto place = [this](int w, int h, size_t& rowBytes) {
            pixels = PixelPacking::paddedBuffer(w, h, 4);
            pitch = rowBytes = size_t(roundUpToEven(w)) * 4;
            return pixels.get();
        };
        return JpegDecoder::decodeInto(reinterpret_cast<const unsigned char*>(data), length > 0 ? size_t(length) : 0,
                                       MAX_TEXTURE_SIDE, place, width, height, damage, why);
    }
};

} // namespace

bool Texture2D::loadJpeg(const char* data, int length, std::string& why)
{
    PaddedJpeg image;
    if (!image.decode(data, length, why))
        return false;
    pixelFormat = PIXEL_FORMAT_RGBA8888;
    installPixels(image.pixels.release(), image.width, image.height);
    noteJpegDamage(image.damage, why);
    return true;
}

bool Texture2D::loadJpegWithAlpha(const char* data, int length, YString* alphaPath, std::string& why)
{
    PaddedJpeg rgb;
    if (!rgb.decode(data, length, why))
        return false;
    YData* alphaData = YData::alloc();
    YNative::FileManager::read(alphaData, alphaPath);
    PngDecoder decoder;
    bool merged = false;
    uint32_t maskWidth = 0, maskHeight = 0;
    const bool present = alphaData->bytes && alphaData->length > 0;
    if (present)
        merged = decoder.MergeAlpha(alphaData->bytes, size_t(alphaData->length), rgb.width, rgb.height,
                                    rgb.pixels.get(), rgb.pitch, maskWidth, maskHeight);
    alphaData->release();
    std::string alphaName = alphaPath ? alphaPath->asUtf8() : std::string();
    if (!merged && (!present || !decoder.error().empty())) {
        why = "companion alpha " + alphaName + " " +
              (decoder.error().empty() ? std::string("is missing or empty") : "refused: " + decoder.error());
        return false;
    }
    if (!merged) {
        why = "companion alpha " + alphaName + " is " + std::to_string(maskWidth) + "x" + std::to_string(maskHeight) +
              ", the JPEG " + std::to_string(rgb.width) + "x" + std::to_string(rgb.height);
        return false;
    }
    pixelFormat = PIXEL_FORMAT_RGBA8888;
    installPixels(rgb.pixels.release(), rgb.width, rgb.height);
    noteJpegDamage(rgb.damage, why);
    return true;
}

bool Texture2D::loadRaw(YString* path, const unsigned char* data, int length, std::string& why)
{
    std::string base = path ? path->asUtf8() : std::string();
    auto readContinuation = [&base](int n, std::vector<unsigned char>& out) {
        return !base.empty() && YNative::FileManager::readWholeFile(base + std::to_string(n), out);
    };
    PaddedRawImage image;
    RawTexture::Result result =
        RawTexture::readPadded(data, length > 0 ? size_t(length) : 0, readContinuation, image, why);
    if (result == RawTexture::REFUSED)
        return false;
    // A payload that does not inflate still installs: the texture is transparent black.
    pixelFormat = image.format;
    installPixels(image.pixels.release(), image.width, image.height);
    return true;
}

bool Texture2D::loadPvr(const unsigned char* data, int length, std::string& why)
{
    PvrHeader header;
    if (!PvrTexture::readHeader(data, length > 0 ? size_t(length) : 0, header, why))
        return false;
    // The GL here has no PVRTC and we carry no software decoder for it.
    why = "PVRTC " + std::string(header.format == PIXEL_FORMAT_PVRTC2 ? "2" : "4") + " bpp texture of " +
          std::to_string(header.width) + "x" + std::to_string(header.height) +
          " cannot be shown: compressed PVRTC textures are not supported";
    return false;
}

void Texture2D::imageLoaded(const void* data, int w, int h, bool convert)
{
    installPixels(convert ? PixelPacking::convert(static_cast<const uint32_t*>(data), w, h, pixelFormat).release()
                          : PixelPacking::pad(static_cast<const unsigned char*>(data), w, h, pixelFormat).release(),
                  w, h);
}

void Texture2D::installPixels(unsigned char* padded, int w, int h)
{
    freePixels();
    pixels = padded;
    width = roundUpToEven(w);
    height = roundUpToEven(h);
    maxS = float(w) / float(width);
    maxT = float(h) / float(height);
}

void Texture2D::dropPixelsUntilFirstDraw(const std::string& path)
{
    if (glName != NO_TEXTURE_NAME || !pixels || path.empty())
        return;
    freePixels();
    firstDrawPath = path;
}

void Texture2D::decodeForFirstDraw()
{
    const std::string path = std::move(firstDrawPath);
    firstDrawPath.clear();
    const int w = width, h = height;
    const Texture2DPixelFormat format = pixelFormat;
    const float s = maxS, t = maxT;
    {
        // The load already said what is wrong with the file, if anything.
        ProblemCollector quiet;
        bindWithPath(YString::createFromStdString(path), false);
    }
    if (pixels && width == w && height == h && pixelFormat == format)
        return;
    // The quads were cut for the picture the load saw: nothing else fits them.
    reportFailure(path, "no longer decodes to the " + std::to_string(w) + "x" + std::to_string(h) +
                            " picture it was loaded as; it is drawn transparent");
    freePixels();
    width = w;
    height = h;
    pixelFormat = format;
    maxS = s;
    maxT = t;
    const int bytes = bytesPerPixel(format);
    if (bytes)
        pixels = new unsigned char[size_t(w) * size_t(h) * size_t(bytes)]();
}

void Texture2D::generateGLTexture()
{
    if (glName != NO_TEXTURE_NAME)
        return;
    if (!pixels && !firstDrawPath.empty())
        decodeForFirstDraw();
    deletePendingGLNames();
    GLuint name = 0;
    glGenTextures(1, &name);
    glName = name;
    glThread = pthread_self();
    glBindTexture(GL_TEXTURE_2D, name);
    applyTexParameters();
    // Decoded textures have even widths, so their rows meet GL's default 4-byte alignment; a
    // generated texture of odd width in a 16-bit format would make GL read past its rows.
    bool packedRows = (size_t(width) * size_t(bitsPerPixel(pixelFormat)) / 8) % 4 != 0;
    if (packedRows)
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL format and type of formats 0 to 3. One byte per pixel gets a name and no image; PVRTC
    // data is never installed here.
    static const GLenum UPLOAD[4][2] = {{GL_RGBA, GL_UNSIGNED_BYTE},
                                        {GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
                                        {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
                                        {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1}};
    if (pixelFormat >= PIXEL_FORMAT_RGBA8888 && pixelFormat <= PIXEL_FORMAT_RGBA5551) {
        const GLenum* up = UPLOAD[pixelFormat];
        GLenum order = up[0], type = up[1];
        const unsigned char* upload = pixels;
        std::unique_ptr<unsigned char[]> widened;
        // Blue-first 8888 where the driver takes it: llvmpipe's fast path samples only that. The
        // pixels are freed below, so they are turned in place. The 16-bit opaque pictures (the
        // first pack's background, the menus') pay twice their memory for it: sampled as 565, the
        // first pack's background made its frames a sixth slower.
        const bool widens = pixelFormat == PIXEL_FORMAT_RGB565;
        if (pixels && (pixelFormat == PIXEL_FORMAT_RGBA8888 || widens) && mayStoreBlueFirst() &&
            takesBlueFirstTextures()) {
            if (!widens) {
                PixelPacking::swapRedBlue(pixels, size_t(width) * size_t(height));
            } else {
                widened = PixelPacking::widenRgb565BlueFirst(pixels, size_t(width) * size_t(height));
                upload = widened.get();
                type = GL_UNSIGNED_BYTE;
            }
            order = GL_BGRA_EXT;
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(order), width, height, 0, order, type, upload);
    }
    // Padding included: filtering at a picture's edge reads it. RGB 565 pads with opaque black.
    const bool opaque = PixelPacking::isOpaque(pixels, size_t(width) * size_t(height), pixelFormat);
    noteTextureOpacity(name, opaque);
    noteTextureFiltering(name, width, height, texParams[0] == GL_LINEAR && texParams[1] == GL_LINEAR);
    // Pictures that may be drawn large and are not opaque throughout; finer cells for the
    // smaller ones, which are drawn magnified if large at all.
    if (!opaque && width >= 64 && height >= 64) {
        AlphaCells cells;
        PixelPacking::alphaCells(pixels, width, height, pixelFormat, width >= 512 && height >= 512 ? 32 : 16, cells);
        noteTextureAlphaCells(name, std::move(cells));
    }
    covers.clear();
    if (!opaque)
        findCovers();
    if (packedRows)
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    freePixels();
}

namespace {

// The quads marked by coverWhenTurned, sorted; levels are built on more than one thread in tests.
utility::mutex& markedQuadsLock()
{
    static utility::mutex m;
    return m;
}

std::vector<int>& markedQuads()
{
    static std::vector<int> quads;
    return quads;
}

} // namespace

void Texture2D::coverWhenTurned(int quadId)
{
    utility::lock_guard<utility::mutex> hold(markedQuadsLock());
    std::vector<int>& quads = markedQuads();
    const auto at = std::lower_bound(quads.begin(), quads.end(), quadId);
    if (at == quads.end() || *at != quadId)
        quads.insert(at, quadId);
}

void Texture2D::findCovers()
{
    // A cover must save a tenth of the quad's cost to be worth its triangles' edges.
    constexpr float kWorthBelow = 0.9f;
    if (!pixels || pixelFormat != PIXEL_FORMAT_RGBA8888 || !quadRects || resourceId < 0)
        return;
    std::vector<int> mine;
    {
        utility::lock_guard<utility::mutex> hold(markedQuadsLock());
        const std::vector<int>& quads = markedQuads();
        const auto from = std::lower_bound(quads.begin(), quads.end(), resourceId << 16);
        for (auto it = from; it != quads.end() && (*it >> 16) == resourceId; ++it)
            mine.push_back(*it & 0xffff);
    }
    for (int q : mine) {
        if (q >= quadsCount)
            continue;
        const Quad2D t = getTextureCoordinates(quadRects[q]);
        std::vector<Vector> cover = fanCover(pixels, width, height, pixelFormat, t.tl.x * float(width),
                                             t.tl.y * float(height), t.br.x * float(width), t.br.y * float(height),
                                             kWorthBelow);
        if (!cover.empty())
            covers.emplace_back(q, std::move(cover));
    }
}
