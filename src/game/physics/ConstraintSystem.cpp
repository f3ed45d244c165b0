#include "game/physics/ConstraintSystem.h"

ConstraintSystem* ConstraintSystem::init()
{
    relaxationTimes = 1;
    YArray<ConstraintedPoint>* list = YArray<ConstraintedPoint>::alloc();
    list->init();
    parts = list;
    return this;
}

void ConstraintSystem::dealloc()
{
    releaseAndClear(parts);
    YObject::dealloc();
}

void ConstraintSystem::addPart(ConstraintedPoint* p)
{
    parts->addObject(p);
}

void ConstraintSystem::addPartAt(ConstraintedPoint* p, int index)
{
    parts->insertObjectatIndex(p, index);
}

void ConstraintSystem::relaxOnce(int n)
{
    for (int i = 0; i < n; ++i) {
        if (ConstraintedPoint* p = parts->objectAtIndex(i))
            p->satisfyConstraints();
    }
}

void ConstraintSystem::update(float dt)
{
    int n = parts->count();
    for (int i = 0; i < n; ++i) {
        if (ConstraintedPoint* p = parts->objectAtIndex(i))
            p->update(dt);
    }
    for (int pass = 0; pass < relaxationTimes; ++pass)
        relaxOnce(n);
}
