#pragma once
// Told by a particle system, on every update from then on, that it stopped and its last particle
// died; the receiver usually removes the system.
class ParticlesSystem;

class ParticleSystemDelegate {
public:
    virtual ~ParticleSystemDelegate() {}
    virtual void particlesFinished(ParticlesSystem* system) = 0;
};
