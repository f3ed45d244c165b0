#pragma once
// A game object the scene can find in a fan's air stream: the scene's fans clear inFanStream on
// every element each step and set it for those inside a fan's cone; the other rules ask the fans
// what their air switched off. Zero-filled allocation leaves it false.
#include "game/GameObject.h"

class FanDriftable : public GameObject {
public:
    Y_OBJECT_ALLOC(FanDriftable)

    bool inFanStream;
};
