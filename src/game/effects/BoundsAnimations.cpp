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

    // The far edge of each pair is mirrored about its own near side, so it ends as far from the
    // frame's far side as its twin from the near one.
    auto addEdge = [this, w, h, edgeWidth, edgeHeight](bool vertical, bool far) {
        const int quad = vertical ? VERTICAL_EDGE_QUAD : HORIZONTAL_EDGE_QUAD;
        StretchableImage* edge = StretchableImage::createWithQuad(quad);
        edge->parentAnchor = LEFT | TOP;
        // Across the edge: where it stands, its pivot and its mirror; along it: how long it runs.
        float& across = vertical ? edge->x : edge->y;
        float& pivot = vertical ? edge->rotationCenterX : edge->rotationCenterY;
        float& mirror = vertical ? edge->scaleX : edge->scaleY;
        float& length = vertical ? edge->height : edge->width;
        if (far)
            pivot = -(vertical ? edge->width : edge->height) / 2;
        setElementPositionWithQuadOffset(edge, quad);
        if (far) {
            across = (vertical ? w : h) - across;
            mirror = -1;
        }
        length = vertical ? edgeHeight : edgeWidth;
        addChild(edge);
    };
    addEdge(true, false);
    addEdge(true, true);
    addEdge(false, false);
    addEdge(false, true);
    return this;
}
