#pragma once
// Axe: a weight that hangs on ropes like the candy and cuts the chains it comes close to (the
// scene's rule). It owns its mass point and is drawn where the point is; its blade spins with the
// point's speed. It can ride a rocket and pass through socks, and shows the superpower outline.
// Its pointIndex is 12 to 16. Main thread only.
#include "math/ValueTypes.h"
#include "game/Weight.h"

class BaseElement;
class Image;

class Axe : public Weight {
public:
    Y_OBJECT_ALLOC(Axe)

    // Autoreleased: quad `quad` of texture resource res, hidden under the axe's own pieces, with
    // its point at (x, y).
    static Axe* createWithParams(int res, int quad, float x, float y);
    // While time runs the point steps by stepDelta and the blade turns with its speed; then the
    // timelines and the mover by delta.
    virtual void update(float delta, float stepDelta, bool timeRuns);
    using Weight::update;

    // The outline, 20 px wider and taller than the axe.
    BaseElement* createBoundsAnim(int count);
    void playBoundsAnim(int count);
    void stopBoundsAnim();

    // A rocket that does not turn by itself follows the angle the rope gave the axe.
    float carriedRotation(bool rotatable) const override { return rotatable ? rotation : ropeAngle; }
    void stopSpin() override { rotateDelta = 0; }
    // The rope turns the axe's logical angle; the blade's own spin is the picture's.
    float& ropeRotation() override { return ropeAngle; }
    float& ropeSpin() override { return rotateDelta; }

    float rotateDelta;
    Image* spinner; // child: the blade

protected:
    // It comes out of a sock unturned by its rope.
    void leftSock() override { ropeAngle = 0; }
};
