#include "game/gadgets/Pump.h"

#include <cmath>

#include "framework/ValueHelpers.h"
#include "framework/XMLNode.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/QuadPlacement.h"
#include "game/Mover.h"

namespace {
YString* const ANGLE_ATTR = makePermanentString("angle");
} // namespace

Pump* Pump::createWithResID(int res)
{
    Pump* p = alloc();
    p->initWithTexture(textureForResource(res));
    p->autorelease();
    return p;
}

void Pump::parseMover(XMLNode* node)
{
    GameObject::parseMover(node);
    // The mover takes no angle until its first update, so setting both afterwards is the same as
    // building it with them.
    rotation = node->floatAttr(ANGLE_ATTR) + 90.0f;
    if (mover)
        mover->angle = static_cast<double>(rotation);
}

void Pump::update(float delta, float animDelta)
{
    GameObject::update(delta, animDelta);
    if (mover)
        updateRotation();
}

void Pump::updateRotation()
{
    angleRadians = static_cast<double>(rotation) * M_PI / 180.0;
    const float half = bb.w / 2;
    bodyStart = vectRotateAround(Vector{x - half, y}, angleRadians, x, y);
    bodyEnd = vectRotateAround(Vector{x + half, y}, angleRadians, x, y);
}
