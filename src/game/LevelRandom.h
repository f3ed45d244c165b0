#pragma once
// The random source of the level's own elements: star bob and spin phases, the bubble's back
// image, the snail's breathing and its fall. The scene reads what these draws decide (a star's box
// bobs with it), so they come from a stream the scene seeds when it loads a level: the same seed
// gives the same level. Drawing never draws from it. PCG32 (XSH RR), the same numbers on every
// platform. Main thread only.
#include <cstdint>

class LevelRandom {
public:
    LevelRandom() { seed(0); }
    explicit LevelRandom(uint64_t s) { seed(s); }

    void seed(uint64_t s);
    uint32_t next();
    // Uniform in [0, bound), without modulo bias; 0 when bound is 0.
    uint32_t uniform(uint32_t bound);

    // The stream the level elements draw from.
    static LevelRandom& shared();

private:
    uint64_t state_;
};
