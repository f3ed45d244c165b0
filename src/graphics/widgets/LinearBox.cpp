/*
 * Lays children out in a row or a column with one piece of code, choosing the axis through
 * pointers to members. nextPosition is the cursor: adding a child places it there and moves the
 * cursor on, and updateChildrenPosition restarts it at 0 and goes through all children again.
 */
#include "graphics/widgets/LinearBox.h"

namespace {

// The fields of one axis of an element.
struct Axis {
    // Pointers to members, so the same statement can work on x or y, and on width or height.
    float BaseElement::*pos;
    float BaseElement::*size;
    float BaseElement::*scale;
};

const Axis X_AXIS{&BaseElement::x, &BaseElement::width, &BaseElement::scaleX};
const Axis Y_AXIS{&BaseElement::y, &BaseElement::height, &BaseElement::scaleY};

} // namespace

LinearBox* LinearBox::initBox(float gap, int alignment, float across, bool vertical)
{
    if (!BaseElement::init())
        return nullptr;
    offset = gap;
    align = alignment;
    nextPosition = 0;
    vertical_ = vertical;
    (vertical ? width : height) = across;
    return this;
}

void LinearBox::addChildwithID(BaseElement* child, int id)
{
    BaseElement::addChildwithID(child, id);
    if (!child)
        return;
    // Alignment bits of the cross axis; the children start at the box's left (or top) edge.
    const int start = vertical_ ? LEFT : TOP;
    const int middle = vertical_ ? HCENTER : VCENTER;
    const int end = vertical_ ? RIGHT : BOTTOM;
    // An align value that is not exactly one of the three leaves the child's own anchors alone.
    // Otherwise the child is also anchored at its leading edge, which makes its position the place
    // where it begins.
    if (align == start || align == middle || align == end)
        child->setAnchors(static_cast<signed char>(align | (vertical_ ? TOP : LEFT)));
    const Axis& a = vertical_ ? Y_AXIS : X_AXIS;
    child->*a.pos = nextPosition;
    // With a gap of 10, children of 50 and 30 land at 0 and 60. The cursor ends at 100 and the box
    // is 90 long, because the gap after the last child is taken off.
    nextPosition += child->*a.size + offset;
    this->*a.size = nextPosition - offset;
}

void LinearBox::removeAllChildren()
{
    BaseElement::removeAllChildren();
    nextPosition = 0;
}

void LinearBox::updateChildrenPosition()
{
    const Axis& a = vertical_ ? Y_AXIS : X_AXIS;
    const Axis& c = vertical_ ? X_AXIS : Y_AXIS;
    const int start = vertical_ ? LEFT : TOP;
    const int end = vertical_ ? RIGHT : BOTTOM;
    nextPosition = 0;
    const int n = childrenCount();
    for (int i = 0; i < n; i++) {
        BaseElement* child = getChild(i);
        if (!child)
            continue;
        // Shrinking about the centre moves the leading edge inwards by half the lost size. A child
        // of 100 at scale 0.5 would start 25 too far in, so its position is set 25 lower.
        child->*a.pos = static_cast<float>(nextPosition - 0.5 * (1.0 - child->*a.scale) * child->*a.size);
        const double gap = 0.5 * (1.0 - child->*c.scale) * child->*c.size;
        if (align == start)
            child->*c.pos = static_cast<float>(child->*c.pos - gap);
        else if (align == end)
            child->*c.pos = static_cast<float>(child->*c.pos + gap);
        // Advances by the scaled size, unlike addChildwithID, which uses the unscaled one.
        nextPosition += child->*a.scale * child->*a.size + offset;
        this->*a.size = nextPosition - offset;
    }
}
