#include "game/effects/RewardParticles.h"

#include "game/ResourceIds.h"


namespace {

constexpr RGBAColor WHITE{1, 1, 1, 1};
constexpr RGBAColor CLEAR_WHITE{1, 1, 1, 0};
constexpr RGBAColor NO_SPREAD{0, 0, 0, 0};

// A fountain thrown upwards in a wide fan, additive, with no radial or tangential pull.
void applyFountainSettings(Particles* p)
{
    p->blendingMode = BLENDING_ADDITIVE;
    p->angle = -90;
    p->angleVar = 160;
    p->radialAccel = p->radialAccelVar = 0;
    p->tangentialAccel = p->tangentialAccelVar = 0;
    p->sourcePosVar = Vector{0, 0};
}

} // namespace

LockParticles* LockParticles::init()
{
    initWithQuadCapacity(quadOf(SET_IMG_PACK_SELECTION, 26), 30);
    applyFountainSettings(this);
    duration = 3.5f;
    emissionRate = 100;
    life = 4.0f;
    lifeVar = 0.5f;
    speed = 280;
    speedVar = 200;
    gravity = Vector{0, 150};
    startSize = Vector{1, 1};
    startSizeVar = Vector{0.3f, 0.3f};
    endSize = Vector{0, 0};
    endSizeVar = Vector{0, 0};
    rotationSpeed = 0;
    rotationSpeedVar = 600;
    startColor = WHITE;
    startColorVar = NO_SPREAD;
    endColor = CLEAR_WHITE;
    endColorVar = NO_SPREAD;
    return this;
}

StarParticles* StarParticles::initWithParam(bool firstArt)
{
    const int first = firstArt ? 26 : 28;
    initWithFirstLastQuadCapacity(quadOf(SET_IMG_RESULT_SCREEN, first), quadOf(SET_IMG_RESULT_SCREEN, first + 1),
                                  15);
    applyFountainSettings(this);
    duration = 4.0f;
    emissionRate = 100;
    life = 5.0f;
    lifeVar = 0;
    speed = 300;
    speedVar = 200;
    gravity = Vector{0, 150};
    startSize = Vector{0.9f, 0.9f};
    startSizeVar = Vector{0.3f, 0.3f};
    endSize = Vector{0, 0};
    endSizeVar = Vector{0, 0};
    rotationSpeed = 0;
    rotationSpeedVar = 600;
    startColor = endColor = WHITE;
    startColorVar = endColorVar = RGBAColor{1, 1, 1, 0};
    return this;
}

DailyGiftParticles* DailyGiftParticles::init()
{
    initWithQuadCapacity(quadOf(SET_IMG_DAILY_REWARD, 15), 15);
    applyFountainSettings(this);
    duration = 1.5f;
    emissionRate = 100;
    life = 1.5f;
    lifeVar = 0;
    speed = 300;
    speedVar = 100;
    gravity = Vector{0, 125};
    startSize = Vector{0.7f, 0.7f};
    startSizeVar = Vector{0.3f, 0.3f};
    endSize = Vector{0.5f, 0.5f};
    endSizeVar = Vector{0.3f, 0.3f};
    rotationSpeed = 0;
    rotationSpeedVar = 300;
    startColor = WHITE;
    startColorVar = NO_SPREAD;
    endColor = CLEAR_WHITE;
    endColorVar = NO_SPREAD;
    return this;
}
