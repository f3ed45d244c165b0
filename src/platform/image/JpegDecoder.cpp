#include "platform/image/JpegDecoder.h"

#include <turbojpeg.h>

namespace {

struct Handle {
    tjhandle h = tjInitDecompress();
    ~Handle()
    {
        if (h)
            tjDestroy(h);
    }
};

} // namespace

bool JpegDecoder::decode(const unsigned char* data, size_t length, unsigned maxSide, Image& image, std::string& why)
{
    image = Image();
    if (!data || length == 0 || length > 0xffffffffu) {
        why = "no JPEG data";
        return false;
    }
    Handle tj;
    if (!tj.h) {
        why = "the JPEG decoder could not start";
        return false;
    }
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(tj.h, data, (unsigned long)length, &width, &height, &subsampling, &colourspace) != 0) {
        why = std::string("not a JPEG: ") + tjGetErrorStr2(tj.h);
        return false;
    }
    if (width <= 0 || height <= 0 || unsigned(width) > maxSide || unsigned(height) > maxSide) {
        why = "JPEG size " + std::to_string(width) + "x" + std::to_string(height) + " is zero or too large";
        return false;
    }
    image.rgba.resize(size_t(width) * height * 4);
    // LIMITSCANS stops a progressive file with an absurd number of scans from taking forever.
    if (tjDecompress2(tj.h, data, (unsigned long)length, image.rgba.data(), width, 0, height, TJPF_RGBA,
                      TJFLAG_ACCURATEDCT | TJFLAG_LIMITSCANS) != 0) {
        if (tjGetErrorCode(tj.h) != TJERR_WARNING) {
            why = std::string("JPEG does not decode: ") + tjGetErrorStr2(tj.h);
            image = Image();
            return false;
        }
        // A warning: libjpeg went on to the last row and filled in what the file lacked.
        image.damage = tjGetErrorStr2(tj.h);
    }
    image.width = width;
    image.height = height;
    return true;
}
