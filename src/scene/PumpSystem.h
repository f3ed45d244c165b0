#pragma once
// The level's air pumps: a tap arms a pump, and its puff pushes what is loose in the column of air
// in front of its nozzle.
#include "game/gadgets/Pump.h"
#include "math/ValueTypes.h"
#include "scene/ElementListSystem.h"

class ConstraintedPoint;

class PumpSystem : public ElementListSystem<Pump> {
public:
    // The map's tags of its objects, which loading's fourth pass hands to load.
    static constexpr const char* TAGS[] = {"pump"};
    using ElementListSystem::ElementListSystem;

    // One puff: its animation, sound and dirt, and its air on everything loose in front of it.
    void operatePump(Pump* pump, float step);
    // The air of one puff on one point; `object` gives the box tested. Always true.
    bool handlePumpFlow(Pump* pump, ConstraintedPoint* point, GameObject* object, float step);

    void load(XMLNode* object);
    // An armed pump puffs when its timer runs out.
    void stage(float dt, float step);
    // A finger on a pump arms it; true when one took the finger.
    bool touchDown(Vector w);
    // A finger that moves from `from` to `to` farther than a tap disarms every pump.
    void touchMove(Vector from, Vector to);
    void digest(StateWriter& w) const;
};
