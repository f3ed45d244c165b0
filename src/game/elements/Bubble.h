#pragma once
// Bubble: the soap bubble that catches a candy, an axe or a bomb. Only its two pictures: a back
// image that stays where the bubble was for the whole level, and the bubble itself, no longer
// drawn once something is caught. The bubble around a caught candy is the candy's own. Main
// thread only.
#include "game/FanDriftable.h"

class Image;
class LevelRandom;

class Bubble : public FanDriftable {
public:
    Y_OBJECT_ALLOC(Bubble)

    // Initialised and autoreleased; one of three back images, drawn from the level's stream.
    static Bubble* create(LevelRandom& random);

    // No texture of its own; the back image backIndex (1 to 3).
    Bubble* init() override;
    // The bubble unless taken.
    void draw() override;
    // The back image, taken or not.
    virtual void drawBack();

    Image* backImage;   // child
    Image* bubbleImage; // child
    bool taken;
    int32_t bubbleIndex; // the bubble's number in map order
    int32_t backIndex = 1;
};
