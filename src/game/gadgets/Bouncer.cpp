/*
 * Builds a pad with its squash animation and keeps its collision quad in line with its position
 * and rotation. The quad is computed once at creation and again on each update of a pad that has a
 * mover; after any other change of place or angle, updateRotation must be called.
 */
#include "game/gadgets/Bouncer.h"

#include <cmath>

#include "game/gadgets/GadgetMotion.h"
#include "game/ResourceIds.h"
#include "game/gadgets/Spike.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"

namespace {
constexpr float HALF_THICKNESS = 10.0f;
// The pad's collision bar is this much shorter than its art.
constexpr float INSET = 40.0f;
constexpr float SQUASH_FRAME = 0.04f;
constexpr int SQUASH_LAST_QUAD = 4;
} // namespace

Bouncer* Bouncer::createWithPosXYWidthAngle(float px, float py, int padWidth, double angle)
{
    if (padWidth != 1 && padWidth != 2)
        return nullptr;
    const int res = padWidth == 1 ? SET_IMG_OBJ_BOUNCER_01 : SET_IMG_OBJ_BOUNCER_02;
    Bouncer* b = alloc();
    b->initWithTexture(textureForResource(res));
    b->rotation = static_cast<float>(angle);
    b->x = px;
    b->y = py;
    b->updateRotation();
    const int squash = b->addAnimationDelayLoopFirstLast(SQUASH_FRAME, LOOP_NONE, (res << 16) | 0,
                                                         (res << 16) | SQUASH_LAST_QUAD);
    // Without this closing step the squash would rest on quad 4, its last picture.
    if (Timeline* t = b->getTimeline(squash))
        t->addKeyFrame(makeSingleAction(b, ACTION_SET_DRAWQUAD, 0, 0, SQUASH_FRAME));
    b->autorelease();
    return b;
}

void Bouncer::update(float delta, float animDelta, bool moverRuns)
{
    BaseElement::update(animDelta);
    placeTopLeftOnce();
    if (mover && moverRuns)
        followMover(delta);
    if (mover)
        updateRotation();
    runBounceWindow(&bounceWindow, &bounceCount, delta);
}

void Bouncer::updateRotation()
{
    angleRadians = static_cast<double>(rotation) * M_PI / 180.0;
    // With a width of 140 the half length is 50, so an unturned pad at (200, 300) spans x 150 to
    // 250 and y 290 to 310. The corners go top left, top right, bottom left, bottom right before
    // turning.
    const float half = (width - INSET) / 2;
    const Vector quad[4] = {
        {x - half, y - HALF_THICKNESS},
        {x + half, y - HALF_THICKNESS},
        {x - half, y + HALF_THICKNESS},
        {x + half, y + HALF_THICKNESS},
    };
    turnPoints(quad, collisionQuad, 4, angleRadians, x, y);
}
