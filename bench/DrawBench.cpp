// Frames per second of 2,000 quads of one atlas at 640×960, headless: once through the
// single-texture batch (one draw call per frame) and once drawn one by one, for comparison.
// Then frames of N ropes of P points each, drawn as strips and as chains (arguments N/P), and the
// CPU part of one rope alone: curve samples and vertices, without GL.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <vector>

#include "game/BungeeDrawing.h"
#include "graphics/Drawing.h"
#include "graphics/YGLBatch.h"
#include "graphics/element/ElementFixtures.h"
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

// ---- ropes

// A rope of `points` points sagging between a head and a tail 400 px apart, placed by `index`
// across the screen. Not autoreleased: the caller releases it.
Bungee* sagging(int index, int points)
{
    const float hx = static_cast<float>(20 + (index * 37) % 200);
    const float hy = static_cast<float>(20 + (index * 53) % 700);
    Bungee* rope = Bungee::alloc();
    rope->initWithHeadAtXYTailAtTXTYandLength(nullptr, hx, hy, nullptr, hx + 400, hy + 100,
                                              60.0f * static_cast<float>(points - 2));
    const int n = rope->parts->count();
    for (int j = 0; j < n; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(n - 1);
        rope->parts->objectAtIndex(j)->pos = Vector{hx + 400 * t, hy + 100 * t + 160 * t * (1 - t)};
    }
    rope->lineWidth = 4;
    return rope;
}

struct RopeScene {
    testsupport::HeadlessCanvas gl{640, 960};
    elementtest::ResourceScope links;
    std::vector<Bungee*> ropes;

    RopeScene(int count, int points, bool chain)
    {
        // Link pictures of 8×20, half transparent in premultiplied bytes.
        links.resources->put(115, elementtest::makeTexture(8, 20, {{{0, 0, 8, 20}, {0, 0}}}, {0, 0}, 0x80808080u));
        links.resources->put(116, elementtest::makeTexture(8, 20, {{{0, 0, 8, 20}, {0, 0}}}, {0, 0}, 0x80808080u));
        for (int i = 0; i < count; ++i) {
            ropes.push_back(sagging(i, points));
            if (chain)
                ropes.back()->setUnBreakable();
        }
    }
    ~RopeScene()
    {
        for (Bungee* rope : ropes)
            rope->release();
    }

    void frame()
    {
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (Bungee* rope : ropes)
            rope->draw();
        glDisable(GL_BLEND);
        gl.canvas()->swapBuffers();
        glFinish();
    }
};

void ropeFrames(benchmark::State& state, bool chain)
{
    const int count = static_cast<int>(state.range(0));
    const int points = static_cast<int>(state.range(1));
    RopeScene scene(count, points, chain);
    if (!scene.gl) {
        state.SkipWithError("no headless GL ES 2.0 canvas");
        return;
    }
    for (auto _ : state)
        scene.frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ropes"] = count;
}

void BM_RopeStrips(benchmark::State& state)
{
    ropeFrames(state, false);
}

void BM_RopeChains(benchmark::State& state)
{
    ropeFrames(state, true);
}

BENCHMARK(BM_RopeStrips)->ArgNames({"ropes", "points"})->ArgsProduct({{10, 100}, {8, 32}})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RopeChains)->ArgNames({"ropes", "points"})->ArgsProduct({{10, 100}, {8, 32}})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU part of one rope: its curve samples and the strip's vertices and colours.
void BM_RopeStripVertices(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    Bungee* rope = sagging(0, points);
    std::vector<Vector> positions;
    for (int i = 0; i < rope->parts->count(); ++i)
        positions.push_back(rope->parts->objectAtIndex(i)->pos);
    std::vector<Vector> vertices;
    std::vector<RGBAColor> colours;
    for (auto _ : state) {
        const int segments = bungeedraw::buildBungeeStrip(rope, positions.data(), points, 3, vertices, colours);
        benchmark::DoNotOptimize(segments);
        benchmark::DoNotOptimize(vertices.data());
    }
    rope->release();
}

// The same for a chain: link samples and the corners of both images' links.
void BM_ChainLinkVertices(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    elementtest::ResourceScope links;
    links.resources->put(115, elementtest::makeTexture(8, 20, {{{0, 0, 8, 20}, {0, 0}}}));
    links.resources->put(116, elementtest::makeTexture(8, 20, {{{0, 0, 8, 20}, {0, 0}}}));
    Bungee* rope = sagging(0, points);
    rope->setUnBreakable();
    std::vector<Vector> positions;
    for (int i = 0; i < rope->parts->count(); ++i)
        positions.push_back(rope->parts->objectAtIndex(i)->pos);
    std::vector<Vector> samples;
    bungeedraw::ChainLinks first, second;
    for (auto _ : state) {
        bungeedraw::chainSamples(positions.data(), points, 2, samples);
        bungeedraw::buildChainLinks(rope->chainLink1, samples, false, first);
        bungeedraw::buildChainLinks(rope->chainLink2, samples, true, second);
        benchmark::DoNotOptimize(first.corners.data());
        benchmark::DoNotOptimize(second.corners.data());
    }
    rope->release();
}

BENCHMARK(BM_RopeStripVertices)->ArgName("points")->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChainLinkVertices)->ArgName("points")->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
