// Frames per second of 2,000 quads of one atlas at 640×960, headless: once through the
// single-texture batch (one draw call per frame) and once drawn one by one, for comparison.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <vector>

#include "graphics/Drawing.h"
#include "graphics/YGLBatch.h"
#include "support/HeadlessGL.h"

namespace {

constexpr int kQuads = 2000;
constexpr int kAtlasCells = 4; // 4×4 cells of 64×64 texels

struct Scene {
    testsupport::HeadlessCanvas gl{640, 960};
    GLuint atlas = 0;

    Scene()
    {
        if (!gl)
            return;
        // Each cell a premultiplied colour of its own, half of them half transparent.
        const int size = 64 * kAtlasCells;
        std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int cell = (y / 64) * kAtlasCells + x / 64;
                const uint8_t a = cell % 2 ? 128 : 255;
                uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
                p[0] = static_cast<uint8_t>((cell * 37 % 256) * a / 255);
                p[1] = static_cast<uint8_t>((cell * 91 % 256) * a / 255);
                p[2] = static_cast<uint8_t>((x ^ y) * a / 255);
                p[3] = a;
            }
        }
        atlas = testsupport::makeTexture(size, size, pixels.data());
    }

    ~Scene()
    {
        if (atlas)
            glDeleteTextures(1, &atlas);
    }

    // Quads of 40×40 spread over the screen, each turned a little and picking its own cell.
    void drawQuads()
    {
        const float cell = 1.0f / kAtlasCells;
        for (int i = 0; i < kQuads; ++i) {
            const int c = i % (kAtlasCells * kAtlasCells);
            const GLQuad2D texels = {(c % kAtlasCells) * cell, (c / kAtlasCells) * cell,
                                     (c % kAtlasCells + 1) * cell, (c / kAtlasCells + 1) * cell};
            YGLBatch::pushMatrix();
            YGLBatch::applyTranslate(static_cast<float>((i * 53) % 600), static_cast<float>((i * 29) % 920));
            YGLBatch::applyRotate(0.001f * static_cast<float>(i));
            drawGLTextureQuadAtQuad(texels, GLQuad2D{-20, -20, 20, 20}, atlas, false);
            YGLBatch::popMatrix();
        }
    }

    void frame(bool batched)
    {
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        if (batched)
            startBatchSingleTextureDrawing();
        drawQuads();
        if (batched)
            finishBatchSingleTextureDrawing();
        glDisable(GL_BLEND);
        gl.canvas()->swapBuffers();
        // llvmpipe renders asynchronously: a frame counts once its pixels exist.
        glFinish();
    }
};

void run(benchmark::State& state, bool batched)
{
    Scene scene;
    if (!scene.gl) {
        state.SkipWithError("no headless GL ES 2.0 canvas");
        return;
    }
    for (auto _ : state)
        scene.frame(batched);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["quads"] = kQuads;
}

void BM_BatchedQuads(benchmark::State& state)
{
    run(state, true);
}

void BM_ImmediateQuads(benchmark::State& state)
{
    run(state, false);
}

BENCHMARK(BM_BatchedQuads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImmediateQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
