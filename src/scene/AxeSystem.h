#pragma once
// The axes of a level: weights a rope may hold that break the candies they reach (throw them back
// under the player's powers) and cut the chains they come close to, one link a chain. An axe that falls
// off the screen leaves the level.
#include "game/gadgets/Axe.h"
#include "math/ValueTypes.h"
#include "scene/LevelEvents.h"
#include "scene/WeightRules.h"

class AxeSystem : public WeightListSystem<Axe>, private OutlinedKind {
public:
    explicit AxeSystem(GameScene& scene);

    // Cuts the chains near the axe, one link a chain.
    void cutTheUnbreakable(Axe* axe);
    // The powers' outlines.
    void showOutlines(int pulses) override;
    void hideOutlines() override;

    void load(XMLNode* object);
    // The step's stage.
    void stage(float dt, float step);
    void digest(StateWriter& w) const;

private:
    // The effects of one chain cut at p by the axe.
    void chainCutEffects(Axe* axe, Vector p);

};
