#pragma once
// The particle presets of the menus and rewards: a pack lock breaking, a star landing on the
// result screen and the daily gift opening.
#include "game/effects/DoubleUpdatedParticles.h"

class LockParticles : public DoubleUpdatedParticles {
public:
    Y_OBJECT_ALLOC(LockParticles)

    LockParticles* init() override;
};

// Colour channels are drawn from [0, 2) (saturating above 1) at birth and at the end; the stars
// shrink to nothing.
class StarParticles : public DoubleUpdatedParticles {
public:
    Y_OBJECT_ALLOC(StarParticles)

    // Which of the two quad pairs to draw.
    virtual StarParticles* initWithParam(bool firstArt);
};

class DailyGiftParticles : public Particles {
public:
    Y_OBJECT_ALLOC(DailyGiftParticles)

    DailyGiftParticles* init() override;
};
