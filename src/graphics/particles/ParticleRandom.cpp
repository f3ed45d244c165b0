/*
 * Finds the calling thread's decoration stream: the bound one, which the binder must keep alive,
 * else the thread's own, seeded alike on each thread.
 */
#include "graphics/particles/ParticleRandom.h"

namespace {

thread_local ParticleRandom* boundStream = nullptr;

} // namespace

ParticleRandom& ParticleRandom::decoration()
{
    if (boundStream)
        return *boundStream;
    thread_local ParticleRandom stream(0x5eed5eedULL);
    return stream;
}

ParticleRandom* ParticleRandom::bind(ParticleRandom* stream)
{
    ParticleRandom* previous = boundStream;
    boundStream = stream;
    return previous;
}

ParticleRandom* ParticleRandom::bound()
{
    return boundStream;
}
