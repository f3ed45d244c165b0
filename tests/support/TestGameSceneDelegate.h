#pragma once
// The game scene as the level elements see it, for tests: candy points by slot, and the rope
// releases asked of it, written down as "release <slot> at once" or "release <slot> later".
// Header only.
#include <string>
#include <vector>

#include "game/GameSceneDelegate.h"
#include "game/physics/ConstraintedPoint.h"

namespace testsupport {

class TestGameSceneDelegate : public GameSceneDelegate {
public:
    static constexpr int SLOTS = 7;

    ~TestGameSceneDelegate() override
    {
        for (ConstraintedPoint*& p : points)
            releaseAndClear(p);
    }

    // A new point at `pos` for the slot (retained here), or null to leave the slot empty.
    ConstraintedPoint* putCandy(int slot, Vector pos)
    {
        ConstraintedPoint* p = ConstraintedPoint::alloc();
        p->init();
        p->pos = pos;
        p->prevPos = pos;
        releaseAndClear(points[slot]);
        points[slot] = p;
        return p;
    }

    ConstraintedPoint* getCandyMatPoint(int i) override
    {
        if (i < 0 || i >= SLOTS)
            return nullptr;
        return points[i];
    }
    void releaseRopeForTheCandy(int i, bool immediate) override
    {
        releases.push_back("release " + std::to_string(i) + (immediate ? " at once" : " later"));
    }

    ConstraintedPoint* points[SLOTS] = {};
    std::vector<std::string> releases;
};

} // namespace testsupport
