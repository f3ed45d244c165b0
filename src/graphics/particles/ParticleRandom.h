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
    // it when it is made. The scene seeds it when it loads a level.
    static ParticleRandom& decoration();
};
