/*
 * Fills in the emitter numbers of a short braked puff and of two endless exhaust trails. The
 * trails share one group of settings, and each then adds its own source spread and start size,
 * which the shared group leaves unset. The puff is updated twice a frame, the trails once.
 */
#include "game/effects/GadgetParticles.h"

#include <cmath>

#include "framework/ValueHelpers.h"
#include "game/ResourceIds.h"
#include "game/effects/ParticleSettings.h"

using namespace particlecolor;

namespace {

// Motion and look the two exhaust systems share: endless, along `a` (degrees) ± `angleVar`.
void applyExhaustSettings(Particles* p, float a, float angleVar, float life, float lifeVar)
{
    p->blendingMode = BLENDING_ADDITIVE;
    setEmission(p, -1, 20, life, lifeVar);
    setFlight(p, a, angleVar, 100, 10, Vector{0, 0});
    // With no jitter and no gravity, each particle keeps its birth direction and its speed of 90
    // to 110 px/s.
    setNoPull(p, 0);
    p->startSizeVar = Vector{0, 0};
    setSpin(p, 0, 0);
    setSolidColors(p, WHITE, CLEAR);
}

} // namespace

// The pull is (-900, 0) turned by the same angle, so it opposes the puff whichever way that
// points. Even the slowest particle, born at 800 px/s, keeps about 260 px/s at death, so none
// flies back.
PumpDirt* PumpDirt::initWithRotation(float a)
{
    initWithFirstLastQuadCapacity(quadOf(SET_IMG_OBJ_PUMP, 6), quadOf(SET_IMG_OBJ_PUMP, 8), 10);
    blendingMode = BLENDING_PREMULTIPLIED;
    setEmission(this, 0.6f, 100, 0.6f, 0);
    // 900 px/s² against the puff: it loses 540 px/s over its life.
    setFlight(this, a, 10, 900, 100, vectRotate(Vector{-900, 0}, static_cast<double>(a) * M_PI / 180.0));
    setNoPull(this, 0);
    sourcePosVar = Vector{0, 0};
    setStartSize(this, Vector{2, 2}, Vector{0, 0});
    setSpin(this, 0, 0);
    setSolidColors(this, RGBAColor{1, 1, 1, 0.6f}, CLEAR);
    return this;
}

RocketSparks* RocketSparks::initWith(float a)
{
    // 20 sparks a second living at most 0.6 s make about 12 at once, well within the 40.
    initWithFirstLastQuadCapacity(quadOf(SET_IMG_OBJ_ROCKET, 6), quadOf(SET_IMG_OBJ_ROCKET, 9), 40);
    applyExhaustSettings(this, a, 10, 0.5f, 0.1f);
    sourcePosVar = Vector{10, 10};
    startSize = Vector{0.5f, 0.5f};
    return this;
}

RocketClouds* RocketClouds::initWith(float a)
{
    initWithQuadCapacity(quadOf(SET_IMG_OBJ_ROCKET, 5), 20);
    applyExhaustSettings(this, a, 15, 5.4f, 0.1f);
    sourcePosVar = Vector{20, 20};
    startSize = Vector{0.8f, 0.8f};
    setEndSize(this, Vector{1, 1}, Vector{0, 0});
    return this;
}
