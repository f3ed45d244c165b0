#pragma once
// What a scroll view with scroll points tells the screen that uses it.
class ScrollableContainer;

class ScrollableContainerProtocol {
public:
    virtual ~ScrollableContainerProtocol() = default;
    // The content has arrived at scroll point `index`.
    virtual void scrollableContainerreachedScrollPoint(ScrollableContainer* view, int index) = 0;
    // The content has started moving towards scroll point `index`.
    virtual void scrollableContainerchangedTargetScrollPoint(ScrollableContainer* view, int index) = 0;
};
