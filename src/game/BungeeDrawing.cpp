// The drawing half of Bungee: the whole rope or its two pieces, each as a banded strip or as chain
// links; the stretch level the rules read; the chain images and their cached tints.
//
//   pieces        which points draw() shows, shared with calculateStretchLevel
//   stretch       the level of a piece's first segment
//   strip         samples, bands and the antialiased segments of an ordinary rope
//   chain         link positions, tints and the two indexed draws of an unbreakable rope
#include "game/BungeeDrawing.h"

#include <algorithm>
#include <cmath>

#include "framework/ValueHelpers.h"
#include "graphics/Drawing.h"
#include "graphics/YGLBatch.h"
#include "graphics/element/Image.h"
#include "graphics/particles/ParticleRandom.h"
#include "graphics/texture/Texture2D.h"

namespace {

// Catalogue ids of the two chain-link pictures of an unbreakable rope.
const int SET_IMG_EXP_CHAIN = 115;
const int SET_IMG_EXP_CHAIN_2 = 116;

// What the ropes' drawing fills and drains each frame, kept with its capacity between frames,
// and the strips' index table, which only grows. Main thread only, like all drawing.
struct RopeScratch {
    // A frame's rope pieces gather here until they are drawn.
    std::vector<Vector> vertices;
    std::vector<RGBAColor> colours;
    std::vector<Vector> pieceVertices;
    std::vector<RGBAColor> pieceColours;
    std::vector<Vector> stripSamples;
    std::vector<Vector> chainSamples;
    bungeedraw::ChainLinks links;
    std::vector<uint16_t> stripIndices;
};
RopeScratch ropeScratch;

// ---- pieces

struct Piece {
    int first;
    int count;
    int index; // 0 the whole rope or the head piece, 1 the tail piece
};

// The rope's points in list order (empty slots left out).
void collectPoints(Bungee* b, std::vector<ConstraintedPoint*>& out)
{
    out.clear();
    const int n = b->parts ? b->parts->count() : 0;
    for (int i = 0; i < n; ++i) {
        if (ConstraintedPoint* p = b->parts->objectAtIndex(i))
            out.push_back(p);
    }
}

// The pieces draw() shows, in drawing order. A cut rope splits where the first point past the
// head has lost its constraint to its predecessor and is not pinned; while the cut is pending no
// such point exists and the head piece is the whole rope.
int drawnPieces(const Bungee* b, const std::vector<ConstraintedPoint*>& points, Piece out[2])
{
    const int count = static_cast<int>(points.size());
    if (b->cut == -1) {
        out[0] = Piece{0, count, 0};
        return count > 0 ? 1 : 0;
    }
    int split = count;
    for (int i = 1; i < count; ++i) {
        if (!points[i]->hasConstraintTo(points[i - 1]) && !points[i]->isPinned()) {
            split = i;
            break;
        }
    }
    int n = 0;
    if (split >= 1 && !b->hideHeadPart)
        out[n++] = Piece{0, split, 0};
    if (count - split >= 1 && !b->hideTailPart)
        out[n++] = Piece{split, count - split, 1};
    return n;
}

// ---- chain

RGBAColor newLinkColour(float alpha)
{
    // White or one of the tints, half and half.
    if (ParticleRandom::decoration().next() & 1u)
        return RGBAColor{1, 1, 1, 1};
    return Bungee::getChainMaskColor(alpha);
}

// New tints for the links the cache does not hold yet.
void growTints(ChainColours& cache, int links, float alpha)
{
    const size_t wanted = static_cast<size_t>(std::max(links, 0)) * 4;
    while (cache.colours.size() < wanted) {
        const RGBAColor c = newLinkColour(alpha);
        cache.colours.insert(cache.colours.end(), 4, c);
    }
}

// The tail's tints, once: what the main cache holds from the tail's first point on, new tints
// for the rest. The tail piece after an inner cut has one point more than that part of the main
// cache covers.
void copyTailTints(const ChainColours& from, ChainColours& to, int tailFirst, int pointCount, float alpha)
{
    const size_t size = static_cast<size_t>(std::max(pointCount - 1, 0)) * 8;
    const size_t start = static_cast<size_t>(tailFirst) * 4;
    to.colours.clear();
    if (start < from.colours.size()) {
        const size_t n = std::min(size, from.colours.size() - start);
        to.colours.assign(from.colours.begin() + static_cast<std::ptrdiff_t>(start),
                          from.colours.begin() + static_cast<std::ptrdiff_t>(start + n));
    }
    growTints(to, static_cast<int>(size / 4), alpha);
    to.filled = true;
}

void drawLinks(const Image* link, const bungeedraw::ChainLinks& links, ChainColours& cache, float alpha)
{
    if (links.count < 1)
        return;
    const size_t n = static_cast<size_t>(links.count) * 4;
    for (size_t i = 0; i < n; ++i)
        cache.colours[i].a = alpha;
    Texture2D* texture = link->texture;
    if (texture->glName == NO_TEXTURE_NAME)
        texture->generateGLTexture();
    drawColoredTexturedIndexedTriangles(links.corners.data(), cache.colours.data(), links.texels.data(),
                                        quadTriangleIndices(links.count), 6 * links.count, texture->glName);
}

} // namespace

namespace bungeedraw {

float fadeAlpha(const Bungee* b)
{
    if (b->cut != -1 && !b->cutPending)
        return static_cast<float>(static_cast<double>(b->cutTime) / Bungee::kCutTakesEffect);
    return 1.0f;
}

// ---- stretch

float setStretchLevelForPiece(Bungee* b, const Vector* points, int count)
{
    if (count < 2)
        return 0.0f;
    const float dx = points[1].x - points[0].x;
    const float dy = points[1].y - points[0].y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const double l = length;
    if (l <= 60.3)
        b->stretchLevel = 0;
    else if (l <= 61.0)
        b->stretchLevel = 1;
    else if (l <= 64.0)
        b->stretchLevel = 2;
    else
        b->stretchLevel = 3;
    return length;
}

// ---- strip

int buildBungeeStrip(Bungee* b, const Vector* points, int count, int s, std::vector<Vector>& vertices,
                     std::vector<RGBAColor>& colours)
{
    vertices.clear();
    colours.clear();
    float alpha = fadeAlpha(b);
    if (b->useBatchAlpha)
        alpha *= YGLBatch::getColor().a;
    const float length = setStretchLevelForPiece(b, points, count);
    if (count < 3 || s < 1)
        return 0;

    auto premultiplied = [alpha](RGBAColor c) { return RGBAColor{c.r * alpha, c.g * alpha, c.b * alpha, alpha}; };
    const RGBAColor black = {0, 0, 0, 1};
    const RGBAColor a = premultiplied(b->darkStyle ? black : kDarkRopeBrown);
    const RGBAColor t = premultiplied(kLightRopeBrown);
    RGBAColor x = premultiplied(kRopeBrown);
    RGBAColor y = premultiplied(b->darkStyle ? black : kRopeBrown);
    if (length > 70.0f && !b->disableStretchColour) {
        // A strongly stretched rope starts red at its head and comes back to brown at its tail.
        const float f = length / 60.0f * 2.0f;
        x.r *= f;
        y.r *= f;
    }

    const int n = (count - 1) * s;
    const float steps = n > 1 ? static_cast<float>(n - 1) : 1.0f;
    const RGBAColor dx = {(t.r - x.r) / steps, (t.g - x.g) / steps, (t.b - x.b) / steps, 0};
    const RGBAColor dy = {(a.r - y.r) / steps, (a.g - y.g) / steps, (a.b - y.b) / steps, 0};

    std::vector<Vector>& samples = ropeScratch.stripSamples;
    samples.clear();
    const float step = 1.0f / static_cast<float>(n);
    float at = 0.0f;
    // At most n + 1 samples, whatever the rounding of the running t.
    for (int k = 0; k <= n; ++k) {
        if (static_cast<double>(at) > 0.99)
            at = 1.0f;
        samples.push_back(calcPathBezier(points, count, at));
        if (at == 1.0f)
            break;
        at += step;
    }

    const int sampleCount = static_cast<int>(samples.size());
    vertices.resize(static_cast<size_t>(sampleCount - 1) * 8);
    colours.resize(vertices.size());
    float cx1 = -1, cy1 = -1, cx2 = -1, cy2 = -1;
    const float size = static_cast<float>(b->lineWidth);
    bool useX = false;
    int written = 0;
    for (int g = 0; g + 1 < sampleCount; g += 2) {
        const int segments = std::min(2, sampleCount - 1 - g);
        RGBAColor c = useX ? x : y;
        if (b->cutPending)
            c = RGBAColor{1, 1, 1, 1};
        for (int k = g; k < g + segments; ++k) {
            if (calculateAntialiasedLineContinued(samples[k].x, samples[k].y, samples[k + 1].x, samples[k + 1].y,
                                                  size, c, &cx1, &cy1, &cx2, &cy2, &vertices[written * 8],
                                                  &colours[written * 8]))
                ++written;
        }
        const float m = static_cast<float>(segments);
        x = RGBAColor{x.r + dx.r * m, x.g + dx.g * m, x.b + dx.b * m, x.a};
        y = RGBAColor{y.r + dy.r * m, y.g + dy.g * m, y.b + dy.b * m, y.a};
        useX = !useX;
    }
    vertices.resize(static_cast<size_t>(written) * 8);
    colours.resize(vertices.size());
    return written;
}

// ---- chain

int chainSamples(const Vector* points, int count, int s, std::vector<Vector>& samples)
{
    samples.clear();
    if (count < 2 || s < 1)
        return 0;
    const int n = static_cast<int>(std::min<long long>(static_cast<long long>(count - 1) * s, kMaxLinks));
    const float step = 1.0f / static_cast<float>(n);
    float at = 0.0f;
    for (int k = 0; k < n; ++k) {
        samples.push_back(calcPathBezier(points, count, at));
        at += step;
    }
    return n;
}

void buildChainLinks(const Image* link, const std::vector<Vector>& samples, bool between, ChainLinks& out)
{
    out.corners.clear();
    out.texels.clear();
    out.count = 0;
    const int n = static_cast<int>(samples.size()) - (between ? 1 : 0);
    if (!link || !link->texture || link->texture->quadsCount < 1 || n < 1)
        return;
    const Quad2D texels = link->texture->quadTexCoords[0];
    const double halfW = link->width / 2.0;
    const double halfH = link->height / 2.0;
    out.corners.resize(static_cast<size_t>(n) * 4);
    out.texels.resize(out.corners.size());
    for (int k = 0; k < n; ++k) {
        Vector centre;
        double angle;
        if (between) {
            const Vector p = samples[k], q = samples[k + 1];
            centre = Vector{(p.x + q.x) / 2.0f, (p.y + q.y) / 2.0f};
            angle = std::atan2(p.y - q.y, p.x - q.x) + M_PI / 2.0;
        } else {
            centre = samples[k];
            // Across the curve; the first link stands upright.
            angle = k == 0 ? 0.0
                           : std::atan2(samples[k - 1].y - centre.y, samples[k - 1].x - centre.x) + M_PI / 2.0;
        }
        const float left = static_cast<float>(centre.x - halfW);
        const float right = static_cast<float>(centre.x + halfW);
        const float top = static_cast<float>(centre.y - halfH);
        const float bottom = static_cast<float>(centre.y + halfH);
        Vector* c = &out.corners[static_cast<size_t>(k) * 4];
        c[0] = Vector{left, top};
        c[1] = Vector{right, top};
        c[2] = Vector{left, bottom};
        c[3] = Vector{right, bottom};
        if (angle != 0.0) {
            for (int i = 0; i < 4; ++i)
                c[i] = vectRotateAround(c[i], angle, centre.x, centre.y);
        }
        Vector* t = &out.texels[static_cast<size_t>(k) * 4];
        t[0] = texels.tl;
        t[1] = texels.tr;
        t[2] = texels.bl;
        t[3] = texels.br;
    }
    out.count = n;
}

} // namespace bungeedraw

using namespace bungeedraw;

bool calculateAntialiasedLineContinued(float x1, float y1, float x2, float y2, float size, RGBAColor colour,
                                       float* cx1, float* cy1, float* cx2, float* cy2, Vector* vertices,
                                       RGBAColor* colours)
{
    const Vector d = {x2 - x1, y2 - y1};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // No direction to stand across: the next segment goes on from the edge already laid.
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    const Vector u = {d.x / length, d.y / length};
    // Unit normal; N is `size` of it. The inner edges lie one pixel toward the centre line.
    const Vector e = {-u.y, u.x};
    const Vector nrm = {size * e.x, size * e.y};
    // An opaque strip overlaps the next segment a little to hide seams; a translucent one would
    // show the overlap darker.
    const float k = colour.a == 1.0f ? 1.02f : 1.0f;

    Vector a, b;
    if (*cx1 == -1.0f) {
        a = Vector{x1 + nrm.x, y1 + nrm.y};
        b = Vector{x1 - nrm.x, y1 - nrm.y};
    } else {
        a = Vector{*cx1, *cy1};
        b = Vector{*cx2, *cy2};
    }
    const Vector end = {x1 + k * d.x, y1 + k * d.y};
    const Vector c = {end.x + nrm.x, end.y + nrm.y};
    const Vector dd = {end.x - nrm.x, end.y - nrm.y};
    *cx1 = x2 + nrm.x;
    *cy1 = y2 + nrm.y;
    *cx2 = x2 - nrm.x;
    *cy2 = y2 - nrm.y;

    vertices[0] = a;
    vertices[1] = c;
    vertices[2] = Vector{a.x - e.x, a.y - e.y};
    vertices[3] = Vector{c.x - e.x, c.y - e.y};
    vertices[4] = Vector{b.x + e.x, b.y + e.y};
    vertices[5] = Vector{dd.x + e.x, dd.y + e.y};
    vertices[6] = b;
    vertices[7] = dd;
    const RGBAColor clear = {0, 0, 0, 0};
    const RGBAColor out[8] = {clear, clear, colour, colour, colour, colour, clear, clear};
    std::copy(out, out + 8, colours);
    return true;
}

namespace {

// A strip segment's 8 vertices as the six triangles a triangle strip makes of them, in the
// strip's own vertex order. The two triangles a strip would lay between segments are clear
// throughout and left out: llvmpipe would set up and shade them all the same.
const uint16_t* stripSegmentIndices(int segments)
{
    std::vector<uint16_t>& indices = ropeScratch.stripIndices;
    const size_t wanted = static_cast<size_t>(std::clamp(segments, 0, kMaxStripSegments)) * 18;
    for (size_t k = indices.size() / 18; indices.size() < wanted; ++k) {
        const int base = static_cast<int>(8 * k);
        for (int i = 0; i < 6; ++i) {
            const int second = i % 2 ? base + i + 2 : base + i + 1;
            const int third = i % 2 ? base + i + 1 : base + i + 2;
            indices.push_back(static_cast<uint16_t>(base + i));
            indices.push_back(static_cast<uint16_t>(second));
            indices.push_back(static_cast<uint16_t>(third));
        }
    }
    return indices.data();
}

void addStripPiece(Bungee* b, const Vector* points, int count, int segmentsPerPoint)
{
    RopeScratch& r = ropeScratch;
    const int segments = buildBungeeStrip(b, points, count, segmentsPerPoint, r.pieceVertices, r.pieceColours);
    if (segments < 1)
        return;
    r.vertices.insert(r.vertices.end(), r.pieceVertices.begin(), r.pieceVertices.end());
    r.colours.insert(r.colours.end(), r.pieceColours.begin(), r.pieceColours.end());
}

// One draw call for all that gathered, in runs of as many segments as 16-bit indices reach.
void drawGatheredStrips()
{
    RopeScratch& r = ropeScratch;
    const int segments = static_cast<int>(r.vertices.size() / 8);
    for (int first = 0; first < segments; first += kMaxStripSegments) {
        const int n = std::min(kMaxStripSegments, segments - first);
        const size_t at = static_cast<size_t>(first) * 8;
        drawColoredIndexedTriangles(r.vertices.data() + at, r.colours.data() + at, stripSegmentIndices(n), n * 18);
    }
    r.vertices.clear();
    r.colours.clear();
}

} // namespace

void drawBungee(Bungee* b, const Vector* points, int count, int segmentsPerPoint)
{
    addStripPiece(b, points, count, segmentsPerPoint);
    drawGatheredStrips();
}

void Bungee::draw()
{
    // Kept between frames, so that drawing allocates nothing once the ropes have been seen.
    thread_local std::vector<ConstraintedPoint*> list;
    thread_local std::vector<Vector> positions;
    collectPoints(this, list);
    const int count = static_cast<int>(list.size());
    positions.clear();
    for (int i = 0; i < count; ++i)
        positions.push_back(list[i]->pos);

    Piece pieces[2];
    const int n = drawnPieces(this, list, pieces);
    for (int i = 0; i < n; ++i) {
        const Piece& p = pieces[i];
        const Vector* at = positions.data() + p.first;
        if (!unbreakable) {
            addStripPiece(this, at, p.count, 3);
            continue;
        }
        if (p.index == 1 && !tailChainColours.filled && !tailChainColours2.filled) {
            const float alpha = fadeAlpha(this);
            copyTailTints(chainColours, tailChainColours, p.first, count, alpha);
            copyTailTints(chainColours2, tailChainColours2, p.first, count, alpha);
        }
        drawChain(this, at, p.count, 2, p.index);
    }
    // Both pieces of a cut rope in one call.
    drawGatheredStrips();
}

void Bungee::calculateStretchLevel()
{
    if (unbreakable)
        return;
    // Every step asks this of every rope: the list is kept, so that the step allocates nothing.
    // Per thread, since replays may step levels side by side.
    thread_local std::vector<ConstraintedPoint*> list;
    collectPoints(this, list);
    Piece pieces[2];
    const int n = drawnPieces(this, list, pieces);
    for (int i = 0; i < n; ++i) {
        const Piece& p = pieces[i];
        const int first = std::min(p.count, 2);
        Vector start[2];
        for (int k = 0; k < first; ++k)
            start[k] = list[p.first + k]->pos;
        setStretchLevelForPiece(this, start, first);
    }
}

void Bungee::drawChain(Bungee* b, const Vector* points, int count, int s, int piece)
{
    std::vector<Vector>& samples = ropeScratch.chainSamples;
    ChainLinks& links = ropeScratch.links;
    const int n = chainSamples(points, count, s, samples);
    if (n < 1)
        return;
    const float alpha = fadeAlpha(b);
    // The main caches are made at the first drawing, whichever piece that is.
    if (!b->chainColours.filled) {
        growTints(b->chainColours, n, alpha);
        b->chainColours.filled = true;
    }
    if (!b->chainColours2.filled) {
        growTints(b->chainColours2, n - 1, alpha);
        b->chainColours2.filled = true;
    }
    ChainColours& first = piece == 1 ? b->tailChainColours : b->chainColours;
    ChainColours& second = piece == 1 ? b->tailChainColours2 : b->chainColours2;
    // A piece with more links than its cache holds gets new tints for the rest.
    growTints(first, n, alpha);
    growTints(second, n - 1, alpha);

    buildChainLinks(b->chainLink1, samples, false, links);
    drawLinks(b->chainLink1, links, first, alpha);
    buildChainLinks(b->chainLink2, samples, true, links);
    drawLinks(b->chainLink2, links, second, alpha);
}

RGBAColor Bungee::getChainMaskColor(float alpha)
{
    RGBAColor c = kLinkTints[ParticleRandom::decoration().uniform(3)];
    c.a = alpha;
    return c;
}

void Bungee::setUnBreakable()
{
    if (unbreakable)
        return;
    retainInto(chainLink1, Image::createWithQuad(SET_IMG_EXP_CHAIN << 16));
    retainInto(chainLink2, Image::createWithQuad(SET_IMG_EXP_CHAIN_2 << 16));
    unbreakable = true;
}

void Bungee::releaseDrawing()
{
    releaseAndClear(chainLink1);
    releaseAndClear(chainLink2);
    for (ChainColours* cache : {&chainColours, &chainColours2, &tailChainColours, &tailChainColours2}) {
        std::vector<RGBAColor>().swap(cache->colours);
        cache->filled = false;
    }
}
