/*
 * Decodes a JPEG from memory into RGBA rows through TurboJPEG. One path does the work: it reads
 * the header, checks the size, asks the caller's callback for a buffer and only then decodes. The
 * other wraps it with a callback that sizes an Image's own vector.
 */
#include "platform/image/JpegDecoder.h"

#include <turbojpeg.h>

#include <cstdint>

namespace {

struct Handle {
    // Null when TurboJPEG cannot start; whoever makes a Handle must test it.
    tjhandle h = tjInitDecompress();
    ~Handle()
    {
        if (h)
            tjDestroy(h);
    }
};

} // namespace

bool JpegDecoder::decodeInto(const unsigned char* data, size_t length, unsigned maxSide, const Place& place,
                             int& width, int& height, std::string& damage, std::string& why)
{
    width = height = 0;
    damage.clear();
    // The length is cast to unsigned long below, which has 32 bits on some platforms and would cut
    // a longer one.
    if (!data || length == 0 || length > 0xffffffffu) {
        why = "no JPEG data";
        return false;
    }
    Handle tj;
    if (!tj.h) {
        why = "the JPEG decoder could not start";
        return false;
    }
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(tj.h, data, (unsigned long)length, &w, &h, &subsampling, &colourspace) != 0) {
        why = std::string("not a JPEG: ") + tjGetErrorStr2(tj.h);
        return false;
    }
    if (w <= 0 || h <= 0 || unsigned(w) > maxSide || unsigned(h) > maxSide) {
        why = "JPEG size " + std::to_string(w) + "x" + std::to_string(h) + " is zero or too large";
        return false;
    }
    // Starts as tightly packed rows (100 pixels give 400 bytes); the callback may widen it for
    // padding, within the int that tjDecompress2 takes.
    size_t pitch = size_t(w) * 4;
    unsigned char* rows = place(w, h, pitch);
    if (!rows || pitch < size_t(w) * 4 || pitch > size_t(INT32_MAX)) {
        why = "no room for the decoded JPEG";
        return false;
    }
    // LIMITSCANS stops a progressive file with an absurd number of scans from taking forever.
    if (tjDecompress2(tj.h, data, (unsigned long)length, rows, w, int(pitch), h, TJPF_RGBA,
                      TJFLAG_ACCURATEDCT | TJFLAG_LIMITSCANS) != 0) {
        if (tjGetErrorCode(tj.h) != TJERR_WARNING) {
            why = std::string("JPEG does not decode: ") + tjGetErrorStr2(tj.h);
            return false;
        }
        // A warning: libjpeg went on to the last row and filled in what the file lacked.
        damage = tjGetErrorStr2(tj.h);
    }
    // Set only now, so a failure leaves the size at 0x0.
    width = w;
    height = h;
    return true;
}

bool JpegDecoder::decode(const unsigned char* data, size_t length, unsigned maxSide, Image& image, std::string& why)
{
    image = Image();
    auto place = [&image](int w, int h, size_t& pitch) {
        image.rgba.resize(size_t(w) * size_t(h) * 4);
        pitch = size_t(w) * 4;
        return image.rgba.data();
    };
    if (!decodeInto(data, length, maxSide, place, image.width, image.height, image.damage, why)) {
        // Drops the buffer the callback may already have sized and partly filled.
        image = Image();
        return false;
    }
    return true;
}
