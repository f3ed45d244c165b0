/*
 * Sets up a burst of ten additively blended particles, drawn from firefly quads 1 to 3 about a
 * given point, and starts it at once.
 */
#include "scene/HintParticles.h"

#include <cmath>

#include "game/ResourceIds.h"
#include "game/effects/ParticleSettings.h"

namespace {
constexpr int SET_IMG_FIREFLY = 62;
constexpr int PARTICLES = 10;
} // namespace

HintParticles* HintParticles::initWithPos(Vector position)
{
    initWithFirstLastQuadCapacity(quadOf(SET_IMG_FIREFLY, 1), quadOf(SET_IMG_FIREFLY, 3), PARTICLES);
    setEmission(this, 0.3f, 0, 0.7f, 0.2f);
    setFlight(this, 0, 360, 200, 50, Vector{0, 0});
    setNoPull(this, 0);
    sourcePos = position;
    sourcePosVar = Vector{5, 5};
    startSize = Vector{1.4f, 1.4f};
    startSizeVar = Vector{0, 0};
    endSize = Vector{NAN, NAN};
    endSizeVar = Vector{0, 0};
    rotationSpeed = rotationSpeedVar = 0;
    setSolidColors(this, RGBAColor{1, 1, 1, 0.6f}, RGBAColor{0, 0, 0, 0});
    blendingMode = BLENDING_ADDITIVE;
    // Comes last, when the settings are in place; the count equals the capacity given above.
    startSystem(PARTICLES);
    return this;
}
