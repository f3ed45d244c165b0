#pragma once
// The water's particles: splash drops where something enters it and the bubbles along its
// bottom. WaterElement makes and holds both.
#include "graphics/particles/Particles.h"

class WaterDrops : public Particles {
public:
    Y_OBJECT_ALLOC(WaterDrops)

    WaterDrops* init() override;
};

// Endless: a bubble every half second, each drifting for about five seconds. The horizontal
// spread is taken while the element still has the logical screen's width.
class WaterBubbles : public Particles {
public:
    Y_OBJECT_ALLOC(WaterBubbles)

    WaterBubbles* init() override;
};
