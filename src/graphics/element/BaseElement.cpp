// Creation, plain properties, cloning and disposal of BaseElement.
#include "graphics/element/BaseElement.h"

#include "graphics/element/ClonedActionLinks.h"

#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"

namespace {

// Hands out addresses, not values, so a write through them changes the element at once. They hold
// good just as long as the element lives.
ScreenSizeMgr::ElementFields fieldsOf(BaseElement* e)
{
    return ScreenSizeMgr::ElementFields{&e->x, &e->y, &e->width, &e->height, &e->scaleX, &e->scaleY};
}

// Screen-size attachments move elements through these fields.
const bool fieldsAccessorInstalled = (ScreenSizeMgr::setElementFieldsAccessor(fieldsOf), true);

YArray<BaseElement>* newChildList()
{
    return YArray<BaseElement>::alloc()->initWithCapacityandOverReallocValue(10, 10);
}

} // namespace

// The caller owns no reference and must retain the element to keep it beyond the autorelease.
BaseElement* BaseElement::create()
{
    BaseElement* e = alloc();
    e->init();
    e->autorelease();
    return e;
}

BaseElement* BaseElement::createFromXML(XMLNode*)
{
    return create();
}

// name and children are released before they are set, so both must be null or valid pointers on
// entry.
BaseElement* BaseElement::init()
{
    (void)fieldsAccessorInstalled;
    visible = true;
    touchIncreaseX = 0;
    touchIncreaseY = 0;
    updateable = true;
    releaseAndClear(name);
    x = y = 0;
    drawX = drawY = 0;
    width = height = 0;
    rotation = 0;
    rotationCenterX = rotationCenterY = 0;
    scaleX = scaleY = 1;
    skewX = skewY = 0;
    color = RGBAColor{1, 1, 1, 1};
    premultiplyColor = true;
    translateX = translateY = 0;
    anchor = LEFT | TOP;
    // As a bit pattern -1 has every alignment bit set, so code must check for it before it tests
    // single bits.
    parentAnchor = -1;
    anchorX = anchorY = 0;
    parentAnchorX = parentAnchorY = 0;
    passTransformationsToChildren = true;
    passColorToChildren = true;
    passTouchEventsToAllChildren = false;
    excludeFromRecursion = false;
    blendingMode = BLENDING_INHERIT;
    savedBlendingMode = BLENDING_INHERIT;
    parent = nullptr;
    removeOnNextUpdate = false;
    releaseAndClear(children);
    children = newChildList();
    createTimelineLists();
    touchMatrix = Matrix3x3{};
    // YTOUCH_SELF is left out: a new element passes touches on to its children, but its own
    // handlers wait until that bit is set.
    touchMode = YTOUCH_TOUCHABLE | YTOUCH_CHILDREN_ZONE;
    // Lets restoreTransformations pop nothing when no preDraw has run yet.
    pushedMatrix_ = false;
    return this;
}

void BaseElement::dealloc()
{
    // Detach first, while the element is still whole: a screen-size listener hears about it with
    // its children and name in place. On the loader thread this takes the screen-size lock.
    ScreenSizeMgr::detach(this);
    if (children) {
        // Children that live on elsewhere must not keep pointing at this element.
        const int n = children->count();
        for (int i = 0; i < n; i++)
            disownChild(children->objectAtIndex(i));
    }
    releaseAndClear(children);
    releaseTimelineLists();
    releaseAndClear(name);
    YObject::dealloc();
}

// Just the YTOUCH_TOUCHABLE bit of the touch mode changes: disabling turns the default 9 into 8,
// and YTOUCH_CHILDREN_ZONE survives for the next enable.
void BaseElement::setEnabled(bool enabled)
{
    visible = enabled;
    updateable = enabled;
    setTouchMode(YTOUCH_TOUCHABLE, enabled);
}

// All three switches must be on. An element that was merely hidden reports false as well, though
// setEnabled(false) was not called.
bool BaseElement::isEnabled()
{
    return visible && updateable && getTouchModeValue(YTOUCH_TOUCHABLE);
}

void BaseElement::setName(const YString* newName)
{
    // Copied before the old name is released, because newName may be this element's own name. Null
    // clears the name.
    YString* copy = newName ? newName->copy() : nullptr;
    YString* old = name;
    name = copy;
    if (old)
        old->release();
}

void BaseElement::setAnchors(signed char a)
{
    anchor = a;
    parentAnchor = a;
}

void BaseElement::setSize(Vector size)
{
    width = size.x;
    height = size.y;
}

void BaseElement::setPos(Vector pos)
{
    x = pos.x;
    y = pos.y;
}

void BaseElement::setTranslate(Vector t)
{
    translateX = t.x;
    translateY = t.y;
}

void BaseElement::setScale(Vector s)
{
    scaleX = s.x;
    scaleY = s.y;
}

void BaseElement::setScale(float s)
{
    scaleX = s;
    scaleY = s;
}

void BaseElement::setRotationCenter(Vector c)
{
    rotationCenterX = c.x;
    rotationCenterY = c.y;
}

Vector BaseElement::getPos()
{
    return Vector{x, y};
}

Vector BaseElement::getScale()
{
    return Vector{scaleX, scaleY};
}

void BaseElement::setTouchMode(uint32_t bits, bool on)
{
    if (on)
        touchMode |= bits;
    else
        touchMode &= ~bits;
}

void BaseElement::registerEvent(Y_BASE_EVENT event, TouchHandler&& handler)
{
    // Keeps the index inside eventHandlers, which has three slots; other events are ignored.
    if (event < Y_EVENT_TOUCH_DOWN || event > Y_EVENT_TOUCH_MOVE)
        return;
    if (!eventHandlers[event])
        eventHandlers[event] = std::move(handler);
}

// Compares the width at its current scale but divides by the unscaled one. At scale 1, a width of
// 200 fitted to 100 gives 0.5 on both axes, which keeps the proportions.
void BaseElement::scaleToWidth(float w)
{
    setScale(width * scaleX > w ? w / width : 1.0f);
}

void BaseElement::scaleToHeight(float h)
{
    setScale(height * scaleY > h ? h / height : 1.0f);
}

// create() is static and makes a plain BaseElement, so a subclass must override clone() to get a
// copy of its own class; cloneIvarsFor then fills it.
BaseElement* BaseElement::clone()
{
    BaseElement* copy = create();
    cloneIvarsFor(copy, true);
    return copy;
}

// Parent and touch handlers are not carried over: the copy starts detached, and handlers must be
// registered on it anew. A new field that a clone should share has to be added to this list.
void BaseElement::cloneIvarsFor(BaseElement* target, bool withChildren)
{
    target->visible = visible;
    target->touchMode = touchMode;
    target->updateable = updateable;
    // setName replaces the string instead of editing it, so renaming one element leaves the
    // other's name alone.
    retainInto(target->name, name);
    target->x = x;
    target->y = y;
    target->drawX = drawX;
    target->drawY = drawY;
    target->width = width;
    target->height = height;
    target->rotation = rotation;
    target->rotationCenterX = rotationCenterX;
    target->rotationCenterY = rotationCenterY;
    target->translateX = translateX;
    target->translateY = translateY;
    target->scaleX = scaleX;
    target->scaleY = scaleY;
    target->skewX = skewX;
    target->skewY = skewY;
    target->color = color;
    target->parentAnchor = parentAnchor;
    target->anchor = anchor;
    target->anchorX = anchorX;
    target->anchorY = anchorY;
    target->parentAnchorX = parentAnchorX;
    target->parentAnchorY = parentAnchorY;
    target->passTransformationsToChildren = passTransformationsToChildren;
    target->passColorToChildren = passColorToChildren;
    target->passTouchEventsToAllChildren = passTouchEventsToAllChildren;
    target->blendingMode = blendingMode;
    target->premultiplyColor = premultiplyColor;
    target->excludeFromRecursion = excludeFromRecursion;
    target->removeOnNextUpdate = removeOnNextUpdate;

    if (withChildren) {
        const int n = children->count();
        // Empty slots are not reproduced: addChild fills the first free index, so children at 0
        // and 2 land at 0 and 1 in an empty target. Each child's virtual clone() keeps its class.
        for (int i = 0; i < n; i++) {
            BaseElement* child = children->objectAtIndex(i);
            if (child)
                target->addChild(child->clone());
        }
    }
    // Runs after the children are copied, so the relinking below finds both the new elements and
    // the new actions. A child's clone has by then relinked its own subtree; links that cross
    // between siblings or lead up to this element are left for this level.
    cloneTimelinesFor(target);
    // Copied actions aim at the copy's owner; those linked to elements of this subtree go to
    // the copies of those elements instead.
    if (withChildren)
        relinkClonedActions(this, target);
}
