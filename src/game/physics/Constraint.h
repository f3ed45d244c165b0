#pragma once
// One link from the point that holds it to another point. It acts on both points; the far end
// holds no mirror constraint.
#include "framework/YObject.h"

class ConstraintedPoint;

class Constraint : public YObject {
public:
    Y_OBJECT_ALLOC(Constraint)

    enum Type {
        DISTANCE = 0,      // brought back to the rest length from both sides
        NOT_MORE_THAN = 1, // pulls, never pushes: a rope
        NOT_LESS_THAN = 2, // pushes, never pulls
    };

    static Constraint* create(ConstraintedPoint* cp, float restLength, int type);

    ConstraintedPoint* cp; // weak: the holder removes the constraint before cp dies
    float restLength;
    int type;
};
