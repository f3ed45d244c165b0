/*
 * Carries out a weight's sock exit, keeps its picture on its mass point and releases that point at
 * the end.
 */
#include "game/Weight.h"

#include "game/gadgets/SockExit.h"
#include "game/physics/ConstraintedPoint.h"

void Weight::teleport(void*, YObject* element)
{
    Weight* w = dynamic_cast<Weight*>(element);
    if (!w || !w->teleportTarget)
        return;
    placeOutOfSock(w->point, w->teleportTarget, w->teleportSpeed);
    // Comes after the point has left the sock, since the rocket's exit is given that point.
    if (w->rocket)
        carryRocketOutOfSock(w->rocket, w->point, w->teleportTarget);
    w->leftSock();
    w->teleportTarget = nullptr;
}

void Weight::dealloc()
{
    releaseAndClear(point);
    GameObject::dealloc();
}

void Weight::draw()
{
    setPos(point->pos);
    GameObject::draw();
}

float Weight::carriedRotation(bool) const
{
    return rotation;
}
