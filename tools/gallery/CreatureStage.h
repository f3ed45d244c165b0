#pragma once
// The creature as the gallery shows it in a level: set up the way the level builds its creatures,
// since a Wumpet by itself is not ready to draw. Its own picture (the parts atlas) has to be made
// transparent, or a bare body shows under the costume, and the pack has to be centred on it, or
// the pack (an element file's root, with no parent anchor) draws at the screen's top-left corner.
#include "math/ValueTypes.h"

class FlashAnimation;
class Wumpet;

// An autoreleased creature wearing `pack` (slot 0), centred on `at`, the pack stopped at the
// start of its scene 0; null when there is no pack.
Wumpet* stageCreature(FlashAnimation* pack, Vector at);
