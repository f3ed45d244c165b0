#pragma once
// Particles: the textured emitter. Every particle shows one atlas quad, chosen at random from a
// range when it is born, rotated, scaled and tinted by its own colour; all of them go to the GPU
// in one draw call.
#include "graphics/particles/ParticlesSystem.h"

class ImageMultiDrawerWithColors;
class Texture2D;

class Particles : public ParticlesSystem {
public:
    Y_OBJECT_ALLOC(Particles)

    void dealloc() override;
    void draw() override;
    void initParticle(Particle* p) override;
    void onParticleUpdated(Particle* p, int i) override;
    void onParticleRemoved(Particle* p, int i) override;

    // (resource id << 16) | quad: one quad for every particle.
    virtual Particles* initWithQuadCapacity(int quadId, int capacity);
    // The texture of resource firstQuadId >> 16, quads firstQuadId & 0xffff to lastQuadId & 0xffff.
    virtual Particles* initWithFirstLastQuadCapacity(int firstQuadId, int lastQuadId, int capacity);
    // Every quad of the texture.
    virtual Particles* initWithTextureCapacity(Texture2D* texture, int capacity);
    virtual Particles* initWithTextureFirstLastQuadCapacity(Texture2D* texture, int firstQuad, int lastQuad,
                                                            int capacity);

    ImageMultiDrawerWithColors* drawer;
    Texture2D* texture;
    int32_t firstQuad;
    int32_t lastQuad;
};
