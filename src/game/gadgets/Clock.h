#pragma once
// Clock: a face with a hand the player turns. Every degree the hand turns steps the level's
// moving gadgets along their paths (the scene's rule, 90 degrees of hand a second of motion). The
// element is the face, the hand and the touch bookkeeping. The hand reads 0 pointing up the
// screen, degrees clockwise. Main thread only.
#include <cstdint>

#include "game/FanDriftable.h"

class Image;

class Clock : public FanDriftable {
public:
    Y_OBJECT_ALLOC(Clock)

    // Autoreleased: the face is quad `quad` of texture resource res; the hand turns about the
    // face's centre.
    static Clock* createWithResIDQuad(int res, int quad);

    Image* hand;     // child
    float lastAngle; // direction of the finger from the clock, radians; written by the scene
    int32_t touchIndex; // -1: none
};
