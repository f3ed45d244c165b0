#pragma once
// Bomb: a weight that hangs on ropes like the candy and goes off when the scene says so. It owns
// its mass point and is drawn where the point is; it can ride a rocket and pass through socks.
// Main thread only.
#include <cstdint>

#include "game/FanDriftable.h"

class ConstraintedPoint;
class Rocket;
class Sock;
class YObject;

class Bomb : public FanDriftable {
public:
    Y_OBJECT_ALLOC(Bomb)

    // Autoreleased: quad `quad` of texture resource res, its point at (x, y).
    static Bomb* createWithParams(int res, int quad, float x, float y);
    // The scene's delayed call at the end of a sock teleport (see Axe::teleport).
    static void teleport(void* context, YObject* element);

    void dealloc() override;
    // At the point's position.
    void draw() override;

    // While time runs the point steps by stepDelta; then the timelines and the mover by delta.
    virtual void update(float delta, float stepDelta, bool timeRuns);

    ConstraintedPoint* point; // owned; weight 1
    bool inBubble;
    Sock* teleportTarget; // not retained; null when none
    float teleportSpeed;
    int32_t pointIndex; // the scene's number for this weight (7 to 11)
    Rocket* rocket;     // not retained
    float ropeAngle;
    bool followsRope;
    bool exploded;
};
