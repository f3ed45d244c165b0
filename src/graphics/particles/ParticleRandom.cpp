#include "graphics/particles/ParticleRandom.h"

ParticleRandom& ParticleRandom::decoration()
{
    // One a thread: levels played side by side each seed and draw their own.
    thread_local ParticleRandom stream(0x5eed5eedULL);
    return stream;
}
