#include "game/physics/ConstraintSystem.h"

#include <typeinfo>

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

// True when relaxing point i touches only point i and its predecessor, except that the last point
// may also reach points outside the list (the candy's point is the tail of several ropes): then
// the passes can overlap without changing a single bit.
bool ConstraintSystem::isPlainChain(int n)
{
    for (int i = 0; i < n; ++i) {
        ConstraintedPoint* p = parts->objectAtIndex(i);
        // A subclass may relax in its own way.
        if (!p || typeid(*p) != typeid(ConstraintedPoint))
            return false;
        if (p->isPinned())
            continue;
        ConstraintedPoint* previous = i > 0 ? parts->objectAtIndex(i - 1) : nullptr;
        int m = p->constraints->count();
        for (int k = 0; k < m; ++k) {
            Constraint* c = p->constraints->objectAtIndex(k);
            if (!c || c->cp == previous)
                continue;
            if (i != n - 1 || !c->cp)
                return false;
            for (int j = 0; j < n; ++j) {
                if (parts->objectAtIndex(j) == c->cp)
                    return false;
            }
        }
    }
    return true;
}

void ConstraintSystem::relax(int n, int passes)
{
    if (passes <= 0 || n <= 0)
        return;
    if (passes == 1 || !isPlainChain(n)) {
        for (int pass = 0; pass < passes; ++pass)
            relaxOnce(n);
        return;
    }
    // In a chain, pass m + 1 may relax point i as soon as pass m has relaxed point i + 1: the
    // two share no point with the work in between. Running the passes two points apart gives
    // the processor independent square roots and divisions to overlap, instead of one long chain
    // of them, in exactly the order each point sees in plain passes.
    const int lastTime = n - 1 + 2 * (passes - 1);
    for (int t = 0; t <= lastTime; ++t) {
        int lowest = t - (n - 1) > 0 ? (t - (n - 1) + 1) / 2 : 0;
        int highest = t / 2 < passes - 1 ? t / 2 : passes - 1;
        for (int m = lowest; m <= highest; ++m)
            parts->objectAtIndex(t - 2 * m)->relaxOwnConstraints();
    }
}

void ConstraintSystem::update(float dt)
{
    int n = parts->count();
    for (int i = 0; i < n; ++i) {
        if (ConstraintedPoint* p = parts->objectAtIndex(i))
            p->update(dt);
    }
    relax(n, relaxationTimes);
}
