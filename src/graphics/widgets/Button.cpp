/*
 * Turns touches into presses through a state of 0 or 1. A touch down in the zone sets 1, straying
 * too far or lifting sets 0, and a lift inside the zone is reported. The touch handlers change the
 * state through the virtual setState, so a subclass can present it in its own way without
 * repeating the touch logic.
 */
#include "graphics/widgets/Button.h"

#include "framework/XMLNode.h"
#include "graphics/element/ActionNames.h"

namespace {

YString* const BUTTON_ID_ATTR = makePermanentString("buttonID");

// How far a held finger may stray outside the zone before the press is lost.
const float MOVE_ALLOWANCE = 15.0f;

} // namespace

Button* Button::create(BaseElement* up, BaseElement* down, int id)
{
    Button* b = alloc();
    b->initWithUpElementDownElementandID(up, down, id);
    b->autorelease();
    return b;
}

Button* Button::createFromXML(XMLNode* node)
{
    Button* b = allocAndAutorelease();
    b->initWithID(node ? node->intAttr(BUTTON_ID_ATTR) : 0);
    return b;
}

Button* Button::initWithID(int id)
{
    BaseElement::init();
    buttonID = id;
    state = 0;
    touchIncreaseLeft = touchIncreaseRight = touchIncreaseTop = touchIncreaseBottom = 0;
    // The zone follows the button's transform through the matrix captured while drawing.
    setTouchMode(YTOUCH_SELF, true);
    return this;
}

Button* Button::initWithUpElementDownElementandID(BaseElement* up, BaseElement* down, int id)
{
    initWithID(id);
    if (up)
        up->parentAnchor = LEFT | TOP;
    if (down)
        down->parentAnchor = LEFT | TOP;
    addChildwithID(up, 0);
    addChildwithID(down, 1);
    // The size of the down element becomes the button's size, which the touch zone is built from.
    // Without a down element the size stays as the base set-up left it.
    if (down) {
        width = down->width;
        height = down->height;
    }
    // Has to follow the adding of the children, because it works by enabling child 0 and disabling
    // child 1.
    setState(0);
    return this;
}

void Button::setTouchIncreaseLeftRightTopBottom(float left, float right, float top, float bottom)
{
    touchIncreaseLeft = left;
    touchIncreaseRight = right;
    touchIncreaseTop = top;
    touchIncreaseBottom = bottom;
}

bool Button::isInTouchZoneXYforTouchDown(float x, float y, bool touchDown)
{
    // The allowance counts only once a press has begun. A button drawn from x = 100 to 200 without
    // margins must be pressed within 100 to 200, but keeps the press from 85 to 215.
    const float e = touchDown ? 0.0f : MOVE_ALLOWANCE;
    return isInTransformedRect(drawX - touchIncreaseLeft - e, drawY - touchIncreaseTop - e,
                               drawX + width + touchIncreaseRight + e, drawY + height + touchIncreaseBottom + e,
                               Vector{x, y});
}

void Button::setState(int s)
{
    state = s;
    if (BaseElement* up = getChild(0))
        up->setEnabled(s == 0);
    if (BaseElement* down = getChild(1))
        down->setEnabled(s == 1);
}

void Button::addPressHandler(const PressHandler& handler)
{
    // Every call makes a new object and the set compares pointers, so a function added twice runs
    // twice, and the handlers run in no order to rely on.
    pressHandlers.insert(std::make_shared<PressHandler>(handler));
}

bool Button::acceptsTouchIndex(int touchIndex) const
{
    // The first finger passes in any mode; later ones need the multitouch bit.
    return touchIndex < 1 || (touchMode & YTOUCH_MULTITOUCH);
}

void Button::reportPress()
{
    // A delegate may close the screen that holds the button; a handler may add handlers.
    retain();
    if (delegate)
        delegate->onButtonPressed(buttonID);
    // The loop runs over a copy, so an insertion into the set cannot disturb it. A handler added
    // meanwhile first runs at the next press, and the copied pointers keep the running ones alive.
    const auto handlers = pressHandlers;
    for (const auto& handler : handlers)
        (*handler)(this);
    release();
}

bool Button::processTouchDown(float x, float y, int touchIndex)
{
    // The result of the base call is dropped: the answer depends on the button's own zone and
    // state alone.
    BaseElement::processTouchDown(x, y, touchIndex);
    if (acceptsTouchIndex(touchIndex) && state == 0 && isInTouchZoneXYforTouchDown(x, y, true)) {
        setState(1);
        return true;
    }
    return false;
}

bool Button::processTouchMove(float x, float y, int touchIndex)
{
    BaseElement::processTouchMove(x, y, touchIndex);
    if (!acceptsTouchIndex(touchIndex) || state != 1)
        return false;
    if (isInTouchZoneXYforTouchDown(x, y, false))
        return true;
    // Later moves and the lift both require state 1, so sliding back into the zone does not revive
    // the press.
    setState(0);
    return false;
}

bool Button::processTouchUp(float x, float y, int touchIndex)
{
    BaseElement::processTouchUp(x, y, touchIndex);
    if (!acceptsTouchIndex(touchIndex) || state != 1)
        return false;
    // The button goes up before the report, so the delegate and the handlers already find state 0.
    setState(0);
    if (!isInTouchZoneXYforTouchDown(x, y, false))
        return false;
    // No member is touched after this call, because the release at its end may be the last one.
    reportPress();
    return true;
}
