#pragma once
// The uniform 32-bit source of decoration randomness (particles). Seedable, so that tests and
// recorded replays see the same particles, and kept apart from every generator of game logic.
#include "math/Pcg32.h"

class ParticleRandom : public Pcg32 {
public:
    using Pcg32::Pcg32;

    // 2u / 2^32 - 1: uniform in [-1, 1).
    double signedUnit() { return 2.0 * next() / 4294967296.0 - 1.0; }

    // The calling thread's decoration stream: each particle system seeds its own generator from
    // it when it is made. The one bound on this thread, else the thread's own.
    static ParticleRandom& decoration();
    // Binds `stream` (null: the thread's own again) as the calling thread's decoration stream and
    // gives back the one bound before. A level binds its own stream, so that its particles come
    // out the same on whichever thread it is played and whatever is played beside it.
    static ParticleRandom* bind(ParticleRandom* stream);
    static ParticleRandom* bound();

    // `stream` bound while the binding lives.
    class Binding {
    public:
        explicit Binding(ParticleRandom& stream) : previous(bind(&stream)) {}
        ~Binding() { bind(previous); }
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;

    private:
        ParticleRandom* previous;
    };
};
