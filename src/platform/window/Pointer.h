#pragma once
// A finger or the mouse as the window reports it, before the canvas gives it a touch slot.
#include <cstdint>

namespace platform {

// Names one finger (or the mouse) for the whole of its touch.
struct PointerId {
    int64_t device;
    int64_t finger;
    bool operator==(const PointerId& o) const { return device == o.device && finger == o.finger; }
};

// Position in points of the launch-size picture: a window scaled since launch has already been
// mapped back, so the receiver sees the same geometry all the time.
struct Pointer {
    PointerId id;
    float x;
    float y;
};

enum class PointerPhase { Began, Moved, Ended, Cancelled };

class PointerListener {
public:
    virtual ~PointerListener() {}
    virtual void pointersChanged(PointerPhase phase, const Pointer* pointers, int count) = 0;
    // The phone's back key: Escape (or the back key SDL reports) on the desktop.
    virtual void backKeyPressed() {}
    // Left/Right arrow keys and mouse-wheel notches: -1 for a step back, +1 for a step on.
    virtual void pageKeyPressed(int direction) {}
};

} // namespace platform
