#include "game/gadgets/Clock.h"

#include "game/ResourceIds.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"

namespace {
// The hand's foot sits this far below the reference piece's top, px.
constexpr float HAND_FOOT = 13.0f;
// The pivot sits this far right of the hand's centre line, px.
constexpr float PIVOT_X = 2.0f;
} // namespace

Clock* Clock::createWithResIDQuad(int res, int quad)
{
    Clock* c = alloc();
    c->initWithTexture(textureForResource(res));
    c->doRestoreCutTransparency();
    c->setDrawQuad(quad);

    Image* hand = Image::createWithQuad((SET_IMG_OBJ_CLOCK << 16) | 1);
    hand->anchor = BOTTOM | HCENTER;
    hand->parentAnchor = CENTER;
    const float h = hand->height;
    const float oy = getQuadOffset((SET_IMG_OBJ_CLOCK << 16) | 2).y;
    const float foot = h - oy + HAND_FOOT;
    hand->x = 0;
    hand->y = foot;
    // Turns about the face's centre.
    hand->rotationCenterX += PIVOT_X;
    hand->rotationCenterY += h / 2 - foot;
    c->addChild(hand);
    c->hand = hand;
    c->lastAngle = 0;
    c->touchIndex = -1;
    c->autorelease();
    return c;
}
