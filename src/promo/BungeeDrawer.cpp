/*
 * Runs a curtain's pull rope: the rope's head follows the parent element, and dragging its tail
 * moves that parent up or down. Touch handlers only record where the tail should be; the next
 * update places it there, measures the stretch and shifts the parent within its limits. Ending a
 * drag reports a button press to the target. The fade element's opacity follows how far the
 * curtain is open.
 */
#include "promo/BungeeDrawer.h"

#include <algorithm>
#include <cmath>

#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/widgets/ButtonDelegate.h"
#include "graphics/widgets/Processing.h"

BungeeDrawer* BungeeDrawer::init()
{
    BaseElement::init();
    return this;
}

void BungeeDrawer::dealloc()
{
    releaseAndClear(rope);
    releaseAndClear(fadeElement);
    BaseElement::dealloc();
}

void BungeeDrawer::setBungee(Bungee* r)
{
    retainInto(rope, r);
    // The rope fades with the curtain it hangs from.
    if (rope)
        rope->useBatchAlpha = true;
}

void BungeeDrawer::setFadeElement(Processing* element)
{
    retainInto(fadeElement, element);
}

// The starting touch is stored before the move is processed, so the first step is zero. Later
// steps are added to the tail's own position, which keeps the handle from jumping to the finger.
bool BungeeDrawer::onTailHooked(float x, float y, int touch)
{
    if (fadeElement)
        fadeElement->setEnabled(true);
    dragging = true;
    lastTouch = Vector{x, y};
    if (rope && rope->tail)
        dragTarget = rope->tail->pos;
    processTouchMove(x, y, touch);
    return true;
}

void BungeeDrawer::draw()
{
    preDraw();
    if (rope)
        rope->draw();
    postDraw();
}

// Called when a drag is let go or when update ends it early. Both clear dragging first, so one
// drag presses once at most.
void BungeeDrawer::press()
{
    if (pressTarget)
        pressTarget->onButtonPressed(pressId);
}

// The rope advances by the fixed kStep whatever dt is; dt reaches only the base class.
void BungeeDrawer::update(float dt)
{
    BaseElement::update(dt);
    if (!rope || !rope->head || !rope->tail || !parent)
        return;
    ConstraintedPoint* head = rope->head;
    ConstraintedPoint* tail = rope->tail;
    const Vector at{headOffset.x + parent->drawX, headOffset.y + parent->drawY};
    head->pos = at;
    head->pin = at;
    // A little damping, so the handle comes to rest.
    tail->applyImpulseDelta(Vector{-tail->v.x / 25.0f, -tail->v.y / 25.0f}, kStep);
    rope->update(kStep, true);
    tail->update(kStep);

    const float closed = parent->scaleY * kClosedY;
    // At scale 1, a parent y of 0 gives 1, -267.5 gives 0.5 and -535 gives 0; the clamps hold
    // values beyond that.
    const float openness = std::min(1.0f, parent->y / 535.0f * parent->scaleY + 1.0f);
    if (fadeElement) {
        fadeElement->color.a = std::max(0.0f, openness) * kFadeAlpha;
        fadeElement->setEnabled(parent->y != closed);
    }
    if (!dragging)
        return;
    // Set after the physics step, so the finger overrides where the simulation put the tail.
    tail->pos = dragTarget;
    // The level the drawing would leave, also when nothing is drawn.
    rope->calculateStretchLevel();
    if (rope->stretchLevel == 0)
        return;
    ConstraintedPoint* first = rope->parts->objectAtIndex(0);
    ConstraintedPoint* second = rope->parts->objectAtIndex(1);
    if (!first || !second)
        return;
    const float d = std::hypot(second->pos.x - first->pos.x, second->pos.y - first->pos.y);
    const float dy = std::fabs(tail->pos.y - head->pos.y);
    // With the tail far enough above or below the head, the parent moves by what the first segment
    // exceeds its rest length: 12 too long means 12 units. Otherwise a strong enough pull, mostly
    // sideways, counts as a press.
    if (dy > kSlack) {
        const float stretch = d - kRestLength;
        const float candidate = dragTarget.y <= head->pos.y ? parent->y - stretch : parent->y + stretch;
        parent->y = std::max(closed, std::min(kLowest, candidate));
    } else if (d > kPressDistance) {
        dragging = false;
        press();
    }
}

bool BungeeDrawer::processTouchMove(float x, float y, int touchIndex)
{
    if (touchIndex >= 1 && !getTouchModeValue(YTOUCH_MULTITOUCH))
        return false;
    const bool result = BaseElement::processTouchMove(x, y, touchIndex);
    if (dragging) {
        // In the half of the screen with larger y the handle follows at two thirds speed: a 30
        // unit move shifts it by 20.
        const float k = y > ScreenSizeMgr::SCREEN.y / 2.0f ? 2.0f / 3.0f : 1.0f;
        dragTarget.x += (x - lastTouch.x) * k;
        dragTarget.y += (y - lastTouch.y) * k;
        lastTouch = Vector{x, y};
    }
    return result;
}

bool BungeeDrawer::processTouchUp(float x, float y, int touchIndex)
{
    if (touchIndex >= 1 && !getTouchModeValue(YTOUCH_MULTITOUCH))
        return false;
    const bool result = BaseElement::processTouchUp(x, y, touchIndex);
    if (dragging) {
        dragging = false;
        press();
        return true;
    }
    return result;
}
