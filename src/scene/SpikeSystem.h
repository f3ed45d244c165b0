#pragma once
// The spikes of a level: a candy that touches one breaks and a bomb goes off; while the
// superpowers are on, they throw candies and bombs back instead, and show their outlines.
#include "scene/ElementListSystem.h"

class ConstraintedPoint;
class GameScene;
class Spike;
class StateWriter;
class XMLNode;

extern template class ElementListSystem<Spike>;

class SpikeSystem : public ElementListSystem<Spike> {
public:
    static constexpr int SLOT = 4;

    explicit SpikeSystem(GameScene& scene);

    void load(XMLNode* object);
    // The step's stage; true when a spike broke a candy, which ends the step.
    bool stage(float dt, float step);
    void handleSpikeSuperPowerBounce(Spike* spike, ConstraintedPoint* point, float step);
    // How often the superpowers' outlines pulse: once where the map holds many spikes.
    int outlinePulses() const;
    void showOutlines(int pulses);
    void hideOutlines();
    void draw();
    void syncDrawState() override;
    void digest(StateWriter& w) const;

    YArray<Spike>* spikes() const { return list_; }
};
