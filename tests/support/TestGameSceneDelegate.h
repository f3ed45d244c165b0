#pragma once
// The game scene as the level elements see it, for tests: candy points by slot, the rope
// releases asked of it, written down as "release <slot> at once" or "release <slot> later", the
// superpower state and the candies by slot. Header only.
#include <string>
#include <vector>

#include "framework/YArray.h"
#include "game/GameSceneDelegate.h"
#include "game/elements/Candy.h"
#include "game/physics/ConstraintedPoint.h"

namespace testsupport {

class TestGameSceneDelegate : public GameSceneDelegate {
public:
    static constexpr int SLOTS = 7;

    ~TestGameSceneDelegate() override
    {
        for (ConstraintedPoint*& p : points)
            releaseAndClear(p);
        releaseAndClear(candies);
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
    int getSuperpowerState() override { return superpowers; }
    YArray<Candy>* getCandies() override { return candies; }
    bool currentPackAndLevel(int& p, int& l) override
    {
        if (pack < 0)
            return false;
        p = pack;
        l = level;
        return true;
    }
    // The level being played, as the scene's map loader would give it.
    void playLevel(int p, int l)
    {
        pack = p;
        level = l;
    }

    // A candy for the slot in the candy list (its point put at `pos` as by putCandy), with the
    // slot as its index. Retained here.
    Candy* putCandyElement(int slot, Candy* candy, Vector pos)
    {
        putCandy(slot, pos);
        if (!candies)
            candies = YArray<Candy>::alloc()->initWithCapacityandOverReallocValue(SLOTS, SLOTS);
        candy->candyIndex = slot;
        candy->x = pos.x;
        candy->y = pos.y;
        candies->setObjectAt(candy, slot);
        return candy;
    }

    ConstraintedPoint* points[SLOTS] = {};
    std::vector<std::string> releases;
    int superpowers = 0;
    YArray<Candy>* candies = nullptr;
    int pack = -1; // -1: no level
    int level = -1;
};

} // namespace testsupport
