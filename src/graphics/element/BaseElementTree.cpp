// Children by index: a removed child leaves a hole and the other children keep their indices.
#include "framework/YString.h"
#include "graphics/element/BaseElement.h"

// Keeps two links in step: the slot in the parent's children array and the child's parent pointer.
// Adding sets both, and removing clears both, with disownChild guarding the pointer when the child
// already belongs to another element. Name search and the show and hide calls walk the same slots
// and skip the holes.
void BaseElement::disownChild(BaseElement* child)
{
    // A child that has been added elsewhere since keeps its new parent.
    if (child && child->parent == this)
        child->parent = nullptr;
}

void BaseElement::addChildwithID(BaseElement* child, int id)
{
    if (id < 0)
        return;
    BaseElement* previous = children->objectAtIndex(id);
    if (previous != child)
        disownChild(previous);
    if (child)
        child->parent = this;
    // Only this element's list changes: a child added from another parent still sits in that
    // parent's slot until it is removed there.
    children->setObjectAt(child, id);
}

// Fills the first hole, so a later child can get a lower index than its older siblings and be
// updated before them.
int BaseElement::addChild(BaseElement* child)
{
    const int index = children->getFirstEmptyIndex();
    addChildwithID(child, index);
    return index;
}

void BaseElement::removeChildWithID(int id)
{
    BaseElement* child = children->objectAtIndex(id);
    if (!child)
        return;
    // The parent pointer is cleared while the list still holds the child, since the child may not
    // outlive its slot.
    disownChild(child);
    children->unsetObjectAtIndex(id);
}

void BaseElement::removeChild(BaseElement* child)
{
    removeChildWithID(children->getObjectIndex(child));
}

void BaseElement::removeAllChildren()
{
    YArray<BaseElement>* old = children;
    const int n = old->count();
    for (int i = 0; i < n; i++)
        disownChild(old->objectAtIndex(i));
    // The new list is in place before the old one is released, so code run by that release finds
    // no children. A pointer obtained earlier from getChildren does not follow the change.
    children = YArray<BaseElement>::alloc()->initWithCapacityandOverReallocValue(10, 10);
    old->release();
}

BaseElement* BaseElement::getChild(int index)
{
    return children->objectAtIndex(index);
}

int BaseElement::childrenCount()
{
    return children->count();
}

YArray<BaseElement>* BaseElement::getChildren()
{
    return children;
}

// Depth first: a child's whole subtree is searched before its next sibling, and the first match
// wins. The element's own name is not tested.
BaseElement* BaseElement::getChildWithName(const YString* wanted)
{
    const int n = children->count();
    for (int i = 0; i < n; i++) {
        BaseElement* child = children->objectAtIndex(i);
        if (!child)
            continue;
        if (child->name && child->name->isEqualToString(wanted))
            return child;
        if (BaseElement* found = child->getChildWithName(wanted))
            return found;
    }
    return nullptr;
}

namespace {

// show() and hide() go to every child that is shown at the moment.
void tellVisibleChildren(YArray<BaseElement>* children, void (BaseElement::*call)())
{
    const int n = children->count();
    for (int i = 0; i < n; i++) {
        BaseElement* child = children->objectAtIndex(i);
        // A hidden child is passed over, and the call does not reach its descendants through it.
        if (child && child->visible)
            (child->*call)();
    }
}

} // namespace

void BaseElement::show()
{
    tellVisibleChildren(children, &BaseElement::show);
}

void BaseElement::hide()
{
    tellVisibleChildren(children, &BaseElement::hide);
}
