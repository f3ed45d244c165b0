/*
 * Sets up three one-shot bursts by filling in the settings of a particle system. Each preset
 * starts with its quad initialiser, which also fixes the particle limit, then takes the shared
 * fountain and adds its own emission, sizes, spin and colours.
 */
#include "game/effects/RewardParticles.h"

#include "game/ResourceIds.h"
#include "game/effects/ParticleSettings.h"

using namespace particlecolor;

namespace {

// A fountain thrown upwards in a wide fan at `speed` ± `speedVar` px/s, additive, with no radial or
// tangential pull.
void applyFountainSettings(Particles* p, float speed, float speedVar, Vector gravity)
{
    p->blendingMode = BLENDING_ADDITIVE;
    // With y growing downwards, -90 degrees is straight up; 160 either way leaves only a 40 degree
    // gap below.
    setFlight(p, -90, 160, speed, speedVar, gravity);
    setNoPull(p, 0);
    p->sourcePosVar = Vector{0, 0};
}

} // namespace

LockParticles* LockParticles::init()
{
    initWithQuadCapacity(quadOf(SET_IMG_PACK_SELECTION, 26), 30);
    // Speeds run from 80 to 480 px/s, and the positive y gravity pulls the pieces back down.
    applyFountainSettings(this, 280, 200, Vector{0, 150});
    setEmission(this, 3.5f, 100, 4.0f, 0.5f);
    setStartSize(this, Vector{1, 1}, Vector{0.3f, 0.3f});
    setEndSize(this, Vector{0, 0}, Vector{0, 0});
    setSpin(this, 0, 600);
    setSolidColors(this, WHITE, CLEAR_WHITE);
    return this;
}

StarParticles* StarParticles::initWithParam(bool firstArt)
{
    // The pairs are neighbours in the art: quads 26 and 27, or 28 and 29.
    const int first = firstArt ? 26 : 28;
    initWithFirstLastQuadCapacity(quadOf(SET_IMG_RESULT_SCREEN, first), quadOf(SET_IMG_RESULT_SCREEN, first + 1),
                                  15);
    applyFountainSettings(this, 300, 200, Vector{0, 150});
    setEmission(this, 4.0f, 100, 5.0f, 0);
    setStartSize(this, Vector{0.9f, 0.9f}, Vector{0.3f, 0.3f});
    setEndSize(this, Vector{0, 0}, Vector{0, 0});
    setSpin(this, 0, 600);
    startColor = endColor = WHITE;
    // The alpha does not vary, so a star goes by shrinking and not by fading.
    startColorVar = endColorVar = RGBAColor{1, 1, 1, 0};
    return this;
}

DailyGiftParticles* DailyGiftParticles::init()
{
    initWithQuadCapacity(quadOf(SET_IMG_DAILY_REWARD, 15), 15);
    applyFountainSettings(this, 300, 100, Vector{0, 125});
    setEmission(this, 1.5f, 100, 1.5f, 0);
    setStartSize(this, Vector{0.7f, 0.7f}, Vector{0.3f, 0.3f});
    setEndSize(this, Vector{0.5f, 0.5f}, Vector{0.3f, 0.3f});
    setSpin(this, 0, 300);
    setSolidColors(this, WHITE, CLEAR_WHITE);
    return this;
}
