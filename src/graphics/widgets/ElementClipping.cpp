/*
 * Combines the current matrix with the scales along the parent chain to place an element's
 * clipping box.
 */
#include "graphics/widgets/ElementClipping.h"

#include "graphics/YGLBatch.h"
#include "graphics/element/BaseElement.h"

ElementScissorBox elementScissorBox(BaseElement* e)
{
    double sx = 1, sy = 1;
    // Starts at the element itself: scale 2 inside a parent of scale 1.5 gives 3.
    for (BaseElement* p = e; p; p = p->parent) {
        sx *= p->scaleX;
        sy *= p->scaleY;
    }
    const Vector origin = matrixTransformPoint(YGLBatch::getMatrix(), Vector{e->drawX, e->drawY});
    return ElementScissorBox{origin.x, origin.y, sx, sy};
}
