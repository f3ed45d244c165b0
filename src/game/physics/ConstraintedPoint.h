#pragma once
// The point every user of the physics creates: a MaterialPoint with the previous position of the
// Verlet scheme, an optional pin and its constraints to other points.
#include <cmath>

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
    // The body of satisfyConstraints. ConstraintSystem relaxes chains of plain points with its own
    // copy of it, operation for operation: a change here must be made there too.
    inline void relaxOwnConstraints();

    Vector prevPos;
    Vector pin; // (-1, -1) when free; only x is tested
    YArray<Constraint>* constraints;

private:
    Constraint* firstConstraintTo(ConstraintedPoint* p);
};

inline void ConstraintedPoint::relaxOwnConstraints()
{
    if (isPinned()) {
        pos = pin;
        return;
    }
    int n = constraints->count();
    for (int i = 0; i < n; ++i) {
        Constraint* c = constraints->objectAtIndex(i);
        if (!c)
            continue;
        ConstraintedPoint* other = c->cp;
        Vector d = {other->pos.x - pos.x, other->pos.y - pos.y};
        if (d.x == 0.0f && d.y == 0.0f)
            d = Vector{1.0f, 1.0f};
        float dist2 = d.x * d.x + d.y * d.y;
        float r = c->restLength;
        float r2 = r * r;
        if (c->type == Constraint::NOT_LESS_THAN && dist2 >= r2)
            continue;
        if (c->type == Constraint::NOT_MORE_THAN && dist2 <= r2)
            continue;
        float dist = std::sqrt(dist2);
        // The floor of 1 keeps nearly coincident points from flying apart.
        float k = (dist - r) / ((dist > 1.0f ? dist : 1.0f) * (other->invWeight + invWeight));
        pos.x += d.x * invWeight * k;
        pos.y += d.y * invWeight * k;
        if (!other->isPinned()) {
            other->pos.x -= d.x * other->invWeight * k;
            other->pos.y -= d.y * other->invWeight * k;
        }
    }
}
