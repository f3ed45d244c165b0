/*
 * Moves a point by Verlet integration and keeps its list of distance constraints to other points.
 * update turns gravity and the set forces into a displacement and ignores the constraints;
 * satisfyConstraints then corrects the positions, so it belongs after update. The lookups by
 * neighbour share one linear search and act on the first match. A constraint is stored only with
 * the point it was added to, though relaxing it can move both ends.
 */
#include "game/physics/ConstraintedPoint.h"

ConstraintedPoint* ConstraintedPoint::create()
{
    ConstraintedPoint* p = alloc();
    p->init();
    p->autorelease();
    return p;
}

ConstraintedPoint* ConstraintedPoint::init()
{
    // MaterialPoint::init ends in resetAll, which empties the constraint list: make it first.
    YArray<Constraint>* list = YArray<Constraint>::alloc();
    list->init();
    constraints = list;
    MaterialPoint::init();
    prevPos = Vector{kUnset, kUnset};
    // resetAll leaves pin alone, so it gets its first value here, and a pinned point stays pinned
    // through a reset.
    pin = Vector{kFree, kFree};
    return this;
}

void ConstraintedPoint::dealloc()
{
    releaseAndClear(constraints);
    MaterialPoint::dealloc();
}

void ConstraintedPoint::resetAll()
{
    MaterialPoint::resetAll();
    prevPos = Vector{kUnset, kUnset};
    removeConstraints();
}

void ConstraintedPoint::update(float dt)
{
    Vector force = {0.0f, 0.0f};
    if (!disableGravity)
        force = gravity;
    for (int i = 0; i <= highestForceIndex; ++i) {
        force.x += forces[i].x;
        force.y += forces[i].y;
    }
    // gravity already contains the weight, so it cancels out: at weight 2, 3136 * 0.5 gives 1568
    // again. Forces from the slots do shrink with weight.
    a = Vector{force.x * invWeight, force.y * invWeight};
    float dt2 = dt * dt;
    aStep = Vector{a.x * dt2, a.y * dt2};
    if (prevPos.x == kUnset)
        prevPos = pos;
    // The carried-over part is the last displacement, not scaled by dt: steps of uneven length
    // change the point's speed.
    posDelta = Vector{(pos.x - prevPos.x) + aStep.x, (pos.y - prevPos.y) + aStep.y};
    float invDt = 1.0f / dt;
    v = Vector{posDelta.x * invDt, posDelta.y * invDt};
    // Must come before pos moves, or the next step would find no displacement to carry on.
    prevPos = pos;
    pos = Vector{pos.x + posDelta.x, pos.y + posDelta.y};
}

void ConstraintedPoint::addConstraintwithRestLengthofType(ConstraintedPoint* p, float restLength, int type)
{
    Constraint* c = Constraint::alloc();
    c->init();
    c->cp = p;
    c->restLength = restLength;
    c->type = type;
    constraints->addObject(c);
    c->release();
}

Constraint* ConstraintedPoint::firstConstraintTo(ConstraintedPoint* p)
{
    int n = constraints->count();
    for (int i = 0; i < n; ++i) {
        Constraint* c = constraints->objectAtIndex(i);
        if (c && c->cp == p)
            return c;
    }
    return nullptr;
}

void ConstraintedPoint::removeConstraint(ConstraintedPoint* p)
{
    int n = constraints->count();
    for (int i = 0; i < n; ++i) {
        Constraint* c = constraints->objectAtIndex(i);
        if (c && c->cp == p) {
            constraints->removeObjectAtIndex(i);
            // Leaving at once matters: n was read before the removal and is now one too high.
            return;
        }
    }
}

void ConstraintedPoint::removeConstraints()
{
    if (constraints)
        constraints->removeAllObjects();
}

void ConstraintedPoint::changeConstraintFromTo(ConstraintedPoint* from, ConstraintedPoint* to)
{
    if (Constraint* c = firstConstraintTo(from))
        c->cp = to;
}

void ConstraintedPoint::changeConstraintFromTowithRestLength(ConstraintedPoint* from, ConstraintedPoint* to,
                                                             float restLength)
{
    if (Constraint* c = firstConstraintTo(from)) {
        c->cp = to;
        c->restLength = restLength;
    }
}

void ConstraintedPoint::changeRestLengthToFor(float restLength, ConstraintedPoint* p)
{
    if (Constraint* c = firstConstraintTo(p))
        c->restLength = restLength;
}

bool ConstraintedPoint::hasConstraintTo(ConstraintedPoint* p)
{
    return firstConstraintTo(p) != nullptr;
}

float ConstraintedPoint::restLengthFor(ConstraintedPoint* p)
{
    Constraint* c = firstConstraintTo(p);
    return c ? c->restLength : -1.0f;
}

void ConstraintedPoint::satisfyConstraints()
{
    relaxOwnConstraints();
}
