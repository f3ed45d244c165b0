#pragma once
// ParticlesSystem: an emitter element. It makes particles at a rate or in a burst, each with
// start values drawn as value + variance × r (r uniform in [-1, 1), one draw per use), moves them
// every frame under gravity and radial and tangential acceleration, and tells its delegate when it
// has stopped and its last particle has died. Particles draws them; the game's effects are
// subclasses that set the parameters in their initialisers.
//
// The particle buffer is allocated once; nothing is allocated per particle or per frame. A dead
// particle is replaced by the last one, so particle order is not kept. Main thread only.
#include <cstdint>

#include "graphics/element/BaseElement.h"
#include "graphics/particles/ParticleRandom.h"

class ParticleSystemDelegate;

// One particle: 25 floats. Angles in radians, times in seconds, rates per second.
struct Particle {
    Vector startPos; // the emission point when the particle was made
    Vector pos;
    Vector dir; // velocity
    RGBAColor color;
    RGBAColor deltaColor;
    float radialAccel;
    float tangentialAccel;
    float rotation;
    float rotationSpeed;
    Vector size; // scale of the quad
    Vector deltaSize;
    float timeToLive;
    Vector quadSize; // pixels of the atlas quad it shows (set by Particles)
};

class ParticlesSystem : public BaseElement {
public:
    Y_OBJECT_ALLOC(ParticlesSystem)

    void dealloc() override;
    void update(float dt) override;

    // BaseElement::init, the initial parameters, a zero-filled buffer of `capacity` particles.
    virtual ParticlesSystem* initWithCapacity(int capacity);
    // False when full; otherwise makes particle particleCount and counts it.
    virtual bool addParticle();
    virtual void initParticle(Particle* p);
    // Drops the living particles, adds a burst of up to n, starts emitting.
    virtual void startSystem(int n);
    // Living particles go on until their life ends.
    virtual void stopSystem();
    // Restarts the emitting time; the particles are not touched.
    virtual void resetSystem();
    virtual bool isFull();
    // Called after particle i was made or moved by a frame.
    virtual void onParticleUpdated(Particle* p, int i);
    // Called before dead particle i is dropped (the last particle then moves into slot i).
    virtual void onParticleRemoved(Particle* p, int i);

    // (var.x × r1, var.y × r2); r2 is r1 when uniformSizeVar.
    Vector randomizedVector(const Vector& var);

    bool active;
    float duration; // -1: endless
    float elapsed;
    Vector gravity;
    Vector sourcePosVar;
    Vector sourcePos; // both NaN: the element's own position
    float angle;      // degrees
    float angleVar;
    // The particles' start spin, degrees. Hides BaseElement::rotation, the element's own angle.
    float rotation;
    float rotationVar;
    float rotationSpeed; // degrees per second
    float rotationSpeedVar;
    float speed;
    float speedVar;
    float tangentialAccel;
    float tangentialAccelVar;
    float radialAccel;
    float radialAccelVar;
    Vector startSize;
    Vector startSizeVar;
    Vector endSize; // both NaN: the size does not change
    Vector endSizeVar;
    bool uniformSizeVar;
    float life;
    float lifeVar;
    RGBAColor startColor;
    RGBAColor startColorVar;
    RGBAColor endColor;
    RGBAColor endColorVar;
    Particle* particles;
    int32_t particleCount; // living particles occupy records 0 … particleCount - 1
    int32_t totalParticles;
    float emissionRate; // per second; 0: no continuous emission
    float emitCounter;
    ParticleSystemDelegate* delegate; // not retained
    // This system's own stream, seeded from the decoration stream when the system is made; seed it
    // again for a reproducible run.
    ParticleRandom random;

protected:
    // value + variance × r with its own draw.
    float randomized(float value, float variance);
};
