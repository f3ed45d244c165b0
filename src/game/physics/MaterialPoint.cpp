/*
 * Holds the mass, gravity and force slots that a derived point's update reads, and splits a long
 * time step into equal shorter ones. highestForceIndex bounds the slots update has to add up.
 */
#include "game/physics/MaterialPoint.h"

MaterialPoint* MaterialPoint::init()
{
    forces = new Vector[kForceSlots]();
    setWeight(1.0f);
    // Comes after the allocation because it clears the slots; being virtual, it also runs the
    // derived class's reset.
    resetAll();
    return this;
}

void MaterialPoint::dealloc()
{
    delete[] forces;
    forces = nullptr;
    YObject::dealloc();
}

void MaterialPoint::setWeight(float w)
{
    weight = w;
    invWeight = 1.0f / w;
    gravity = Vector{0.0f, kGravity * w};
}

void MaterialPoint::resetForces()
{
    for (int i = 0; i < kForceSlots; ++i)
        forces[i] = Vector{0.0f, 0.0f};
    highestForceIndex = -1;
}

void MaterialPoint::resetAll()
{
    resetForces();
    pos = posDelta = v = aStep = a = Vector{0.0f, 0.0f};
}

void MaterialPoint::setForcewithID(Vector force, int id)
{
    if (id < 0 || id >= kForceSlots)
        return;
    forces[id] = force;
    if (id > highestForceIndex)
        highestForceIndex = id;
}

void MaterialPoint::deleteForce(int id)
{
    if (id < 0 || id >= kForceSlots)
        return;
    // highestForceIndex stays as it is; the emptied slot merely adds zero.
    forces[id] = Vector{0.0f, 0.0f};
}

Vector MaterialPoint::getForce(int id)
{
    if (id < 0 || id >= kForceSlots)
        return Vector{0.0f, 0.0f};
    return forces[id];
}

void MaterialPoint::applyImpulseDelta(Vector impulse, float delta)
{
    if (impulse.x == 0.0f && impulse.y == 0.0f)
        return;
    pos.x += impulse.x * delta;
    pos.y += impulse.y * delta;
}

void MaterialPoint::updatewithPrecision(float dt, float precision)
{
    float quotient = dt / precision;
    // A zero or NaN precision would make the count undefined.
    if (!(quotient > -2147483648.0f && quotient < 2147483647.0f))
        return;
    int k = static_cast<int>(quotient);
    if (k < 0)
        return;
    // For dt 0.05 and precision 0.02 the quotient 2.5 truncates to 2, so three steps of about
    // 0.0167 run, none longer than the precision.
    int n = k + 1;
    float step = dt / static_cast<float>(n);
    for (int i = 0; i < n; ++i)
        update(step);
}
