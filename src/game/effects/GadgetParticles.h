#pragma once
// The particle presets of the gadgets: a pump's air puff and a flying rocket's exhaust. The
// rocket's systems emit for as long as it flies; its owner moves the emitter and stops it.
#include "game/effects/DoubleUpdatedParticles.h"

// A puff blown along `angle` and braked by a constant pull against it.
class PumpDirt : public DoubleUpdatedParticles {
public:
    Y_OBJECT_ALLOC(PumpDirt)

    // Emission angle in degrees.
    PumpDirt* initWithRotation(float angle);
};

class RocketSparks : public Particles {
public:
    Y_OBJECT_ALLOC(RocketSparks)

    RocketSparks* initWith(float angle);
};

class RocketClouds : public Particles {
public:
    Y_OBJECT_ALLOC(RocketClouds)

    RocketClouds* initWith(float angle);
};
