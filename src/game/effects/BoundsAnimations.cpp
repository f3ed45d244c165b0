#include "game/effects/BoundsAnimations.h"

#include <algorithm>

#include "game/ResourceIds.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/widgets/StretchableImage.h"

namespace {

const int CORNER_QUAD = (SET_IMG_SUPER_POWERS << 16) | 3;
const int HORIZONTAL_EDGE_QUAD = (SET_IMG_SUPER_POWERS << 16) | 4;
const int VERTICAL_EDGE_QUAD = (SET_IMG_SUPER_POWERS << 16) | 5;

} // namespace

BoundsAnimations* BoundsAnimations::initWithWidthHeight(float w, float h)
{
    if (!BaseElement::init())
        return this;
    width = w;
    height = h;

    // A scale of -1 mirrors a piece about its own pivot, so each corner turns into its corner.
    const Vector cornerOffset = getQuadOffset(CORNER_QUAD);
    struct CornerPlace {
        bool right, bottom;
    };
    const CornerPlace corners[4] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const CornerPlace& c : corners) {
        Image* corner = Image::createWithQuad(CORNER_QUAD);
        corner->parentAnchor = LEFT | TOP;
        corner->x = c.right ? w - corner->width - cornerOffset.x : cornerOffset.x;
        corner->y = c.bottom ? h - corner->height - cornerOffset.y : cornerOffset.y;
        corner->scaleX = c.right ? -1 : 1;
        corner->scaleY = c.bottom ? -1 : 1;
        addChild(corner);
    }

    // How far a corner reaches from the frame's corner.
    const Vector cornerSize = getQuadSize(CORNER_QUAD);
    const float reachX = cornerSize.x + cornerOffset.x;
    const float reachY = cornerSize.y + cornerOffset.y;
    // A frame smaller than its corners leaves the edges no room; a negative size would draw them
    // turned inside out.
    const float edgeHeight = std::max(0.0f, h - 2 * reachY);
    const float edgeWidth = std::max(0.0f, w - 2 * reachX);

    StretchableImage* left = StretchableImage::createWithQuad(VERTICAL_EDGE_QUAD);
    left->parentAnchor = LEFT | TOP;
    setElementPositionWithQuadOffset(left, VERTICAL_EDGE_QUAD);
    left->height = edgeHeight;
    addChild(left);

    // Mirrored about its left side, so it ends as far from the right edge as the left one from
    // the left edge.
    StretchableImage* right = StretchableImage::createWithQuad(VERTICAL_EDGE_QUAD);
    right->parentAnchor = LEFT | TOP;
    right->rotationCenterX = -right->width / 2;
    setElementPositionWithQuadOffset(right, VERTICAL_EDGE_QUAD);
    right->x = w - right->x;
    right->height = edgeHeight;
    right->scaleX = -1;
    addChild(right);

    StretchableImage* top = StretchableImage::createWithQuad(HORIZONTAL_EDGE_QUAD);
    top->parentAnchor = LEFT | TOP;
    setElementPositionWithQuadOffset(top, HORIZONTAL_EDGE_QUAD);
    top->width = edgeWidth;
    addChild(top);

    StretchableImage* bottom = StretchableImage::createWithQuad(HORIZONTAL_EDGE_QUAD);
    bottom->parentAnchor = LEFT | TOP;
    bottom->rotationCenterY = -bottom->height / 2;
    setElementPositionWithQuadOffset(bottom, HORIZONTAL_EDGE_QUAD);
    bottom->y = h - bottom->y;
    bottom->width = edgeWidth;
    bottom->scaleY = -1;
    addChild(bottom);
    return this;
}
