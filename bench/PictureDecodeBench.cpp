// PNG and JPEG textures loaded from memory into the pixels a texture keeps (decoded, premultiplied
// and padded, nothing uploaded), on this thread. The pictures are made here with the bundle's own
// encoders: a soft gradient with some grain, about what the art compresses like. Argument: the
// picture's side; an odd side takes the padding path.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "TextureWriters.h"
#include "framework/YAutoReleasePool.h"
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

BENCHMARK(BM_LoadPngTexture)->Arg(1024)->Arg(1023)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJpegTexture)->Arg(1024)->Arg(1023)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
