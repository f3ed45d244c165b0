#pragma once
// Bouncer: a springy pad in two lengths. The scene bounces a candy off either long edge of its
// collision quad, 20 px thick and 40 px shorter than the art, and plays the pad's squash. The pad
// also keeps a window in which the scene counts contacts. Main thread only.
#include <cstdint>

#include "math/ValueTypes.h"
#include "game/FanDriftable.h"

class Bouncer : public FanDriftable {
public:
    Y_OBJECT_ALLOC(Bouncer)

    // Autoreleased; null for a width other than 1 or 2 (the scene's map check reports such maps).
    // Timeline 0 is the squash, ending back on quad 0.
    static Bouncer* createWithPosXYWidthAngle(float x, float y, int width, double angle);

    // As the spike's: timelines by animDelta, the mover while moverRuns, the quad with the mover,
    // the counting window by delta.
    virtual void update(float delta, float animDelta, bool moverRuns);
    using FanDriftable::update;
    // angleRadians and the collision quad from the rotation.
    void updateRotation();

    double angleRadians;
    // (x ∓ h, y - 10) and (x ∓ h, y + 10), h = (width - 40) / 2, rotated about the position.
    Vector collisionQuad[4];
    float bounceLatch; // 0: the scene may bounce a candy now
    int32_t bounceCount;
    float bounceWindow; // seconds left in the counting window; 0: idle
};
