#pragma once
// ScrollableContainer: a viewport that shows part of a larger content element (its child 0) and
// lets the player drag it. The content is clipped to the view and only its children that overlap
// the view are drawn. A flick keeps it moving (inertia); optionally it springs back when dragged
// past an edge (bounce) and snaps to scroll points, telling a delegate when it picks a target and
// when it arrives.
//
// Touches start on top of the content's buttons, so a touch-down is held back for 0.1 s and handed
// to the content only if the finger has not started dragging by then; a quick tap is handed over
// as a touch-down at once and a touch-up 0.2 s later. A drag beyond cancelThreshold cancels the
// content's touch with a touch-up at (-1, -1).
//
// Positions are content positions (the content's x, y relative to the view's top-left corner);
// the scroll offset is the negated content position. The content's normal range along an axis is
// from view size - content size up to 0.
//
//   ScrollableContainer.cpp        creation, children, scroll position and scroll points
//   ScrollableContainerTouch.cpp   the three touch operations
//   ScrollableContainerMotion.cpp  the frame update: hand-over, bounce, travel, inertia
//   ScrollableContainerDraw.cpp    clipped and culled drawing
#include "graphics/element/BaseElement.h"
#include "graphics/widgets/ScrollableContainerProtocol.h"
#include "graphics/widgets/ScrollbarProvider.h"

class ScrollableContainer : public BaseElement, public ScrollbarProvider {
public:
    Y_OBJECT_ALLOC(ScrollableContainer)

    enum TouchState : int32_t {
        TOUCH_IDLE = 0,
        TOUCH_PRESSED = 1,
        TOUCH_DRAGGING = 2,
    };

    // Does nothing: a scroll view is made with one of the two initialisers below.
    ScrollableContainer* init() override { return this; }
    // Frees the scroll points; the content goes with the other children.
    void dealloc() override;
    void draw() override;
    void postDraw() override;
    void update(float dt) override;
    // Resets the touch hand-over and the inertia and, with resetScrollOnShow, the offset. The
    // children are not told.
    void show() override;
    // Children go into the content.
    void addChildwithID(BaseElement* child, int id) override;
    int addChild(BaseElement* child) override;
    void removeChildWithID(int id) override;
    void removeChild(BaseElement* child) override;
    BaseElement* getChild(int id) override;
    int childrenCount() override;
    // Whether a point on the screen lies in the window: a touch outside it reaches nothing inside.
    bool holdsPoint(float x, float y) const
    {
        return drawX <= x && x < drawX + width && drawY <= y && y < drawY + height;
    }
    bool processTouchDown(float x, float y, int touchIndex) override;
    bool processTouchUp(float x, float y, int touchIndex) override;
    bool processTouchMove(float x, float y, int touchIndex) override;

    // A null content is replaced by an empty one.
    virtual ScrollableContainer* initWithWidthHeightContainer(float w, float h, BaseElement* content);
    virtual ScrollableContainer* initWithWidthHeightContainerWidthHeight(float w, float h, float cw, float ch);
    // Room for n points, none of them set yet; an earlier block is dropped.
    virtual void turnScrollPointsOnWithCapacity(int n);
    // Returns the point's index, or -1 when there is no room for it.
    virtual int addScrollPointAtXY(float x, float y);
    // (x, y) is a scroll offset. An id outside the capacity is refused.
    virtual void addScrollPointAtXYwithID(float x, float y, int id);
    // -1 while scroll points are off.
    virtual int getTotalScrollPoints();
    // The content position of point i; the current one for an index that names no point.
    virtual Vector getScrollPoint(int i);
    virtual Vector getScroll();
    virtual Vector getMaxScroll();
    // Jumps without notification.
    virtual void setScroll(Vector s);
    // Jumps and tells the delegate the point was reached; nothing for an index that names no point.
    virtual void placeToScrollPoint(int i);
    // Travels to the point (the index clamped to the points there are); nothing without points.
    virtual void moveToScrollPointmoveMultiplier(int index, float multiplier);
    // Picks the target: the nearest point the content can reach within 90° of dir, or the nearest
    // one at all for dir (0, 0) or when none lies that way. No candidate: no travel.
    virtual void calculateNearsetScrollPointInDirection(Vector dir);
    // Moves the content by d within its limits and returns the movement made.
    virtual Vector moveContainerBy(Vector d);
    // One frame of travel towards the content position p.
    virtual void moveToPointDeltaSpeed(Vector p, float dt, float speed);
    virtual void startMovingToSpointInDirection(Vector dir);
    void provideScrollPosMaxScrollPosScrollCoeff(Vector* pos, Vector* maxPos, Vector* coeff) override;

    // --- fields, in order ---

    BaseElement* container; // child 0 of the scroll view's own list
    Vector lastTouch;       // (-1000, -1000): no touch
    Vector lastMove;
    Vector inertia;
    float moveTimer;
    bool movingToScrollPoint;
    int32_t targetScrollPoint;
    int32_t lastTargetScrollPoint;
    float moveMultiplier;
    Vector* scrollPoints;                  // owned, content positions
    int32_t scrollPointsCount;             // -1 while scroll points are off
    int32_t scrollPointsCapacity;          // -1 while scroll points are off
    ScrollableContainerProtocol* delegate; // weak
    int32_t touchState;
    float touchDelayTimer;
    float heldTouchUpTimer;
    float heldTouchX;
    float heldTouchY;
    int32_t heldTouchIndex;
    Vector dragDistance;
    bool heldTouchDelivered;
    float inertiaWindow;
    bool bounceX;
    bool bounceY;
    Vector cancelThreshold;
    float maxStep;
    bool resetScrollOnShow;
    bool childrenPriorityOnDown;
    bool childrenPriorityOnMove;
    bool childrenPriorityOnUp;
    bool cancelChildrenOnDrag;
    Vector flingThreshold; // NaN: never exceeded
    bool useScrollBounds;
    Vector scrollBoundsMin; // content positions
    Vector scrollBoundsMax;

protected:
    Vector contentPosition() const { return Vector{container->x, container->y}; }
    void setContentPosition(Vector p);
    // The lowest content position along each axis: view size - content size.
    Vector minPosition() const;
    bool isScrollPoint(int i) const { return scrollPoints && i >= 0 && i < scrollPointsCount; }
    // The best candidate for dir, or -1.
    int searchScrollPoint(Vector dir) const;
};
