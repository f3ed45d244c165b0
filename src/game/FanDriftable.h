#pragma once
// A game object the scene can find in a fan's air stream: the scene clears inFanStream on every
// element each step and sets it for those inside a fan's cone. Zero-filled allocation leaves it
// false.
#include "game/GameObject.h"

class FanDriftable : public GameObject {
public:
    Y_OBJECT_ALLOC(FanDriftable)

    bool inFanStream;
};
