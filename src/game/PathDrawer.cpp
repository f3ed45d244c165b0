/*
 * Lays dots along path segments and makes them pulse in size and brightness, all drawn in one
 * call. fillPathDrawer spaces the dots and addPollenAt appends each at index dotCount, the same
 * slot in dots, in the drawer's two quad arrays and, times four, in dotColors. update rewrites the
 * vertices and colours of these slots, and draw hands the arrays over as they stand. initWith has
 * to run first, as it creates the drawer the others use.
 */
#include "game/PathDrawer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "math/MoveVariable.h"
#include "graphics/Drawing.h"
#include "graphics/element/Image.h"
#include "graphics/element/ImageMultiDrawer.h"
#include "graphics/particles/ParticleRandom.h"
#include "graphics/texture/Texture2D.h"

namespace {

const int SET_IMG_OBJ_POLLEN = 45;
constexpr int kInitialCapacity = 200;
constexpr float kDotSpacing = 26.0f;
constexpr float kJitter = 4.0f;
const float kBaseScales[5] = {0.3f, 0.3f, 0.5f, 0.5f, 0.6f};

// Uniform in [0, 1), from the decoration stream: the dots are no part of the game's logic.
float unitRandom()
{
    // The upper 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and
    // rounding cannot reach 1.
    return static_cast<float>(ParticleRandom::decoration().next() >> 8) * (1.0f / 16777216.0f);
}

bool coinFlip()
{
    return (ParticleRandom::decoration().next() & 1u) != 0;
}

// A picture size as a whole number of pixels; art is outside input.
int wholePixels(float v)
{
    // The cap keeps the cast to int in range; NaN, infinity and sizes of 0 or less give 0.
    return std::isfinite(v) && v > 0.0f ? static_cast<int>(std::min(v, 65536.0f)) : 0;
}

} // namespace

PathDrawer* PathDrawer::initWith()
{
    BaseElement::init();
    Image* dot = Image::createWithResID(SET_IMG_OBJ_POLLEN);
    dotSize = Vector{dot->width, dot->height};
    dotCapacity = kInitialCapacity;
    drawer = ImageMultiDrawer::alloc()->initWithTextureandCapacity(dot->texture, kInitialCapacity);
    dots.assign(kInitialCapacity, Dot{});
    dotColors.assign(static_cast<size_t>(kInitialCapacity) * 4, RGBAColor{});
    return this;
}

void PathDrawer::dealloc()
{
    // Swapping with an empty vector gives the storage back, where clear() would keep the capacity.
    std::vector<Dot>().swap(dots);
    std::vector<RGBAColor>().swap(dotColors);
    releaseAndClear(drawer);
    BaseElement::dealloc();
}

void PathDrawer::fillPathDrawer(int from, int, Vector a, Vector b)
{
    const Vector d = {b.x - a.x, b.y - a.y};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (std::isnan(length))
        return;
    // A segment of no length has no direction: its one dot sits on a.
    const Vector step = length > 0.0f ? Vector{d.x / length, d.y / length} : Vector{0, 0};
    // Counted in double so that a huge or infinite segment stops at the drawer's limit.
    const double room = static_cast<double>(kMaxDots - dotCount);
    // A length of 100 gives n = 3, so dots at 0, 26, 52 and 78. With room for 2 more dots n is at
    // most 1; with no room it is -1 and the loop does not run.
    const int n = static_cast<int>(std::min(std::floor(static_cast<double>(length) / kDotSpacing), room - 1.0));
    for (int k = 0; k <= n; ++k) {
        const float along = kDotSpacing * static_cast<float>(k);
        Vector centre = {a.x + step.x * along, a.y + step.y * along};
        centre.x += unitRandom() * kJitter;
        centre.y += unitRandom() * kJitter;
        addPollenAt(centre, from);
    }
}

// Has to run before the quad is written. Index 200 with 200 slots grows both arrays to 400,
// keeping the quads already laid.
void PathDrawer::reserveDrawerSlot(int index)
{
    if (index < drawer->capacity)
        return;
    // The drawer itself clears every slot when it grows: grow its storage here instead.
    const int capacity = std::max(index + 1, drawer->capacity * 2);
    drawer->textureQuads.resize(static_cast<size_t>(capacity), Quad2D{});
    drawer->vertexQuads.resize(static_cast<size_t>(capacity), Quad2D{});
    drawer->capacity = capacity;
}

void PathDrawer::addPollenAt(Vector p, int segment)
{
    if (dotCount >= kMaxDots || dotCount < 0)
        return;
    const float base = kBaseScales[ParticleRandom::decoration().uniform(5)];
    const float stretched = coinFlip() ? base * 1.1f : base;
    float sx = base, sy = stretched;
    // Decides which axis gets the stretch.
    if (!coinFlip())
        std::swap(sx, sy);
    const int w = static_cast<int>(static_cast<float>(wholePixels(dotSize.x)) * sx);
    const int h = static_cast<int>(static_cast<float>(wholePixels(dotSize.y)) * sy);
    // A base of 0.5 stretched to 0.55 gives a lift of 0.45, so the pulse runs between (0.5, 0.55)
    // and (0.95, 1.0). A phase of 0.5 starts it at (0.475, 0.5) with brightness 0.65.
    const float lift = 1.0f - std::max(sx, sy);
    const float phase = unitRandom();

    const float left = p.x - static_cast<float>(w / 2);
    const float top = p.y - static_cast<float>(h / 2);
    const float right = left + static_cast<float>(w);
    const float bottom = top + static_cast<float>(h);
    // This quad, at the small end of the pulse, and the white below last until the first update
    // replaces them.
    Quad2D corners = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    Texture2D* texture = drawer->texture;
    Quad2D texels = texture && texture->quadsCount > 0 ? texture->quadTexCoords[0] : Quad2D{};
    reserveDrawerSlot(dotCount);
    drawer->setTextureQuadatVertexQuadatIndex(&texels, &corners, dotCount);

    // Past the initial 200 the arrays grow by one dot at a time: index 200 needs 201 dots and 804
    // colours.
    if (dotCount >= dotCapacity) {
        dotCapacity = dotCount;
        dots.resize(static_cast<size_t>(dotCount) + 1);
        dotColors.resize((static_cast<size_t>(dotCount) + 1) * 4);
    }
    std::fill_n(dotColors.begin() + static_cast<std::ptrdiff_t>(dotCount) * 4, 4, RGBAColor{1, 1, 1, 1});

    // Taken after the resize, which may move the storage.
    Dot& dot = dots[static_cast<size_t>(dotCount)];
    dot.segment = segment;
    dot.pos = p;
    // The larger axis reaches the whole image at the big end of the pulse.
    dot.scaleOther = Vector{sx + lift, sy + lift};
    dot.scaleTarget = Vector{sx, sy};
    dot.scale = Vector{phase * dot.scaleOther.x, phase * dot.scaleOther.y};
    dot.alpha = 0.3f + 0.7f * phase;
    dot.alphaOther = 1.0f;
    dot.alphaTarget = 0.3f;
    dotCount++;
}

void PathDrawer::update(float delta)
{
    BaseElement::update(delta);
    drawer->update(delta);
    for (int i = 0; i < dotCount; ++i) {
        Dot& dot = dots[static_cast<size_t>(i)];
        // Each axis and the brightness turn round on the update that arrives.
        if (moveVariableToTarget(&dot.scale.x, dot.scaleTarget.x, 1.0f, delta))
            std::swap(dot.scaleTarget.x, dot.scaleOther.x);
        if (moveVariableToTarget(&dot.scale.y, dot.scaleTarget.y, 1.0f, delta))
            std::swap(dot.scaleTarget.y, dot.scaleOther.y);
        const float w = dotSize.x * dot.scale.x;
        const float h = dotSize.y * dot.scale.y;
        const float left = dot.pos.x - w / 2;
        const float top = dot.pos.y - h / 2;
        // Built around pos each time, so the dot swells about its centre. The corner order has to
        // match addPollenAt, as the texture corners are not rewritten here.
        drawer->vertexQuads[static_cast<size_t>(i)] =
            Quad2D{{left, top}, {left + w, top}, {left, top + h}, {left + w, top + h}};
        if (moveVariableToTarget(&dot.alpha, dot.alphaTarget, 1.0f, delta))
            std::swap(dot.alphaTarget, dot.alphaOther);
        // White premultiplied by the brightness.
        std::fill_n(dotColors.begin() + static_cast<std::ptrdiff_t>(i) * 4, 4,
                    RGBAColor{dot.alpha, dot.alpha, dot.alpha, dot.alpha});
    }
}

void PathDrawer::draw()
{
    preDraw();
    Texture2D* texture = drawer->texture;
    // A dot image that is not loaded, or has no quad, draws nothing.
    if (dotCount > 0 && texture && texture->quadsCount > 0) {
        // The casts below read the quads as a flat run of corners, four per dot, which padding
        // inside Quad2D would break.
        static_assert(sizeof(Quad2D) == 4 * sizeof(Vector), "a quad is its four corners");
        if (texture->glName == NO_TEXTURE_NAME)
            texture->generateGLTexture();
        // Six indices per dot make two triangles from its four corners, and dotColors holds one
        // colour for each corner.
        drawColoredTexturedIndexedTriangles(reinterpret_cast<const Vector*>(drawer->vertexQuads.data()),
                                            dotColors.data(),
                                            reinterpret_cast<const Vector*>(drawer->textureQuads.data()),
                                            quadTriangleIndices(dotCount), 6 * dotCount, texture->glName);
    }
    postDraw();
}
