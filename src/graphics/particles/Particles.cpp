/*
 * Draws an emitter's particles as tinted atlas quads, keeping drawer slot i in step with particle
 * record i. The base class drives it: a birth runs initParticle, which writes the slot's texture
 * coordinates, then onParticleUpdated, which writes corners and colour and runs again after each
 * move. On a death, onParticleRemoved repeats in the drawer the move the base is about to make in
 * its buffer. The living quads therefore stay packed at the front, and draw needs just their
 * count.
 */
#include "graphics/particles/Particles.h"

#include <cmath>

#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/ImageMultiDrawerWithColors.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/texture/Texture2D.h"

Particles* Particles::initWithTextureFirstLastQuadCapacity(Texture2D* t, int first, int last, int capacity)
{
    initWithCapacity(capacity);
    releaseAndClear(drawer);
    drawer = ImageMultiDrawerWithColors::alloc();
    // Sized by totalParticles, not capacity: it stays 0 when the base could not allocate its
    // buffer, so the slots match the records.
    drawer->initWithTextureandCapacity(t, totalParticles);
    width = ScreenSizeMgr::SCREEN.x;
    height = ScreenSizeMgr::SCREEN.y;
    retainInto(texture, t);
    firstQuad = first & 0xffff;
    lastQuad = last & 0xffff;
    return this;
}

Particles* Particles::initWithTextureCapacity(Texture2D* t, int capacity)
{
    return initWithTextureFirstLastQuadCapacity(t, 0, t ? t->quadsCount - 1 : 0, capacity);
}

Particles* Particles::initWithFirstLastQuadCapacity(int firstQuadId, int lastQuadId, int capacity)
{
    // For example, 0x50002 and 0x50006 give resource 5, quads 2 to 6; the resource half of
    // lastQuadId is ignored.
    return initWithTextureFirstLastQuadCapacity(textureForResource(firstQuadId >> 16), firstQuadId & 0xffff,
                                                lastQuadId & 0xffff, capacity);
}

Particles* Particles::initWithQuadCapacity(int quadId, int capacity)
{
    return initWithFirstLastQuadCapacity(quadId, quadId, capacity);
}

void Particles::dealloc()
{
    releaseAndClear(texture);
    releaseAndClear(drawer);
    ParticlesSystem::dealloc();
}

void Particles::initParticle(Particle* p)
{
    ParticlesSystem::initParticle(p);
    // A range given downwards is taken as the same range upwards.
    const int low = firstQuad < lastQuad ? firstQuad : lastQuad;
    const int high = firstQuad < lastQuad ? lastQuad : firstQuad;
    const int q = low + static_cast<int>(random.uniform(static_cast<uint32_t>(high - low) + 1));
    // The slot comes from the record's address, so p must point into particles.
    const int slot = static_cast<int>(p - particles);
    Quad2D texels{};
    p->quadSize = Vector{0, 0};
    // A quad the atlas does not have (or no texture at all) gives an invisible particle.
    if (texture && q < texture->quadsCount) {
        texels = texture->quadTexCoords[q];
        p->quadSize = Vector{texture->quadRects[q].w, texture->quadRects[q].h};
    }
    if (drawer && slot >= 0 && slot < totalParticles) {
        Quad2D corners{};
        // The corners have no area yet; addParticle calls onParticleUpdated next, which places
        // them.
        drawer->setTextureQuadatVertexQuadatIndex(&texels, &corners, slot);
    }
}

void Particles::onParticleUpdated(Particle* p, int i)
{
    if (!drawer || i < 0 || i >= drawer->capacity)
        return;
    const float hw = p->quadSize.x * p->size.x * 0.5f;
    const float hh = p->quadSize.y * p->size.y * 0.5f;
    const float cx = p->pos.x, cy = p->pos.y;
    const float c = static_cast<float>(std::cos(static_cast<double>(p->rotation)));
    const float s = static_cast<float>(std::sin(static_cast<double>(p->rotation)));
    auto corner = [&](float dx, float dy) { return Vector{cx + dx * c - dy * s, cy + dx * s + dy * c}; };
    drawer->vertexQuads[i] = Quad2D{corner(-hw, -hh), corner(hw, -hh), corner(-hw, hh), corner(hw, hh)};
    drawer->colors[i] = p->color;
}

void Particles::onParticleRemoved(Particle*, int i)
{
    // particleCount still includes the dead particle here. With 5 particles and i = 1, slot 4 is
    // copied to slot 1. The texture quad has to move too, because it is written only at birth.
    const int last = particleCount - 1;
    if (!drawer || i == last || i < 0 || last >= drawer->capacity)
        return;
    drawer->textureQuads[i] = drawer->textureQuads[last];
    drawer->vertexQuads[i] = drawer->vertexQuads[last];
    drawer->colors[i] = drawer->colors[last];
}

void Particles::draw()
{
    preDraw();
    if (drawer)
        drawer->drawNumberOfQuadsStartingFrom(particleCount, 0, false);
    postDraw();
}
