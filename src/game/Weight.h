#pragma once
// Weight: what a rope may hold besides a candy. It owns its mass point and is drawn where the
// point is; it can float in a bubble, ride a rocket and pass through socks. Each kind says in a
// few virtuals how the rules treat it. Main thread only.
#include <cstdint>

#include "game/FanDriftable.h"

class ConstraintedPoint;
class Rocket;
class Sock;
class YObject;

class Weight : public FanDriftable {
public:
    // The scene's delayed call at the end of a sock teleport: puts the weight out of its target
    // sock at the kept speed and turns a carried rocket with it. Without a target nothing happens.
    static void teleport(void* context, YObject* element);

    void dealloc() override;
    // At the point's position.
    void draw() override;

    // Whether the rules still see it: one that went off is only waiting to go.
    virtual bool live() const { return true; }
    // Whether water lifts it.
    virtual bool buoyant() const { return false; }
    // Whether sharp edges set it off (and, under the superpowers, throw it back).
    virtual bool fragile() const { return false; }
    // Whether a pause of the level's time holds the picture of its bubble.
    virtual bool pauseHoldsBubble() const { return inBubble; }
    // The rotation a rocket carrying it turns with; `rotatable` is the rocket's.
    virtual float carriedRotation(bool rotatable) const;
    // A rocket's pull stops its spin.
    virtual void stopSpin() {}
    // What a rope turns, as the kind keeps it: the rotation it sets and the spin (the turn each
    // step adds once no rope turns it). By default the picture's rotation and ropeAngle.
    virtual float& ropeRotation() { return rotation; }
    virtual float& ropeSpin() { return ropeAngle; }

    ConstraintedPoint* point; // owned; weight 1
    bool inBubble;
    int32_t pointIndex;   // the scene's number for this weight (7 to 16)
    bool followsRope;
    Sock* teleportTarget; // not retained; null when none
    float teleportSpeed;  // px/s kept for the exit
    Rocket* rocket;       // not retained; the rocket carrying it
    float ropeAngle;

protected:
    // What else leaving a sock resets.
    virtual void leftSock() {}
};
