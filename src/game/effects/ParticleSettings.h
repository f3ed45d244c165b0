#pragma once
// The groups of emitter settings every particle preset of the game sets: how the emitter runs,
// how the particles fly, their (lack of) pull and their colours. A preset picks its quads, then its
// numbers through these.
#include "graphics/particles/Particles.h"

namespace particlecolor {
constexpr RGBAColor WHITE{1, 1, 1, 1};
constexpr RGBAColor CLEAR_WHITE{1, 1, 1, 0}; // white, faded out
constexpr RGBAColor CLEAR{0, 0, 0, 0};
constexpr RGBAColor NO_SPREAD{0, 0, 0, 0};
} // namespace particlecolor

// Emits for `duration` seconds (-1: until stopped), `rate` particles a second besides its bursts,
// each living `life` ± `lifeVar` seconds.
void setEmission(Particles* p, float duration, float rate, float life, float lifeVar);
// Direction and its spread in degrees, speed and its spread in px/s, gravity in px/s².
void setFlight(Particles* p, float angle, float angleVar, float speed, float speedVar, Vector gravity);
// Neither radial nor tangential acceleration; `jitter` (px/s²) spreads both around nothing.
void setNoPull(Particles* p, float jitter);
// Size at birth, as a scale of the quad, and its spread.
void setStartSize(Particles* p, Vector size, Vector sizeVar);
// Size at death and its spread.
void setEndSize(Particles* p, Vector size, Vector sizeVar);
// Spin in degrees a second and its spread.
void setSpin(Particles* p, float speed, float speedVar);
// Every particle starts `start` and ends `end`, with no colour spread.
void setSolidColors(Particles* p, RGBAColor start, RGBAColor end);
