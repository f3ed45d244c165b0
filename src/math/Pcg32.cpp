/*
 * Advances one 64-bit state and scrambles it into 32-bit results; every draw, including those
 * uniform rejects, shifts the ones that follow.
 */
#include "math/Pcg32.h"

namespace {
constexpr uint64_t MULTIPLIER = 6364136223846793005ULL;
constexpr uint64_t INCREMENT = 1442695040888963407ULL;
} // namespace

void Pcg32::seed(uint64_t s)
{
    state_ = 0;
    next();
    state_ += s;
    next();
}

uint32_t Pcg32::next()
{
    const uint64_t old = state_;
    state_ = old * MULTIPLIER + INCREMENT;
    const uint32_t xorShifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    const uint32_t rot = static_cast<uint32_t>(old >> 59);
    // The mask turns a left shift of 32, undefined, into 0 when rot is 0.
    return (xorShifted >> rot) | (xorShifted << ((32 - rot) & 31));
}

uint32_t Pcg32::uniform(uint32_t bound)
{
    if (bound == 0)
        return 0;
    // Values below the threshold would favour the low results: draw again.
    const uint32_t threshold = (0u - bound) % bound;
    // For bound 10 the threshold is 6, leaving 4294967290 accepted values, a multiple of 10.
    for (;;) {
        const uint32_t r = next();
        if (r >= threshold)
            return r % bound;
    }
}
