#pragma once
// The part of a picture that can show: triangles about its centre that hold every point where
// linear filtering reads a texel with any byte set. A large picture drawn turning (a light
// that spins) is mostly see-through corners and gaps; drawn as its fan it costs the rasteriser
// only what shows. Neighbouring triangles share their edges point for point, so no pixel along
// a seam is drawn twice or left out, however the fan is turned.
#include <vector>

#include "math/ValueTypes.h"

// The cover of the texel rectangle [x0, x1) × [y0, y1) of RGBA 8888 `pixels` (rows of `width`
// texels, `height` rows): triangles, three points each, in the rectangle's unit square (0 at x0
// and y0, 1 at x1 and y1). The picture is cut into slices about the rectangle's centre, meeting
// where it shows least (in a sunburst, between the rays), and each slice is covered by one convex
// polygon. Empty for another format, or when the cover would cost more than `worthBelow` of
// drawing the rectangle whole.
std::vector<Vector> fanCover(const unsigned char* pixels, int width, int height, int format, float x0, float y0,
                             float x1, float y1, float worthBelow);
