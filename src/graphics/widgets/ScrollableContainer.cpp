/*
 * Builds a scroll view and manages its children, offset and scroll points. The shared object is
 * the content element: child calls are passed on to it, and scrolling means changing its x and y.
 * Callers speak in offsets while the content and the stored points hold negated values, so signs
 * flip on the way in and out. Points need turnScrollPointsOnWithCapacity first. Travel is only
 * recorded here, as a target and a multiplier that update carries out frame by frame.
 */
#include "graphics/widgets/ScrollableContainer.h"

#include <cmath>
#include <cstdio>

#include "framework/Device.h"

namespace {

const Vector NO_TOUCH = {-1000, -1000};

} // namespace

ScrollableContainer* ScrollableContainer::initWithWidthHeightContainer(float w, float h, BaseElement* content)
{
    if (!BaseElement::init())
        return nullptr;
    if (!content)
        content = BaseElement::create();
    container = content;
    lastTouch = NO_TOUCH;
    lastMove = Vector{0, 0};
    inertia = Vector{0, 0};
    moveTimer = 0;
    movingToScrollPoint = false;
    targetScrollPoint = -1;
    lastTargetScrollPoint = -1;
    moveMultiplier = 0;
    // A repeated initialisation frees the earlier block here, so on entry the pointer must be null
    // or a block from new[].
    delete[] scrollPoints;
    scrollPoints = nullptr;
    scrollPointsCount = -1;
    scrollPointsCapacity = -1;
    delegate = nullptr;
    touchState = TOUCH_IDLE;
    touchDelayTimer = 0;
    heldTouchUpTimer = 0;
    heldTouchX = heldTouchY = 0;
    heldTouchIndex = 0;
    dragDistance = Vector{0, 0};
    heldTouchDelivered = false;
    inertiaWindow = 0.1f;
    bounceX = bounceY = false;
    cancelThreshold = Vector{0, 0};
    maxStep = Device::getDensity() * 0.7f;
    resetScrollOnShow = true;
    childrenPriorityOnDown = childrenPriorityOnMove = childrenPriorityOnUp = false;
    cancelChildrenOnDrag = false;
    flingThreshold = Vector{NAN, NAN};
    useScrollBounds = false;
    scrollBoundsMin = scrollBoundsMax = Vector{0, 0};

    width = w;
    height = h;
    content->parentAnchor = LEFT | TOP;
    content->parent = this;
    // Straight into the own list: addChild of a scroll view fills the content.
    children->setObjectAt(content, 0);
    return this;
}

ScrollableContainer* ScrollableContainer::initWithWidthHeightContainerWidthHeight(float w, float h, float cw, float ch)
{
    BaseElement* content = BaseElement::create();
    content->setSize(Vector{cw, ch});
    return initWithWidthHeightContainer(w, h, content);
}

void ScrollableContainer::dealloc()
{
    delete[] scrollPoints;
    scrollPoints = nullptr;
    BaseElement::dealloc();
}

// --- children, forwarded to the content ---

void ScrollableContainer::addChildwithID(BaseElement* child, int id)
{
    container->addChildwithID(child, id);
    if (child)
        child->parentAnchor = LEFT | TOP;
}

int ScrollableContainer::addChild(BaseElement* child)
{
    if (child)
        child->parentAnchor = LEFT | TOP;
    return container->addChild(child);
}

void ScrollableContainer::removeChildWithID(int id)
{
    container->removeChildWithID(id);
}

void ScrollableContainer::removeChild(BaseElement* child)
{
    container->removeChild(child);
}

BaseElement* ScrollableContainer::getChild(int id)
{
    return container->getChild(id);
}

int ScrollableContainer::childrenCount()
{
    return container->childrenCount();
}

// --- scroll position ---

void ScrollableContainer::setContentPosition(Vector p)
{
    container->x = p.x;
    container->y = p.y;
}

Vector ScrollableContainer::minPosition() const
{
    // With a 320 wide view and a 1000 wide content the lowest x is -680. A content smaller than
    // the view gives a positive value, which callers have to allow for.
    return Vector{width - container->width, height - container->height};
}

Vector ScrollableContainer::getScroll()
{
    return Vector{-container->x, -container->y};
}

Vector ScrollableContainer::getMaxScroll()
{
    return Vector{container->width - width, container->height - height};
}

// Takes the offset as given, without clamping it to getMaxScroll. Inertia and travel are cancelled
// too, or the next update would carry the content away from the new place.
void ScrollableContainer::setScroll(Vector s)
{
    inertia = Vector{0, 0};
    setContentPosition(Vector{-s.x, -s.y});
    movingToScrollPoint = false;
    targetScrollPoint = -1;
    lastTargetScrollPoint = -1;
}

void ScrollableContainer::provideScrollPosMaxScrollPosScrollCoeff(Vector* pos, Vector* maxPos, Vector* coeff)
{
    if (pos)
        *pos = getScroll();
    if (maxPos)
        *maxPos = getMaxScroll();
    if (coeff)
        *coeff = Vector{container->width / width, container->height / height};
}

// Clearing the timers keeps a touch held from an earlier showing from reaching the content. A
// travel under way is ended only through setScroll, so it goes on when resetScrollOnShow is off.
void ScrollableContainer::show()
{
    touchDelayTimer = 0;
    heldTouchUpTimer = 0;
    heldTouchDelivered = false;
    inertia = Vector{0, 0};
    if (resetScrollOnShow)
        setScroll(Vector{0, 0});
}

// --- scroll points ---

void ScrollableContainer::turnScrollPointsOnWithCapacity(int n)
{
    if (n < 0)
        n = 0;
    delete[] scrollPoints;
    // Zeroed: a point below the count that was never set reads as offset (0, 0).
    scrollPoints = new Vector[n]();
    scrollPointsCapacity = n;
    scrollPointsCount = 0;
    movingToScrollPoint = false;
    targetScrollPoint = -1;
    lastTargetScrollPoint = -1;
}

void ScrollableContainer::addScrollPointAtXYwithID(float x, float y, int id)
{
    if (!scrollPoints || id < 0 || id >= scrollPointsCapacity) {
        fprintf(stderr, "ScrollableContainer: scroll point %d refused (room for %d)\n", id,
                scrollPointsCapacity < 0 ? 0 : scrollPointsCapacity);
        return;
    }
    scrollPoints[id] = Vector{-x, -y};
    // The count is the highest id used plus one: adding id 3 first makes it 4, and ids 0 to 2 then
    // count as points too.
    if (id + 1 > scrollPointsCount)
        scrollPointsCount = id + 1;
}

int ScrollableContainer::addScrollPointAtXY(float x, float y)
{
    const int id = scrollPointsCount;
    addScrollPointAtXYwithID(x, y, id);
    // A refused point leaves the count as it was, so id fails isScrollPoint. With room for 2 and
    // both taken, id is 2 and the result is -1.
    return isScrollPoint(id) ? id : -1;
}

int ScrollableContainer::getTotalScrollPoints()
{
    return scrollPointsCount;
}

Vector ScrollableContainer::getScrollPoint(int i)
{
    return isScrollPoint(i) ? scrollPoints[i] : contentPosition();
}

void ScrollableContainer::placeToScrollPoint(int i)
{
    if (!isScrollPoint(i))
        return;
    inertia = Vector{0, 0};
    setContentPosition(scrollPoints[i]);
    movingToScrollPoint = false;
    targetScrollPoint = -1;
    lastTargetScrollPoint = i;
    // Called last, when the travel state is settled, so a new travel the delegate starts from here
    // is not overwritten.
    if (delegate)
        delegate->scrollableContainerreachedScrollPoint(this, i);
}

void ScrollableContainer::moveToScrollPointmoveMultiplier(int index, float multiplier)
{
    if (!scrollPoints || scrollPointsCount < 1)
        return;
    const int i = index < 0 ? 0 : (index >= scrollPointsCount ? scrollPointsCount - 1 : index);
    movingToScrollPoint = true;
    moveMultiplier = multiplier;
    targetScrollPoint = i;
    if (i != lastTargetScrollPoint && delegate)
        delegate->scrollableContainerchangedTargetScrollPoint(this, i);
    lastTargetScrollPoint = i;
}

// Forgetting the last target makes the search announce its choice even when it is the same point
// as before. The moving flag is set before the search, which clears it when it finds no point.
void ScrollableContainer::startMovingToSpointInDirection(Vector dir)
{
    movingToScrollPoint = true;
    targetScrollPoint = -1;
    lastTargetScrollPoint = -1;
    calculateNearsetScrollPointInDirection(dir);
}
