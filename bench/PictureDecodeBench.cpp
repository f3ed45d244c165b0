// PNG and JPEG textures loaded from memory into the pixels a texture keeps (decoded, premultiplied
// and padded, nothing uploaded), on this thread. The pictures are made here with the bundle's own
// encoders: a soft gradient with some grain, about what the art compresses like. Argument: the
// picture's side; an odd side takes the padding path. BM_LoadMaskedJpegTexture loads a JPEG with
// its alpha companion from files, its alpha a ramp: argument 1 the companion as the bundle writes
// it (a grey palette), 0 as an RGB PNG of the same grey.
#include <benchmark/benchmark.h>

#include <png.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "TextureWriters.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YString.h"
#include "framework/ResEntry.h"
#include "graphics/texture/Texture2D.h"

namespace {

bundle::Picture makePicture(int side)
{
    bundle::Picture picture(side, side);
    uint32_t grain = 12345;
    for (int y = 0; y < side; ++y) {
        uint32_t* row = picture.row(y);
        for (int x = 0; x < side; ++x) {
            grain = grain * 1103515245u + 12345u;
            const uint32_t noise = (grain >> 24) & 7;
            const uint32_t r = (uint32_t(x) * 255 / uint32_t(side) + noise) & 0xff;
            const uint32_t g = (uint32_t(y) * 255 / uint32_t(side) + noise) & 0xff;
            row[x] = 0xff000000u | r << 16 | g << 8 | 0x40;
        }
    }
    return picture;
}

void decode(benchmark::State& state, const bundle::Bytes& bytes)
{
    int64_t pixels = 0;
    for (auto _ : state) {
        Texture2D* t = Texture2D::alloc();
        t->initWithBytes(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), false,
                         PIXEL_FORMAT_RGBA8888);
        pixels = int64_t(t->width) * t->height;
        t->release();
        YAutoReleasePool::instance()->performAutorelease();
    }
    if (pixels == 0)
        state.SkipWithError("the picture did not load");
    state.counters["file_bytes"] = double(bytes.size());
    state.SetItemsProcessed(state.iterations() * pixels);
}

void BM_LoadPngTexture(benchmark::State& state)
{
    decode(state, bundle::encodePng(makePicture(int(state.range(0)))));
}
void BM_LoadJpegTexture(benchmark::State& state)
{
    decode(state, bundle::encodeJpeg(makePicture(int(state.range(0))), 90));
}

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<bundle::Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The companion as older bundles hold it: RGB, the picture's alpha three times.
bundle::Bytes rgbMask(const bundle::Picture& picture)
{
    bundle::Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(picture.width()), png_uint_32(picture.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(picture.width()) * 3);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            row[size_t(x) * 3] = row[size_t(x) * 3 + 1] = row[size_t(x) * 3 + 2] = png_byte(picture.row(y)[x] >> 24);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void BM_LoadMaskedJpegTexture(benchmark::State& state)
{
    const int side = 1024;
    bundle::Picture picture = makePicture(side);
    for (int y = 0; y < side; ++y) {
        uint32_t* row = picture.row(y);
        const uint32_t a = uint32_t(y) * 255 / uint32_t(side);
        for (int x = 0; x < side; ++x)
            row[x] = a << 24 | (((row[x] >> 16 & 0xff) * a / 255) << 16) | (((row[x] >> 8 & 0xff) * a / 255) << 8) |
                     ((row[x] & 0xff) * a / 255);
    }
    char folder[] = "/tmp/wumpet-masked-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string path = std::string(folder) + "/picture.jpeg";
    bundle::writeFile(path, bundle::encodeJpeg(picture, 90));
    bundle::Bytes mask = bundle::encodeAlphaMask(picture);
    if (state.range(0) == 0)
        mask = rgbMask(picture);
    bundle::writeFile(std::string(folder) + "/picture_alpha.png", mask);
    int64_t pixels = 0;
    for (auto _ : state) {
        ImageInfo info{};
        info.imageKind = 3;
        Texture2D* t = Texture2D::alloc()->initWithPath(YString::createWithUtf8(path.c_str(), -1), false, &info,
                                                        PIXEL_FORMAT_RGBA8888);
        pixels = t->pixels ? int64_t(t->width) * t->height : 0;
        t->release();
        YAutoReleasePool::instance()->performAutorelease();
    }
    std::filesystem::remove_all(folder);
    if (pixels == 0)
        state.SkipWithError("the picture did not load");
    state.counters["mask_bytes"] = double(mask.size());
    state.SetItemsProcessed(state.iterations() * pixels);
}

BENCHMARK(BM_LoadPngTexture)->Arg(1024)->Arg(1023)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJpegTexture)->Arg(1024)->Arg(1023)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMaskedJpegTexture)->ArgName("palette")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
