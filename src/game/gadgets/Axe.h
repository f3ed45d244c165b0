#pragma once
// Axe: a weight that hangs on ropes like the candy and cuts the chains it comes close to (the
// scene's rule). It owns its mass point and is drawn where the point is; its blade spins with the
// point's speed. It can ride a rocket and pass through socks, and shows the superpower outline.
// Main thread only.
#include <cstdint>

#include "math/ValueTypes.h"
#include "game/FanDriftable.h"

class BaseElement;
class ConstraintedPoint;
class Image;
class Rocket;
class Sock;
class YObject;

class Axe : public FanDriftable {
public:
    Y_OBJECT_ALLOC(Axe)

    // Autoreleased: quad `quad` of texture resource res, hidden under the axe's own pieces, with
    // its point at (x, y).
    static Axe* createWithParams(int res, int quad, float x, float y);
    // The scene's delayed call at the end of a sock teleport: puts the axe out of its target sock
    // at the kept speed and turns a carried rocket with it. Without a target nothing happens.
    static void teleport(void* context, YObject* element);

    void dealloc() override;
    // At the point's position.
    void draw() override;

    // While time runs the point steps by stepDelta and the blade turns with its speed; then the
    // timelines and the mover by delta.
    virtual void update(float delta, float stepDelta, bool timeRuns);

    // The outline, 20 px wider and taller than the axe.
    BaseElement* createBoundsAnim(int count);
    void playBoundsAnim(int count);
    void stopBoundsAnim();

    ConstraintedPoint* point; // owned; weight 1
    bool inBubble;
    int32_t pointIndex; // the scene's number for this weight (12 to 16)
    float rotateDelta;
    bool followsRope;
    Image* spinner;      // child: the blade
    Sock* teleportTarget; // not retained; null when none
    float teleportSpeed;  // px/s kept for the exit
    Rocket* rocket;       // not retained; the rocket carrying the axe
    float ropeAngle;
};
