#pragma once
// The clock the frame loop reads: seconds on a monotonic scale (never set back by the system
// clock), and a wait for a moment on it, so that the loop sleeps until its next frame is due.
namespace platform {

class FrameClock {
public:
    virtual ~FrameClock() = default;
    virtual double now() = 0;
    // Returns at once when the moment has passed.
    virtual void waitUntil(double moment) = 0;
};

class MonotonicClock : public FrameClock {
public:
    double now() override;
    void waitUntil(double moment) override;
};

} // namespace platform
