#pragma once
// HintParticles: the short burst of glow around a hint's firefly, started again each time the
// firefly's flight starts over. Main thread only.
#include "graphics/particles/Particles.h"

class HintParticles : public Particles {
public:
    Y_OBJECT_ALLOC(HintParticles)

    virtual HintParticles* initWithPos(Vector position);
};
