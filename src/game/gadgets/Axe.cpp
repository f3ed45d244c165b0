#include "game/gadgets/Axe.h"

#include <algorithm>
#include <cmath>

#include "game/gadgets/BoundsOutline.h"
#include "game/ResourceIds.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/particles/ParticleRandom.h"

namespace {

// A step turns the blade by the point's speed over this, px/s per degree, at most MAX_SPIN.
constexpr float SPIN_DIVISOR = 20.0f;
constexpr float MAX_SPIN = 40.0f;
// The blade starts at a random angle of 0 to 90 degrees, in thousandths.
constexpr uint32_t START_SPIN_STEPS = 90000;
constexpr float OUTLINE_GROW = 20.0f;

Image* centredPiece(int quad)
{
    Image* piece = Image::createWithQuad((SET_IMG_OBJ_AXE << 16) | quad);
    piece->setAnchors(CENTER);
    return piece;
}

} // namespace

Axe* Axe::createWithParams(int res, int quad, float px, float py)
{
    Axe* a = alloc();
    a->initWithTexture(textureForResource(res));
    a->setDrawQuad(quad);
    a->anchor = CENTER;
    a->point = ConstraintedPoint::alloc()->init();
    a->point->pos = Vector{px, py};
    a->x = px;
    a->y = py;
    a->inBubble = false;
    a->rotateDelta = 0;
    a->teleportTarget = nullptr;
    a->rocket = nullptr;
    a->ropeAngle = 0;
    // Its own quad is never seen: the three pieces make its look.
    a->passColorToChildren = false;
    a->color = RGBAColor{1, 1, 1, 0};

    Image* handle = centredPiece(0);
    handle->x = 10;
    handle->y = 10;
    a->addChild(handle);
    a->spinner = centredPiece(1);
    // Decoration only: the rules never read the blade's angle.
    a->spinner->rotation = static_cast<float>(ParticleRandom::decoration().uniform(START_SPIN_STEPS + 1)) / 1000.0f;
    a->addChild(a->spinner);
    a->addChild(centredPiece(2));
    a->autorelease();
    return a;
}

void Axe::update(float delta, float stepDelta, bool timeRuns)
{
    if (timeRuns) {
        point->update(stepDelta);
        const float speed = std::sqrt(point->v.x * point->v.x + point->v.y * point->v.y);
        spinner->rotation -= std::min(speed / SPIN_DIVISOR, MAX_SPIN);
    }
    GameObject::update(delta, -1);
}

BaseElement* Axe::createBoundsAnim(int count)
{
    return createBoundsOutline(this, count, OUTLINE_GROW);
}

void Axe::playBoundsAnim(int count)
{
    playBoundsOutline(this, count, OUTLINE_GROW);
}

void Axe::stopBoundsAnim()
{
    stopBoundsOutline(this);
}
