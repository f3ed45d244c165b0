#pragma once
// The random source of the level's own elements: star bob and spin phases, the bubble's back
// image, the snail's breathing and its fall. The scene reads what these draws decide (a star's box
// bobs with it), so they come from a stream of the level's own that the scene seeds when it loads
// the level: the same seed gives the same level, whatever other levels run beside it. Drawing
// never draws from it.
#include "math/Pcg32.h"

class LevelRandom : public Pcg32 {
public:
    using Pcg32::Pcg32;
};
