/*
 * Plain writers of emitter fields: they check nothing and start nothing, and a later call or
 * assignment replaces an earlier one. Each base value is written with its spread, except gravity,
 * which has none.
 */
#include "game/effects/ParticleSettings.h"

void setEmission(Particles* p, float duration, float rate, float life, float lifeVar)
{
    p->duration = duration;
    p->emissionRate = rate;
    p->life = life;
    p->lifeVar = lifeVar;
}

void setFlight(Particles* p, float angle, float angleVar, float speed, float speedVar, Vector gravity)
{
    p->angle = angle;
    p->angleVar = angleVar;
    p->speed = speed;
    p->speedVar = speedVar;
    p->gravity = gravity;
}

void setNoPull(Particles* p, float jitter)
{
    p->radialAccel = 0;
    p->radialAccelVar = jitter;
    p->tangentialAccel = 0;
    p->tangentialAccelVar = jitter;
}

// The end size stays as it was; a preset that needs a certain size at death also calls setEndSize.
void setStartSize(Particles* p, Vector size, Vector sizeVar)
{
    p->startSize = size;
    p->startSizeVar = sizeVar;
}

void setEndSize(Particles* p, Vector size, Vector sizeVar)
{
    p->endSize = size;
    p->endSizeVar = sizeVar;
}

void setSpin(Particles* p, float speed, float speedVar)
{
    p->rotationSpeed = speed;
    p->rotationSpeedVar = speedVar;
}

// Clears both spreads, so a preset with varied colours, such as ChainFlashLight, writes the four
// fields itself.
void setSolidColors(Particles* p, RGBAColor start, RGBAColor end)
{
    p->startColor = start;
    p->startColorVar = particlecolor::NO_SPREAD;
    p->endColor = end;
    p->endColorVar = particlecolor::NO_SPREAD;
}
