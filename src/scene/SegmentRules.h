#pragma once
// Rules of the gadgets that are a line segment: what crosses them and how a point is thrown back
// off them. Internal to src/scene.
#include "math/ValueTypes.h"

class ConstraintedPoint;

namespace segmentrules {

// Either of the two segments q0-q1, q2-q3 crosses the square of side 2 × half about p.
bool segmentsMeetSquare(const Vector* q, Vector p, float half);

// Throws the point back off the line through c at angle theta (radians), toward the side it came
// from, and keeps only its motion along the line. Returns that side: -1 from the line's local top,
// +1 from below.
int bounceOffSegment(Vector c, double theta, ConstraintedPoint* p, float step);

} // namespace segmentrules
