#pragma once
// Rules of the gadgets that are a line segment: what crosses them and how a point is thrown back
// off them. Internal to src/scene.
#include "framework/XMLNode.h"
#include "math/ValueTypes.h"
#include "scene/SceneKit.h"

class ConstraintedPoint;

namespace segmentrules {

// A segment of the map: at its int position, of its "size" and "angle", its mover
// read. Null for a size it has no art for.
template <class T> T* segmentFromMap(XMLNode* object)
{
    const Vector at = scenekit::intPosition(object);
    T* e = T::createWithPosXYWidthAngle(at.x, at.y, object->intAttr(ascii("size")),
                                        object->floatAttr(ascii("angle")));
    if (e)
        e->parseMover(object);
    return e;
}

// Either of the two segments q0-q1, q2-q3 crosses the square of side 2 × half about p.
bool segmentsMeetSquare(const Vector* q, Vector p, float half);

// How hard a point is thrown back off a line or a wall: in step with its last move, never less
// than a floor.
float bounceStrength(const ConstraintedPoint* p);

// Throws the point back off the line through c at angle theta (radians), toward the side it came
// from, and keeps only its motion along the line. Returns that side: -1 from the line's local top,
// +1 from below.
int bounceOffSegment(Vector c, double theta, ConstraintedPoint* p, float step);

} // namespace segmentrules
