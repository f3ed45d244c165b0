#pragma once
// The blue star hidden in a level: a floating flower whose star shows, and can be collected, only
// while the player's superpowers are on. Collecting spins the star away, bursts the six petals
// and plays a sound; the scene counts the star. The element's own image is transparent and keeps
// its colour from its children; every child starts transparent.
//
// Children by name: "petalsContainer" (six petal holders), "shine", "glow", "blueStar".
#include "game/GameObject.h"
#include "graphics/timeline/TimelineDelegate.h"

enum : int32_t {
    HIDDEN_STAR_SHOWN = 0,
    HIDDEN_STAR_HIDDEN = 1,
    HIDDEN_STAR_COLLECTED = 2,
};

class HiddenElement : public GameObject, public TimelineDelegate {
public:
    Y_OBJECT_ALLOC(HiddenElement)

    // The whole flower on the blue star texture (resource 46 in the game). Autoreleased.
    static HiddenElement* createWithResID(int resId);
    // One petal holder: the first kind swirls out in 0.7 s, the second in 0.9 s. The caller
    // turns the holder. Autoreleased.
    static BaseElement* createPetal(bool second);

    using GameObject::update;
    // The scene's step: with `animating` the timelines run by animDelta; the top-left is
    // computed once; with `moving` the mover runs by delta and places the element after the
    // timelines.
    virtual void update(float delta, float animDelta, bool moving, bool animating);
    // The show ended: the sparkle frames start, whatever happened since.
    void timelineFinished(Timeline* t) override;

    // Floats ±12 px about the present position, one cycle in 2 s, for the element's life.
    void createAnimation();
    // Each does nothing unless the star is in the state it leaves, so the scene may call
    // showBlueStar and hideBlueStar every step.
    void showBlueStar();
    void hideBlueStar();
    void collectBlueStar();
    void genericHideBlueStar(int timelineId);
    void playPetalAnimation();

    int32_t starState; // HIDDEN_STAR_*
    int32_t bounceTimelineId;
};
