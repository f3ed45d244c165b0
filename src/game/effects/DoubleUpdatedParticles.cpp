/*
 * Advances the particle system by two full steps of dt a call, so 0.1 s of frame time ages
 * particles by 0.2 s.
 */
#include "game/effects/DoubleUpdatedParticles.h"

void DoubleUpdatedParticles::update(float dt)
{
    ParticlesSystem::update(dt);
    ParticlesSystem::update(dt);
}
