#pragma once
// The shield triggers of a level: a candy that enters one moves the creatures' shield to the other
// creature, once for every candies entering together. The shield exists only for them: a level
// without a trigger shields no creature.
#include <cstdint>

#include "game/elements/ShieldTrigger.h"
#include "scene/ElementListSystem.h"

class ShieldTriggerSystem : public ElementListSystem<ShieldTrigger> {
public:
    explicit ShieldTriggerSystem(GameScene& scene);

    // Moves the shield to the other creature.
    void switchWumpetShield();
    int32_t shieldedTarget() const { return shieldedTarget_; }
    const float* shieldTimers() const { return shieldTimers_; }

    // The values every load starts from: no creature shielded.
    void reset();
    // The design's choice of the creature to shield.
    void loadDesign(XMLNode* design);
    // A level with a trigger shields one creature from the start: the design's choice.
    void load(XMLNode* object);
    // The end of a load: the shielded creature hides behind its shield.
    void finishLoad();
    // The step's stage: the shield's timers run, and candies entering a trigger move the shield.
    void stage(float dt, float step);
    void digest(StateWriter& w) const;
    // The time since the shield last moved and since the last leaves.
    void digestTimers(StateWriter& w) const;

private:
    friend struct ShieldTriggerSystemTestAccess;

    int32_t shieldedTarget_ = 0; // -1 none, 0 the basic creature, 1 the ancestor
    float shieldTimers_[2] = {};
    // The shield choice of the design pass: the basic creature's unless a design says otherwise.
    bool shieldOnBasic_ = false;
};
