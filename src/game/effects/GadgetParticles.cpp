#include "game/effects/GadgetParticles.h"

#include <cmath>

#include "framework/ValueHelpers.h"
#include "game/ResourceIds.h"


namespace {

constexpr RGBAColor WHITE{1, 1, 1, 1};
constexpr RGBAColor CLEAR{0, 0, 0, 0};
constexpr RGBAColor NO_SPREAD{0, 0, 0, 0};

// Motion and look the two exhaust systems share.
void applyExhaustSettings(Particles* p, float a)
{
    p->blendingMode = BLENDING_ADDITIVE;
    p->duration = -1;
    p->emissionRate = 20;
    p->angle = a;
    p->speed = 100;
    p->speedVar = 10;
    p->gravity = Vector{0, 0};
    p->radialAccel = p->radialAccelVar = 0;
    p->tangentialAccel = p->tangentialAccelVar = 0;
    p->startSizeVar = Vector{0, 0};
    p->rotationSpeed = p->rotationSpeedVar = 0;
    p->startColor = WHITE;
    p->startColorVar = NO_SPREAD;
    p->endColor = CLEAR;
    p->endColorVar = NO_SPREAD;
}

} // namespace

PumpDirt* PumpDirt::initWithRotation(float a)
{
    initWithFirstLastQuadCapacity(quadOf(SET_IMG_OBJ_PUMP, 6), quadOf(SET_IMG_OBJ_PUMP, 8), 10);
    blendingMode = BLENDING_PREMULTIPLIED;
    duration = 0.6f;
    emissionRate = 100;
    life = 0.6f;
    lifeVar = 0;
    angle = a;
    angleVar = 10;
    speed = 900;
    speedVar = 100;
    // 900 px/s² against the puff: it loses 540 px/s over its life.
    gravity = vectRotate(Vector{-900, 0}, static_cast<double>(a) * M_PI / 180.0);
    radialAccel = radialAccelVar = 0;
    tangentialAccel = tangentialAccelVar = 0;
    sourcePosVar = Vector{0, 0};
    startSize = Vector{2, 2};
    startSizeVar = Vector{0, 0};
    rotationSpeed = rotationSpeedVar = 0;
    startColor = RGBAColor{1, 1, 1, 0.6f};
    startColorVar = NO_SPREAD;
    endColor = CLEAR;
    endColorVar = NO_SPREAD;
    return this;
}

RocketSparks* RocketSparks::initWith(float a)
{
    initWithFirstLastQuadCapacity(quadOf(SET_IMG_OBJ_ROCKET, 6), quadOf(SET_IMG_OBJ_ROCKET, 9), 40);
    applyExhaustSettings(this, a);
    life = 0.5f;
    lifeVar = 0.1f;
    angleVar = 10;
    sourcePosVar = Vector{10, 10};
    startSize = Vector{0.5f, 0.5f};
    return this;
}

RocketClouds* RocketClouds::initWith(float a)
{
    initWithQuadCapacity(quadOf(SET_IMG_OBJ_ROCKET, 5), 20);
    applyExhaustSettings(this, a);
    life = 5.4f;
    lifeVar = 0.1f;
    angleVar = 15;
    sourcePosVar = Vector{20, 20};
    startSize = Vector{0.8f, 0.8f};
    endSize = Vector{1, 1};
    endSizeVar = Vector{0, 0};
    return this;
}
