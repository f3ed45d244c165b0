#pragma once
// Curtains: the frame shown around the level while a hint replays. This stand-in draws nothing;
// the replay's own curtains come with the game screen. Main thread only.
#include "framework/YObject.h"

class Curtains : public YObject {
public:
    Y_OBJECT_ALLOC(Curtains)

    virtual Curtains* initWith() { return this; }
    virtual void update(float dt) {}
    virtual void draw() {}
    virtual void show() { shown = true; }
    virtual void hide(bool animated) { shown = false; }

    bool shown;
};
