#pragma once
// Star: one of the stars a level is scored by. It bobs in place, spins, may ride a path, and may
// carry a timeout shown as an emptying ring, after which the scene lets it shrink away. The scene
// decides collection and expiry; the star gives its animations, its countdown and an update whose
// flags let the scene drive it in order. Main thread only.
#include "game/FanDriftable.h"

class LevelRandom;

class Star : public FanDriftable {
public:
    Y_OBJECT_ALLOC(Star)

    // The texture of resId (the scene passes 41). Autoreleased.
    static Star* createWithResID(int resId);

    using FanDriftable::update;

    // The bob, the spin and, with a timeout, the ring and the expiry timelines. Call it once the
    // position and timeout are set: the bob swings about the position of this moment. The phases
    // come from the level's stream.
    void createAnimations(LevelRandom& random);
    // Counts timeLeft down toward 0 while the star is timed.
    void updateTimers(float delta);
    // runTimelines: children and timelines by animDelta (bob, spin, ring); moveAlongPath: the
    // mover by delta.
    virtual void update(float delta, float animDelta, bool moveAlongPath, bool runTimelines);

    static constexpr int RING_FRAMES = 37;

    float timeLeft;
    float timeout;        // seconds; 0 or less: none
    Animation* countdown; // child, hidden; the scene draws it before the star
    bool collected;
};
