/*
 * Lets a teleported point leave a sock along the sock's axis, with any rocket that carries it.
 * placeOutOfSock sets the point's position and motion, and carryRocketOutOfSock reads that
 * position, so it has to run second.
 */
#include "game/gadgets/SockExit.h"

#include <cmath>

#include "framework/ValueHelpers.h"
#include "game/ResourceIds.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Sock.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/FlashAnimation.h"

namespace {
// How far out of the sock an object appears, px.
constexpr float EXIT_DISTANCE = 8.0f;
// The physics step the exit speed is laid out for.
constexpr float STEP_RATE = 60.0f;
} // namespace

void placeOutOfSock(ConstraintedPoint* point, Sock* sock, float speed)
{
    if (sock->glow)
        sock->glow->playTimeline(FX_PORTAL_GLOW_SCENE1);
    const double a = static_cast<double>(sock->rotation) * M_PI / 180.0;
    const Vector offset = vectRotate(Vector{0, -EXIT_DISTANCE}, a);
    point->pos = Vector{sock->x + offset.x, sock->y + offset.y};
    point->prevPos = point->pos;
    const Vector dir = vectRotate(Vector{0, -1}, a);
    point->v = Vector{dir.x * speed, dir.y * speed};
    // At rotation 0 and speed 300 the velocity is (0, -300) and one step moves 5 px up, so prevPos
    // ends up 5 px below pos.
    point->posDelta = Vector{point->v.x / STEP_RATE, point->v.y / STEP_RATE};
    point->prevPos = Vector{point->pos.x - point->v.x / STEP_RATE, point->pos.y - point->v.y / STEP_RATE};
}

void carryRocketOutOfSock(Rocket* rocket, ConstraintedPoint* point, Sock* sock)
{
    rocket->point->pos = point->pos;
    rocket->setPos(point->pos);
    rocket->rotation = sock->rotation + 90;
    rocket->updateRotation();
    // Taken after the quarter turn is added, so a sock at 0 leaves both angles at 90.
    rocket->startRotation = rocket->rotation;
    rocket->capturedRotation = 0;
}
