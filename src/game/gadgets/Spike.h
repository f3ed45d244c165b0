#pragma once
// Spike: a bar of spikes in one of four lengths. The scene breaks a candy that crosses either long
// edge of its collision quad (or bounces it off under superpowers). The spike keeps that quad,
// 10 px thick and as long as its art, rotated with it; a window in which the scene counts
// contacts; and the pulsing outline shown while superpowers are on. Main thread only.
#include <cstdint>

#include "math/ValueTypes.h"
#include "game/FanDriftable.h"
#include "graphics/timeline/TimelineDelegate.h"

class BaseElement;

class Spike : public FanDriftable, public TimelineDelegate {
public:
    Y_OBJECT_ALLOC(Spike)

    // Autoreleased; null for a size outside 1 to 4 (the scene's map check reports such maps).
    static Spike* createWithPosXYWidthAngle(float x, float y, int size, double angle);

    // Timelines and children by animDelta; the mover by delta only while moverRuns (false while
    // time is paused and in levels with clocks); the quad follows a mover or a turning timeline;
    // the counting window runs down by delta.
    virtual void update(float delta, float animDelta, bool moverRuns);
    using FanDriftable::update;
    // A turning timeline has ended.
    virtual void timelineFinished(Timeline* timeline) override;

    // angleRadians and the collision quad from the rotation.
    void updateRotation();
    // The outline: built at the first showing with `count` frames, reused afterwards.
    BaseElement* createBoundsAnim(int count);
    void playBoundsAnim(int count);
    // Nothing before the first showing.
    void stopBoundsAnim();

    double angleRadians;
    // (x ∓ w/2, y - 5) and (x ∓ w/2, y + 5), w the art's width, rotated about the position.
    Vector collisionQuad[4];
    bool toggled;     // the map's "toggled"; no rule reads it
    bool turning;     // a timeline turns the spike: update keeps the quad with it
    bool bounceLatch; // set by the scene while it bounces a candy off under superpowers
    int32_t bounceCount;
    float bounceWindow; // seconds left in the counting window; 0: idle
};

// Runs a started counting window down by delta; each time it ends, the count clears and the window
// starts again (0.5 s). A window at 0 stays idle.
void runBounceWindow(float* window, int32_t* count, float delta);
