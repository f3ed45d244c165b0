#pragma once
// Told by the root controller when a view transition has ended.
class TransitionDelegate {
public:
    virtual void transitionFinished() = 0;
    virtual ~TransitionDelegate() {}
};
