#pragma once
// The point every user of the physics creates: a MaterialPoint with the previous position of the
// Verlet scheme, an optional pin and its constraints to other points.
#include "framework/YArray.h"
#include "game/physics/Constraint.h"
#include "game/physics/MaterialPoint.h"

class ConstraintedPoint : public MaterialPoint {
public:
    Y_OBJECT_ALLOC(ConstraintedPoint)
    static ConstraintedPoint* create();

    // prevPos holding this in x means "no previous position": the next step starts at rest.
    static constexpr float kUnset = 2147483648.0f;
    static constexpr float kFree = -1.0f;

    ConstraintedPoint* init() override;
    void dealloc() override;
    void resetAll() override;
    void update(float dt) override;

    virtual void addConstraintwithRestLengthofType(ConstraintedPoint* p, float restLength, int type);
    virtual void removeConstraint(ConstraintedPoint* p);
    virtual void removeConstraints();
    virtual void changeConstraintFromTo(ConstraintedPoint* from, ConstraintedPoint* to);
    virtual void changeConstraintFromTowithRestLength(ConstraintedPoint* from, ConstraintedPoint* to,
                                                      float restLength);
    virtual void changeRestLengthToFor(float restLength, ConstraintedPoint* p);
    virtual bool hasConstraintTo(ConstraintedPoint* p);
    // -1 when there is no constraint to p.
    virtual float restLengthFor(ConstraintedPoint* p);
    // One relaxation pass over this point's own constraints.
    virtual void satisfyConstraints();

    bool isPinned() const { return pin.x != kFree; }

    Vector prevPos;
    Vector pin; // (-1, -1) when free; only x is tested
    YArray<Constraint>* constraints;

private:
    Constraint* firstConstraintTo(ConstraintedPoint* p);
};
