#pragma once
// Bomb: a weight that hangs on ropes like the candy and goes off when the scene says so. It owns
// its mass point and is drawn where the point is; it can ride a rocket and pass through socks.
// Its pointIndex is 7 to 11. Main thread only.
#include "game/Weight.h"

class Bomb : public Weight {
public:
    Y_OBJECT_ALLOC(Bomb)

    // Autoreleased: quad `quad` of texture resource res, its point at (x, y).
    static Bomb* createWithParams(int res, int quad, float x, float y);
    // While time runs the point steps by stepDelta; then the timelines and the mover by delta.
    virtual void update(float delta, float stepDelta, bool timeRuns);
    using Weight::update;

    // A bomb that went off is gone for the rules; until then water lifts it and sharp edges set
    // it off. A pause holds its bubble's picture whether it floats or not.
    bool live() const override { return !exploded; }
    bool buoyant() const override { return true; }
    bool fragile() const override { return true; }
    bool pauseHoldsBubble() const override { return !exploded; }

    bool exploded;
};
