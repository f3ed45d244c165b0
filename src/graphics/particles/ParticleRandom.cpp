#include "graphics/particles/ParticleRandom.h"

ParticleRandom& ParticleRandom::decoration()
{
    static ParticleRandom stream(0x5eed5eedULL);
    return stream;
}
