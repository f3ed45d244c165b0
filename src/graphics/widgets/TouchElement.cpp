/*
 * Reports a tap as soon as the finger lands, after four checks in turn: the touch index, the
 * children, the touch rectangle and how much of it is on screen.
 */
#include "graphics/widgets/TouchElement.h"

#include "math/Geometry.h"
#include "graphics/ScreenSizeMgr.h"

TouchElement* TouchElement::create()
{
    TouchElement* e = alloc();
    e->init();
    e->autorelease();
    return e;
}

TouchElement* TouchElement::createWithParams(Vector size, int id, ButtonDelegate* delegate)
{
    TouchElement* e = create();
    e->setSize(size);
    e->delegate = delegate;
    e->buttonID = id;
    return e;
}

bool TouchElement::processTouchDown(float x, float y, int touchIndex)
{
    if (touchIndex >= 1 && !(touchMode & YTOUCH_MULTITOUCH))
        return false;
    // Children come first: when one takes the touch, this element's own id is not reported.
    if (BaseElement::processTouchDown(x, y, touchIndex))
        return true;

    // A touchArea of {-10, -10, 20, 20} widens the zone by 10 on each side.
    const Rectangle zone{drawX + touchArea.x, drawY + touchArea.y, width + touchArea.w, height + touchArea.h};
    if (!(zone.x <= x && x < zone.x + zone.w && zone.y <= y && y < zone.y + zone.h))
        return false;
    // An area on a page scrolled mostly off the screen does not react.
    const Vector screen = ScreenSizeMgr::SCREEN;
    const Rectangle visible = rectInRectIntersection(Rectangle{0, 0, screen.x, screen.y}, zone);
    // Compares widths only. A zone 200 wide needs more than 100 on screen; exactly half is
    // refused.
    if (!(visible.w > zone.w * 0.5f))
        return false;

    if (delegate)
        delegate->onButtonPressed(buttonID);
    return true;
}
