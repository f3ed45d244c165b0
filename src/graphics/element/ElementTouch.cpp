// Touch dispatch: the element's own handler first, then its children from the top one (highest
// index, drawn last) down.
#include "graphics/YGLBatch.h"
#include "graphics/element/BaseElement.h"

namespace {

float cross(Vector u, Vector v, Vector p)
{
    return (u.x - v.x) * (p.y - u.y) - (p.x - u.x) * (u.y - v.y);
}

} // namespace

bool BaseElement::isInTransformedRect(float left, float top, float right, float bottom, Vector p) const
{
    // The rectangle follows the transform captured at the last draw with YTOUCH_SELF; an element
    // never drawn that way has an all-zero matrix, which folds it to a point that holds nothing.
    const Vector a = matrixTransformPoint(touchMatrix, Vector{right, bottom});
    const Vector b = matrixTransformPoint(touchMatrix, Vector{right, top});
    const Vector c = matrixTransformPoint(touchMatrix, Vector{left, bottom});
    const Vector d = matrixTransformPoint(touchMatrix, Vector{left, top});
    return (cross(a, b, p) > 0) != (cross(c, d, p) > 0) && (cross(b, d, p) > 0) != (cross(a, c, p) > 0);
}

bool BaseElement::isInTouchZone(Vector p)
{
    if (touchMode & YTOUCH_EVERYWHERE)
        return true;

    if (isInTransformedRect(drawX - touchIncreaseX, drawY - touchIncreaseY, drawX + width + touchIncreaseX,
                            drawY + height + touchIncreaseY, p))
        return true;

    if (touchMode & YTOUCH_CHILDREN_ZONE) {
        for (int i = children->count() - 1; i >= 0; i--) {
            BaseElement* child = children->objectAtIndex(i);
            if (child && child->isInTouchZone(p))
                return true;
        }
    }
    return false;
}

namespace {

using ChildCall = bool (BaseElement::*)(float, float, int);

// Children from the highest index down (count taken once, the list re-read each time). A child
// is held while it handles the touch: a handler that closes its own popup removes it from here.
bool dispatchToChildren(BaseElement* e, ChildCall call, float x, float y, int touchIndex, bool taken)
{
    for (int i = e->children->count() - 1; i >= 0; i--) {
        BaseElement* child = e->children->objectAtIndex(i);
        if (!child || !(child->touchMode & YTOUCH_TOUCHABLE))
            continue;
        child->retain();
        const bool childTook = (child->*call)(x, y, touchIndex);
        child->release();
        if (childTook) {
            taken = true;
            if (!e->passTouchEventsToAllChildren)
                break;
        }
    }
    return taken;
}

// Up and move: the own handler needs neither YTOUCH_SELF nor the zone, and its answer counts.
bool dispatchUpOrMove(BaseElement* e, Y_BASE_EVENT event, ChildCall call, float x, float y, int touchIndex)
{
    bool taken = false;
    if ((touchIndex == 0 || (e->touchMode & YTOUCH_MULTITOUCH)) && e->eventHandlers[event]) {
        if (e->eventHandlers[event](x, y, touchIndex)) {
            if (!e->passTouchEventsToAllChildren)
                return true;
            taken = true;
        }
    }
    return dispatchToChildren(e, call, x, y, touchIndex, taken);
}

} // namespace

bool BaseElement::processTouchDown(float x, float y, int touchIndex)
{
    const bool selfAllowed = touchIndex < 1 ? (touchMode & YTOUCH_SELF) != 0
                                            : (touchMode & YTOUCH_SELF) && (touchMode & YTOUCH_MULTITOUCH);
    if (selfAllowed && isInTouchZone(Vector{x, y}) && eventHandlers[Y_EVENT_TOUCH_DOWN]) {
        // With passTouchEventsToAllChildren the children still get the touch, and only their
        // answer counts.
        if (eventHandlers[Y_EVENT_TOUCH_DOWN](x, y, touchIndex) && !passTouchEventsToAllChildren)
            return true;
    }
    return dispatchToChildren(this, &BaseElement::processTouchDown, x, y, touchIndex, false);
}

bool BaseElement::processTouchUp(float x, float y, int touchIndex)
{
    return dispatchUpOrMove(this, Y_EVENT_TOUCH_UP, &BaseElement::processTouchUp, x, y, touchIndex);
}

bool BaseElement::processTouchMove(float x, float y, int touchIndex)
{
    return dispatchUpOrMove(this, Y_EVENT_TOUCH_MOVE, &BaseElement::processTouchMove, x, y, touchIndex);
}
