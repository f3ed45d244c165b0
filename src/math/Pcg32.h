#pragma once
// PCG32 (XSH RR): a small seedable 32-bit generator that gives the same numbers on every platform.
// The game's random streams (the level's, the decoration's) are each one of these, seeded apart.
#include <cstdint>

class Pcg32 {
public:
    Pcg32() { seed(0); }
    explicit Pcg32(uint64_t s) { seed(s); }

    void seed(uint64_t s);
    uint32_t next();
    // Uniform in [0, bound), without modulo bias; 0 when bound is 0.
    uint32_t uniform(uint32_t bound);

private:
    uint64_t state_;
};
