#pragma once
// A list of points relaxed together: update integrates every point, then relaxes all their
// constraints relaxationTimes times, in list order (Gauss-Seidel).
#include "framework/YArray.h"
#include "game/physics/ConstraintedPoint.h"

class ConstraintSystem : public YObject {
public:
    Y_OBJECT_ALLOC(ConstraintSystem)

    ConstraintSystem* init() override;
    void dealloc() override;

    virtual void addPart(ConstraintedPoint* p);
    virtual void addPartAt(ConstraintedPoint* p, int index);
    virtual void update(float dt);

    YArray<ConstraintedPoint>* parts;
    int relaxationTimes;

protected:
    // `passes` relaxation passes over the first n slots, each in list order; empty slots are
    // skipped.
    void relax(int n, int passes);

private:
    void relaxOnce(int n);
    bool isPlainChain(int n);
};
