#pragma once
// Drawing a rope. Its points are the control points of one Bézier curve, sampled and drawn as an
// antialiased strip of alternating brown bands (an ordinary rope) or as chain links of two
// alternating images (an unbreakable one). Bungee::draw, the chain and the stretch level are
// defined in BungeeDrawing.cpp; these are the free functions behind them, open to tests and
// benchmarks so that the geometry can be looked at without a GL context.
#include <vector>

#include "math/ValueTypes.h"
#include "graphics/Drawing.h"
#include "game/physics/Bungee.h"

namespace bungeedraw {

// A piece never has more links than 16-bit indices reach (4 corners a link).
constexpr int kMaxLinks = kMaxIndexedQuads;

// A strip's segments drawn in one call at most: 8 vertices a segment, within 16-bit indices.
constexpr int kMaxStripSegments = 65536 / 8;

// Rope colours on a 0–255 scale.
constexpr RGBAColor kDarkRopeBrown = {66 / 255.0f, 40 / 255.0f, 24 / 255.0f, 1};
constexpr RGBAColor kRopeBrown = {99 / 255.0f, 65 / 255.0f, 41 / 255.0f, 1};
constexpr RGBAColor kLightRopeBrown = {153 / 255.0f, 94 / 255.0f, 53 / 255.0f, 1};
// Link tints, as fractions.
constexpr RGBAColor kLinkTints[3] = {{0.78f, 0.71f, 0.795f, 1}, {0.85f, 0.83f, 0.9f, 1}, {0.88f, 0.85f, 0.91f, 1}};

// The drawing alpha of both looks: 1, but for a cut that has taken effect cutTime / 1.95, so a
// cut rope fades out while its cut runs down.
float fadeAlpha(const Bungee* b);

// Sets b's stretchLevel from the first segment of a piece and returns that segment's length; a
// piece of one point (or none) leaves the level as it was and gives 0.
float setStretchLevelForPiece(Bungee* b, const Vector* points, int count);

// The vertices and colours of one piece drawn as a strip: 8 of each per curve segment, laid out
// as a triangle strip. Sets the stretch level. Returns the number of segments (0: nothing to draw).
int buildBungeeStrip(Bungee* b, const Vector* points, int count, int segmentsPerPoint,
                     std::vector<Vector>& vertices, std::vector<RGBAColor>& colours);

// Where the links of one chain piece go: 4 corners and 4 texture coordinates per link, in the
// order top-left, top-right, bottom-left, bottom-right.
struct ChainLinks {
    std::vector<Vector> corners;
    std::vector<Vector> texels;
    int count = 0;
};

// The n link positions of a chain piece: the curve at t = k / n for k = 0 … n − 1.
int chainSamples(const Vector* points, int count, int segmentsPerPoint, std::vector<Vector>& samples);
// Links of `link` (w × h, quad 0 of its texture) on the samples, or between them when `between`;
// none when the image has no texture or no quad.
void buildChainLinks(const Image* link, const std::vector<Vector>& samples, bool between, ChainLinks& out);

} // namespace bungeedraw

// One piece of an ordinary rope in one draw call; sets the rope's stretchLevel.
void drawBungee(Bungee* b, const Vector* points, int count, int segmentsPerPoint);

// Writes the 8 vertices and colours of the strip segment (x1, y1)-(x2, y2), size px either side,
// and updates the continuation (cx1, cy1, cx2, cy2) for the next segment; cx1 = -1 marks the
// first segment of a strip. A segment of no length (or not finite) writes nothing, keeps the
// continuation and returns false.
bool calculateAntialiasedLineContinued(float x1, float y1, float x2, float y2, float size, RGBAColor colour,
                                       float* cx1, float* cy1, float* cx2, float* cy2, Vector* vertices,
                                       RGBAColor* colours);
