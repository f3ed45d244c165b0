// Downloaded pictures with a known use: anything larger than the use takes is refused, whether
// JPEG or PNG, and whether read from bytes or from a file.
#include <gtest/gtest.h>

#include <png.h>
#include <string>
#include <turbojpeg.h>
#include <vector>

#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/native/ImageChecker.h"
#include "support/TempDir.h"

using namespace YNative::ImageChecker;

namespace {

// Compresses a flat picture in memory; flags lets a case ask for a progressive file. buf starts
// null with size 0, so TurboJPEG allocates it, and the bytes are copied into the string before
// tjFree gives the buffer back.
std::string jpeg(int w, int h, int flags)
{
    // Three bytes a pixel match TJPF_RGB, and the pitch of 0 passed below means rows without
    // padding.
    std::vector<unsigned char> rgb(size_t(w) * size_t(h) * 3, 90);
    tjhandle tj = tjInitCompress();
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    EXPECT_EQ(0, tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &buf, &size, TJSAMP_420, 80, flags));
    std::string out(reinterpret_cast<char*>(buf), size);
    tjFree(buf);
    tjDestroy(tj);
    return out;
}

std::string png(int w, int h)
{
    std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4, 200);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng stores the needed size and writes no bytes out, so the string can
    // be sized before the second call fills it.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
    std::string out(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, &out[0], &size, 0, rgba.data(), 0, nullptr));
    // The second call sets size to the bytes it wrote, so the string is cut to that length.
    out.resize(size);
    return out;
}

TEST(ImageUse, PicturesLargerThanTheirUseTakesAreRefused)
{
    // The rows below sit right at these limits, so a changed limit must fail here first and the
    // table must move with it.
    ASSERT_EQ(2048u, maxSideFor(IMAGE_USE_BANNER));
    ASSERT_EQ(512u, maxSideFor(IMAGE_USE_THUMBNAIL));
    ASSERT_EQ(8192u, maxSideFor(IMAGE_USE_ANY));

    struct Case {
        const char* name;
        std::string bytes;
        bool banner, thumbnail, any;
    };
    // A side equal to the limit passes and one pixel more fails: 512 is a thumbnail and 513 is
    // not, 2048 is a banner and 2049 is not. Either side alone can cause the refusal, as 8x2049
    // shows. No row goes over 8192, so the last column stays true.
    const Case cases[] = {
        {"JPEG 336x256", jpeg(336, 256, 0), true, true, true},
        {"JPEG 512x8", jpeg(512, 8, 0), true, true, true},
        {"JPEG 513x8", jpeg(513, 8, 0), true, false, true},
        {"progressive JPEG 8x513", jpeg(8, 513, TJFLAG_PROGRESSIVE), true, false, true},
        {"JPEG 2048x8", jpeg(2048, 8, 0), true, false, true},
        {"progressive JPEG 2049x8", jpeg(2049, 8, TJFLAG_PROGRESSIVE), false, false, true},
        {"JPEG 8x2049", jpeg(8, 2049, 0), false, false, true},
        {"PNG 512x4", png(512, 4), true, true, true},
        {"PNG 4x513", png(4, 513), true, false, true},
        {"PNG 2049x4", png(2049, 4), false, false, true},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        YData* data = YData::dataWithBytes(c.bytes.data(), int(c.bytes.size()));
        EXPECT_EQ(c.banner, isImage(data, IMAGE_USE_BANNER)) << c.name;
        EXPECT_EQ(c.thumbnail, isImage(data, IMAGE_USE_THUMBNAIL)) << c.name;
        EXPECT_EQ(c.any, isImage(data)) << c.name;

        const std::string path = dir.file("picture");
        testsupport::writeFile(path, c.bytes);
        YString* file = YString::createWithUtf8(path.c_str(), -1);
        EXPECT_EQ(c.banner, isImage(file, IMAGE_USE_BANNER)) << c.name << " (file)";
        EXPECT_EQ(c.thumbnail, isImage(file, IMAGE_USE_THUMBNAIL)) << c.name << " (file)";
    }
}

} // namespace
