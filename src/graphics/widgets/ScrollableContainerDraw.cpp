// Drawing of the scroll view: the content at whole-pixel positions, clipped to the view by the
// scissor rectangle, and only those of its children that overlap the view.
#include <GLES2/gl2.h>

#include <cmath>

#include "graphics/Drawing.h"
#include "graphics/YGLBatch.h"
#include "graphics/widgets/ElementClipping.h"
#include "graphics/widgets/ScrollableContainer.h"

void ScrollableContainer::draw()
{
    // Scrolled images would shimmer between pixels; the exact position stays for the motion.
    const Vector exact = contentPosition();
    setContentPosition(Vector{std::round(exact.x), std::round(exact.y)});

    preDraw();
    glEnable(GL_SCISSOR_TEST);
    const ElementScissorBox box = elementScissorBox(this);
    setScissorRectangle(box.x, box.y, static_cast<float>(width * box.scaleX), static_cast<float>(height * box.scaleY));
    postDraw();
    glDisable(GL_SCISSOR_TEST);

    setContentPosition(exact);
}

void ScrollableContainer::postDraw()
{
    BaseElement* content = container;
    if (!passTransformationsToChildren)
        restoreTransformations(this);

    content->preDraw();
    // The content's own colour does not reach its children.
    YGLBatch::popColor();
    if (!content->passTransformationsToChildren)
        restoreTransformations(content);
    if (!content->passColorToChildren)
        YGLBatch::popColor();

    const float left = drawX, top = drawY, right = drawX + width, bottom = drawY + height;
    YArray<BaseElement>* list = content->getChildren();
    const int n = list->count();
    for (int i = 0; i < n; i++) {
        BaseElement* child = list->objectAtIndex(i);
        if (!child)
            continue;
        const bool overlaps = child->drawX <= right && child->drawX + child->width >= left && child->drawY <= bottom &&
                              child->drawY + child->height >= top;
        if (child->visible && overlaps)
            child->draw();
        else
            calculateTopLeft(child); // current for the next frame
    }

    if (content->passColorToChildren)
        YGLBatch::popColor();
    if (content->passTransformationsToChildren)
        restoreTransformations(content);
    if (passTransformationsToChildren)
        restoreTransformations(this);
}
