/*
 * Fills in two additive particle presets after their quad initialisers: drops thrown upwards that
 * gravity brings back, and a steady stream of bubbles without gravity.
 */
#include "game/effects/WaterParticles.h"

#include "game/ResourceIds.h"
#include "game/effects/ParticleSettings.h"

using namespace particlecolor;


WaterDrops* WaterDrops::init()
{
    initWithFirstLastQuadCapacity(quadOf(SET_IMG_WATER_TILE, 8), quadOf(SET_IMG_WATER_TILE, 10), 10);
    blendingMode = BLENDING_ADDITIVE;
    setEmission(this, 1.0f, 0, 2.0f, 0);
    // Directions span -140 to -40 degrees; a drop going straight up at 200 px/s turns after about
    // 0.57 s.
    setFlight(this, -90, 50, 200, 20, Vector{0, 350});
    setNoPull(this, 1);
    sourcePosVar = Vector{0, 0};
    setStartSize(this, Vector{1, 1}, Vector{0, 0});
    setSpin(this, 0, 600);
    setSolidColors(this, WHITE, WHITE);
    return this;
}

WaterBubbles* WaterBubbles::init()
{
    initWithFirstLastQuadCapacity(quadOf(SET_IMG_WATER_TILE, 4), quadOf(SET_IMG_WATER_TILE, 5), 40);
    blendingMode = BLENDING_ADDITIVE;
    // Two a second living 4 to 6 s makes about ten bubbles at once, well under the limit of 40.
    setEmission(this, -1, 2, 5.0f, 1.0f);
    setFlight(this, 0, 0, 100, 0, Vector{0, 0});
    setNoPull(this, 0);
    // The initialiser has just given the element the logical screen's width.
    sourcePosVar = Vector{width / 2, 0};
    setStartSize(this, Vector{0.7f, 0.7f}, Vector{0.3f, 0.3f});
    setSpin(this, 0, 0);
    setSolidColors(this, RGBAColor{1, 1, 1, 0.6f}, CLEAR_WHITE);
    return this;
}
