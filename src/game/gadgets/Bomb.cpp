/*
 * Builds a bomb whose picture and mass point start at the same coordinates, then steps it each
 * frame: the point first, then the object's own update, which runs by delta even while time stands
 * still for the point.
 */
#include "game/gadgets/Bomb.h"

#include "game/physics/ConstraintedPoint.h"
#include "graphics/element/QuadPlacement.h"

Bomb* Bomb::createWithParams(int res, int quad, float px, float py)
{
    Bomb* b = alloc();
    b->initWithTexture(textureForResource(res));
    b->setDrawQuad(quad);
    b->anchor = CENTER;
    b->point = ConstraintedPoint::alloc()->init();
    b->point->pos = Vector{px, py};
    b->x = px;
    b->y = py;
    b->inBubble = false;
    b->exploded = false;
    b->teleportTarget = nullptr;
    b->teleportSpeed = 0;
    b->rocket = nullptr;
    b->ropeAngle = 0;
    b->followsRope = false;
    b->autorelease();
    return b;
}

void Bomb::update(float delta, float stepDelta, bool timeRuns)
{
    if (timeRuns)
        point->update(stepDelta);
    GameObject::update(delta, -1);
}
