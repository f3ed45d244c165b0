// Layout: where an element's top-left corner lands from its position, its anchor and its
// parent's anchor point; alignment words; size from the children.
#include <algorithm>

#include "framework/YString.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/BaseElement.h"

// Turns relative positions into the corner held in drawX and drawY. calculateTopLeft picks a point
// on the parent, adds x and y, then steps back by the element's own anchor. It reads the parent's
// corner and size as they stand, so the parent has to be placed first. setSizeToChildrenBounds
// relies on it to place the children before measuring them.
void calculateTopLeft(BaseElement* e)
{
    float pX = 0, pY = 0, pW = 0, pH = 0;
    if (BaseElement* p = e->parent) {
        pX = p->drawX;
        pY = p->drawY;
        pW = p->width;
        pH = p->height;
    }

    const int8_t pa = e->parentAnchor;
    // -1 has every bit set, so it is tested before the masks; otherwise CUSTOM would match it. The
    // parent plays no part here.
    if (pa == -1) {
        e->drawX = e->x;
        e->drawY = e->y;
    } else if (pa & CUSTOM) {
        e->drawX = pX + e->x + e->parentAnchorX;
        e->drawY = pY + e->y + e->parentAnchorY;
    } else {
        // Without a bit on an axis, drawX or drawY keeps whatever it held.
        if (pa & LEFT)
            e->drawX = pX + e->x;
        else if (pa & HCENTER)
            e->drawX = pX + e->x + pW * 0.5f;
        else if (pa & RIGHT)
            e->drawX = pX + e->x + pW;
        if (pa & TOP)
            e->drawY = pY + e->y;
        else if (pa & VCENTER)
            e->drawY = pY + e->y + pH * 0.5f;
        else if (pa & BOTTOM)
            e->drawY = pY + e->y + pH;
    }

    // With pX 100, pW 200, x 10 and HCENTER the parent step gives 210; an own HCENTER with width
    // 50 then gives 185.
    const int8_t a = e->anchor;
    if (a & CUSTOM) {
        e->drawX -= e->anchorX;
        e->drawY -= e->anchorY;
        return;
    }
    if (a & TOP) {
    } else if (a & VCENTER) {
        e->drawY -= e->height * 0.5f;
    } else if (a & BOTTOM) {
        e->drawY -= e->height;
    }
    if (a & LEFT) {
    } else if (a & HCENTER) {
        e->drawX -= e->width * 0.5f;
    } else if (a & RIGHT) {
        e->drawX -= e->width;
    }
}

// Refreshes one level up only: the parent is placed from the stored corner of its own parent, so
// ancestors above that must already be current.
void calculateTopLeftRecursively(BaseElement* e)
{
    if (e->parent)
        calculateTopLeft(e->parent);
    calculateTopLeft(e);
}

int8_t BaseElement::parseAlignmentString(YString* text)
{
    auto contains = [text](const YString* word) { return text->rangeOfString(word).length != 0; };
    if (contains(CUSTOM_STR))
        return CUSTOM;
    // CENTER_STR counts only as the whole text and then centres both axes.
    const bool isCenter = text->isEqualToString(CENTER_STR);
    int h = 0;
    if (contains(LEFT_STR))
        h = LEFT;
    else if (contains(HCENTER_STR) || isCenter)
        h = HCENTER;
    else if (contains(RIGHT_STR))
        h = RIGHT;
    int v = 0;
    if (contains(TOP_STR))
        v = TOP;
    else if (contains(VCENTER_STR) || isCenter)
        v = VCENTER;
    else if (contains(BOTTOM_STR))
        v = BOTTOM;
    return static_cast<int8_t>(h + v);
}

void BaseElement::setSizeToChildrenBounds()
{
    calculateTopLeft(this);
    // Starting from the element's own rectangle means the size can grow but not shrink.
    float left = drawX, top = drawY;
    float right = drawX + width, bottom = drawY + height;
    const int n = children->count();
    for (int i = 0; i < n; i++) {
        BaseElement* child = children->objectAtIndex(i);
        if (!child)
            continue;
        calculateTopLeft(child);
        left = std::min(left, child->drawX);
        top = std::min(top, child->drawY);
        right = std::max(right, child->drawX + child->width);
        bottom = std::max(bottom, child->drawY + child->height);
    }
    // Written after the loop, so children are placed against the old size. Own span 0 to 100 and a
    // child from -20 to 130 give width 150; x is not moved.
    width = right - left;
    height = bottom - top;
}
