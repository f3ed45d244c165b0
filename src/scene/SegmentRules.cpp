/*
 * Tests a segment pair against a square and throws points back off a line. The throw works in the
 * line's own frame, where across is simply y, then turns the result back to the map.
 */
#include "scene/SegmentRules.h"

#include <cmath>

#include "framework/ValueHelpers.h"
#include "game/physics/ConstraintedPoint.h"
#include "math/Geometry.h"

namespace segmentrules {

bool segmentsMeetSquare(const Vector* q, Vector p, float half)
{
    const float side = 2 * half;
    return lineInRect(q[0].x, q[0].y, q[1].x, q[1].y, p.x - half, p.y - half, side, side) ||
           lineInRect(q[2].x, q[2].y, q[3].x, q[3].y, p.x - half, p.y - half, side, side);
}

float bounceStrength(const ConstraintedPoint* p)
{
    constexpr float BOUNCE_FACTOR = 40.0f;
    constexpr float MIN_BOUNCE = 600.0f;
    const float dx = p->prevPos.x - p->pos.x, dy = p->prevPos.y - p->pos.y;
    // A last move of 20 gives 800; one of 10 gives 400 and is raised to 600.
    const float m = BOUNCE_FACTOR * std::sqrt(dx * dx + dy * dy);
    return m > MIN_BOUNCE ? m : MIN_BOUNCE;
}

int bounceOffSegment(Vector c, double theta, ConstraintedPoint* p, float step)
{
    const float m = bounceStrength(p);
    // The side comes from the previous position, since the current one may already be across the
    // line.
    const Vector q = vectRotateAround(p->prevPos, -theta, c.x, c.y);
    const int side = q.y < c.y ? -1 : 1;
    const Vector normal = vectForAngle(static_cast<float>(theta)); // (cos, sin)
    const Vector impulse{static_cast<float>(side) * m * -normal.y, static_cast<float>(side) * m * normal.x};

    Vector pos = vectRotateAround(p->pos, -theta, c.x, c.y);
    Vector prev = vectRotateAround(p->prevPos, -theta, c.x, c.y);
    // Equal y in the line's frame removes the motion across it, so the impulse alone decides the
    // rebound.
    prev.y = pos.y;
    p->pos = vectRotateAround(pos, theta, c.x, c.y);
    p->prevPos = vectRotateAround(prev, theta, c.x, c.y);
    p->applyImpulseDelta(impulse, step);
    return side;
}

} // namespace segmentrules
