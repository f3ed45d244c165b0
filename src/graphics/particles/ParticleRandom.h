#pragma once
// The uniform 32-bit source of decoration randomness (particles). Seedable, so that tests and
// recorded replays see the same particles, and kept apart from every generator of game logic.
// PCG32 (XSH RR): small state, good spread, the same numbers on every platform.
#include <cstdint>

class ParticleRandom {
public:
    ParticleRandom() { seed(0); }
    explicit ParticleRandom(uint64_t s) { seed(s); }

    void seed(uint64_t s);
    uint32_t next();
    // Uniform in [0, bound), without modulo bias; 0 when bound is 0.
    uint32_t uniform(uint32_t bound);
    // 2u / 2^32 - 1: uniform in [-1, 1).
    double signedUnit() { return 2.0 * next() / 4294967296.0 - 1.0; }

    // The process's decoration stream: each particle system seeds its own generator from it when
    // it is made. Main thread only.
    static ParticleRandom& decoration();

private:
    uint64_t state_;
};
