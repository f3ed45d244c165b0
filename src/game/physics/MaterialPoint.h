#pragma once
// A mass point with its own gravity and ten force slots; the base of ConstraintedPoint, never made
// by itself. Positions in design-space pixels (y grows downward), times in seconds.
#include "math/ValueTypes.h"
#include "framework/YObject.h"

class MaterialPoint : public YObject {
public:
    static constexpr int kForceSlots = 10;
    static constexpr float kGravity = 1568.0f;

    MaterialPoint* init() override;
    void dealloc() override;

    virtual void setWeight(float w);
    virtual void resetForces();
    virtual void resetAll();
    // Slots 0 to 9; any other id is ignored (getForce gives (0, 0)).
    virtual void setForcewithID(Vector force, int id);
    virtual void deleteForce(int id);
    virtual Vector getForce(int id);
    // Moves only pos, so the next Verlet step turns the change into velocity.
    virtual void applyImpulseDelta(Vector impulse, float delta);
    // dt in equal sub-steps: dt / precision truncated, plus one.
    virtual void updatewithPrecision(float dt, float precision);
    virtual void update(float dt) = 0;

    // On an 8-byte boundary, so that a position never straddles two cache lines or pages: each
    // access to one that does costs many cycles (the rope step once ran 1.8 times slower because
    // one of its points lay across a page).
    alignas(8) Vector pos;
    Vector posDelta;
    Vector v;
    Vector aStep;
    float weight;
    float invWeight;
    Vector a;
    Vector gravity;
    bool disableGravity;
    Vector* forces;
    int highestForceIndex;
};
