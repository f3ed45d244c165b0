#include "game/effects/WaterParticles.h"

#include "game/ResourceIds.h"


WaterDrops* WaterDrops::init()
{
    initWithFirstLastQuadCapacity(quadOf(SET_IMG_WATER_TILE, 8), quadOf(SET_IMG_WATER_TILE, 10), 10);
    blendingMode = BLENDING_ADDITIVE;
    duration = 1.0f;
    emissionRate = 0;
    life = 2.0f;
    lifeVar = 0;
    angle = -90;
    angleVar = 50;
    speed = 200;
    speedVar = 20;
    gravity = Vector{0, 350};
    radialAccel = 0;
    radialAccelVar = 1;
    tangentialAccel = 0;
    tangentialAccelVar = 1;
    sourcePosVar = Vector{0, 0};
    startSize = Vector{1, 1};
    startSizeVar = Vector{0, 0};
    rotationSpeed = 0;
    rotationSpeedVar = 600;
    startColor = endColor = RGBAColor{1, 1, 1, 1};
    startColorVar = endColorVar = RGBAColor{0, 0, 0, 0};
    return this;
}

WaterBubbles* WaterBubbles::init()
{
    initWithFirstLastQuadCapacity(quadOf(SET_IMG_WATER_TILE, 4), quadOf(SET_IMG_WATER_TILE, 5), 40);
    blendingMode = BLENDING_ADDITIVE;
    duration = -1;
    emissionRate = 2;
    life = 5.0f;
    lifeVar = 1.0f;
    angle = 0;
    angleVar = 0;
    speed = 100;
    speedVar = 0;
    gravity = Vector{0, 0};
    radialAccel = radialAccelVar = 0;
    tangentialAccel = tangentialAccelVar = 0;
    // The initialiser has just given the element the logical screen's width.
    sourcePosVar = Vector{width / 2, 0};
    startSize = Vector{0.7f, 0.7f};
    startSizeVar = Vector{0.3f, 0.3f};
    rotationSpeed = rotationSpeedVar = 0;
    startColor = RGBAColor{1, 1, 1, 0.6f};
    startColorVar = RGBAColor{0, 0, 0, 0};
    endColor = RGBAColor{1, 1, 1, 0};
    endColorVar = RGBAColor{0, 0, 0, 0};
    return this;
}
