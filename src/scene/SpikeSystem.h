#pragma once
// The spikes of a level: a candy that touches one breaks and a fragile weight goes off; while the
// player's powers are on, they throw candies and fragile weights back instead, and show their
// outlines.
#include "game/gadgets/Spike.h"
#include "scene/ElementListSystem.h"
#include "scene/LevelEvents.h"

class ConstraintedPoint;

class SpikeSystem : public ElementListSystem<Spike>, private OutlinedKind {
public:
    // The map's tags of its objects, which loading's fourth pass hands to load.
    static constexpr const char* TAGS[] = {"spike1", "spike2", "spike3", "spike4"};
    explicit SpikeSystem(GameScene& scene);

    void handleSpikeSuperPowerBounce(Spike* spike, ConstraintedPoint* point, float step);
    // The powers' outlines; a map with many spikes asks every kind for fewer pulses.
    bool crowdsOutlines() const override;
    void showOutlines(int pulses) override;
    void hideOutlines() override;

    void load(XMLNode* object);
    // The step's stage; true when a spike broke a candy, which ends the step.
    bool stage(float dt, float step);
    void digest(StateWriter& w) const;
};
