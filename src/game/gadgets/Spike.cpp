/*
 * Places a spike bar and keeps its collision quad in step with its position and rotation. Each
 * update runs the timelines, then the mover, then rebuilds the quad if either can have moved the
 * bar, and last runs down the contact window. The bounds outline is handed on to the shared
 * outline functions.
 */
#include "game/gadgets/Spike.h"

#include <cmath>

#include "math/MoveVariable.h"
#include "game/gadgets/BoundsOutline.h"
#include "game/gadgets/GadgetMotion.h"
#include "game/ResourceIds.h"
#include "graphics/element/QuadPlacement.h"

namespace {
constexpr float HALF_THICKNESS = 5.0f;
constexpr float BOUNCE_WINDOW = 0.5f;
} // namespace

void runBounceWindow(float* window, int32_t* count, float delta)
{
    // Only a move that ends at 0 reports the arrival, so an idle window stays idle.
    if (moveVariableToTarget(window, 0, 1, delta)) {
        *count = 0;
        *window = BOUNCE_WINDOW;
    }
}

Spike* Spike::createWithPosXYWidthAngle(float px, float py, int size, double angle)
{
    // Outside 1 to 4 the art id would land on the bomb's or the bouncers' art.
    if (size < 1 || size > 4)
        return nullptr;
    Spike* s = alloc();
    s->initWithTexture(textureForResource(SET_IMG_OBJ_SPIKES_01 - 1 + size));
    s->rotation = static_cast<float>(angle);
    s->x = px;
    s->y = py;
    // Needs position, rotation and the texture's width, so it follows all three.
    s->updateRotation();
    s->autorelease();
    return s;
}

void Spike::update(float delta, float animDelta, bool moverRuns)
{
    BaseElement::update(animDelta);
    placeTopLeftOnce();
    if (mover && moverRuns)
        followMover(delta);
    // A bar with neither keeps its last quad, so code that moves one must call updateRotation
    // itself.
    if (mover || turning)
        updateRotation();
    runBounceWindow(&bounceWindow, &bounceCount, delta);
}

void Spike::timelineFinished(Timeline*)
{
    turning = false;
}

void Spike::updateRotation()
{
    angleRadians = static_cast<double>(rotation) * M_PI / 180.0;
    // Unrotated at (100, 50) with width 60, the corners are (70, 45), (130, 45), (70, 55), (130,
    // 55): points 0-1 and 2-3 are the long edges.
    const float half = width / 2;
    const Vector quad[4] = {
        {x - half, y - HALF_THICKNESS},
        {x + half, y - HALF_THICKNESS},
        {x - half, y + HALF_THICKNESS},
        {x + half, y + HALF_THICKNESS},
    };
    turnPoints(quad, collisionQuad, 4, angleRadians, x, y);
}

BaseElement* Spike::createBoundsAnim(int count)
{
    return createBoundsOutline(this, count, 0);
}

void Spike::playBoundsAnim(int count)
{
    playBoundsOutline(this, count, 0);
}

void Spike::stopBoundsAnim()
{
    stopBoundsOutline(this);
}
