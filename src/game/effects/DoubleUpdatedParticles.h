#pragma once
// Particles that run their whole update twice a frame: every time of such a preset (emission,
// motion, fading, ageing) is particle time and shows in half the real time. Running the same
// step twice keeps the presets' numbers as they are instead of scaling each of them.
#include "graphics/particles/Particles.h"

class DoubleUpdatedParticles : public Particles {
public:
    Y_OBJECT_ALLOC(DoubleUpdatedParticles)

    // A delegate hears particlesFinished twice in a frame once the system is done; the game's
    // pools queue the system and remove it once.
    void update(float dt) override;
};
