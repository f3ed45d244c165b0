#pragma once
// In-memory atlas textures for drawing tests: every quad a solid colour of its own, so that a
// pixel read back from the canvas tells which quad of which atlas was drawn there. Quads are laid
// out in rows of 16, each w × h logical units at scale 1, offset (0, 0) in a pre-cut frame of
// their own size. Header only.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/texture/Texture2D.h"
#include "support/HeadlessGL.h"

namespace testsupport {

// The colour of quad `quad` of the atlas of resource `resourceId`: opaque, distinct for every
// quad of one atlas (up to 512), and mostly distinct between atlases.
inline Pixel quadColour(int resourceId, int quad)
{
    const int step = 30;
    return Pixel{20 + (quad % 8) * step, 20 + ((quad / 8) % 8) * step,
                 20 + ((resourceId * 5 + quad / 64) % 8) * step, 255};
}

struct AtlasDef {
    int resourceId;
    int quadCount;
    float quadWidth = 40;
    float quadHeight = 40;
};

// Not uploaded until its first draw; autoreleased.
inline Texture2D* makeAtlas(const AtlasDef& def)
{
    const int columns = def.quadCount < 16 ? def.quadCount : 16;
    const int rows = (def.quadCount + columns - 1) / columns;
    const int qw = static_cast<int>(def.quadWidth);
    const int qh = static_cast<int>(def.quadHeight);
    const int w = columns * qw;
    const int h = rows * qh;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0);
    for (int q = 0; q < def.quadCount; q++) {
        const Pixel c = quadColour(def.resourceId, q);
        const int left = (q % columns) * qw;
        const int top = (q / columns) * qh;
        for (int y = top; y < top + qh; y++) {
            for (int x = left; x < left + qw; x++) {
                uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = static_cast<uint8_t>(c.r);
                p[1] = static_cast<uint8_t>(c.g);
                p[2] = static_cast<uint8_t>(c.b);
                p[3] = 255;
            }
        }
    }
    Texture2D* t = Texture2D::alloc();
    t->initWithData(pixels.data(), Texture2DPixelFormat(0), static_cast<unsigned>(w), static_cast<unsigned>(h), false);
    t->autorelease();
    t->resourceId = def.resourceId;
    t->setQuadsCapacity(def.quadCount);
    for (int q = 0; q < def.quadCount; q++) {
        Rectangle r{static_cast<float>((q % columns) * qw), static_cast<float>((q / columns) * qh), def.quadWidth,
                    def.quadHeight};
        t->setQuadAt(&r, q);
        t->quadOffsets[q] = Vector{0, 0};
    }
    t->preCutSize = Vector{def.quadWidth, def.quadHeight};
    return t;
}

// The colour of the right half of a two-tone quad: the opposite of its left half.
inline Pixel quadRightColour(int resourceId, int quad)
{
    const Pixel c = quadColour(resourceId, quad);
    return Pixel{255 - c.r, 255 - c.g, 255 - c.b, 255};
}

// One quad of an atlas laid out by hand: its size and where it sits in the uncut picture. A
// two-tone quad shows quadRightColour on its right half, so that a shift of its pattern shows. A
// quad of alpha below 1 is stored premultiplied, as the game's textures are: its colour times
// its alpha, rounded to bytes.
struct QuadArt {
    float w, h;
    Vector offset{0, 0};
    bool twoTone = false;
    float alpha = 1;
};

// The bytes of a quad's texels: the colour premultiplied by the alpha.
inline Pixel storedTexel(Pixel c, float alpha)
{
    auto byte = [](float v) { return static_cast<int>(std::lround(v)); };
    return Pixel{byte(c.r * alpha), byte(c.g * alpha), byte(c.b * alpha), byte(255 * alpha)};
}

// The quads side by side, 2 transparent pixels apart, in the colours of resource `resourceId`
// (or of `colourOf`, by quad index), with the given pre-cut frame; sampled nearest, so that a
// quad's border never picks up its neighbour. For elements whose geometry follows the sizes and
// offsets of their art. Not uploaded until its first draw; autoreleased.
inline Texture2D* makeSizedAtlas(int resourceId, const std::vector<QuadArt>& quads, Vector preCut = {0, 0},
                                 const std::function<Pixel(int)>& colourOf = nullptr)
{
    constexpr int gutter = 2;
    int w = 0, h = 1;
    for (const QuadArt& q : quads) {
        w += static_cast<int>(q.w) + gutter;
        h = std::max(h, static_cast<int>(q.h));
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0);
    int left = 0;
    for (size_t i = 0; i < quads.size(); i++) {
        const int half = left + static_cast<int>(quads[i].w) / 2;
        const int q = static_cast<int>(i);
        const Pixel own = colourOf ? colourOf(q) : quadColour(resourceId, q);
        const Pixel leftColour = storedTexel(own, quads[i].alpha);
        const Pixel rightColour = storedTexel(Pixel{255 - own.r, 255 - own.g, 255 - own.b, 255}, quads[i].alpha);
        for (int y = 0; y < static_cast<int>(quads[i].h); y++) {
            for (int x = left; x < left + static_cast<int>(quads[i].w); x++) {
                const Pixel& c = quads[i].twoTone && x >= half ? rightColour : leftColour;
                uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = static_cast<uint8_t>(c.r);
                p[1] = static_cast<uint8_t>(c.g);
                p[2] = static_cast<uint8_t>(c.b);
                p[3] = static_cast<uint8_t>(c.a);
            }
        }
        left += static_cast<int>(quads[i].w) + gutter;
    }
    Texture2D* t = Texture2D::alloc();
    t->initWithData(pixels.data(), Texture2DPixelFormat(0), static_cast<unsigned>(w), static_cast<unsigned>(h), false);
    t->autorelease();
    t->resourceId = resourceId;
    t->setQuadsCapacity(static_cast<int>(quads.size()));
    left = 0;
    for (size_t i = 0; i < quads.size(); i++) {
        Rectangle r{static_cast<float>(left), 0, quads[i].w, quads[i].h};
        t->setQuadAt(&r, static_cast<int>(i));
        t->quadOffsets[i] = quads[i].offset;
        left += static_cast<int>(quads[i].w) + gutter;
    }
    t->preCutSize = preCut;
    t->texParams[0] = t->texParams[1] = GL_NEAREST;
    return t;
}

} // namespace testsupport
