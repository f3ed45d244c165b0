#pragma once
// ShieldTrigger: a switch on the level. When the scene finds a candy passing within 40 px, the
// trigger plays its active scene once and goes back to idling, and the scene toggles the
// creature's shield. Main thread only.
#include "graphics/timeline/TimelineDelegate.h"
#include "game/FanDriftable.h"

class FlashAnimation;

class ShieldTrigger : public FanDriftable, public TimelineDelegate {
public:
    Y_OBJECT_ALLOC(ShieldTrigger)

    // The picture is quad quadId of resId (the scene passes 134 and quad 0); the animation comes
    // from its element file. Autoreleased.
    static ShieldTrigger* createWithResIDQuad(int resId, int quadId);
    using FanDriftable::update;

    // The end of the active scene starts the idle one.
    void timelineFinished(Timeline* t) override;

    FlashAnimation* fx; // child; null when its element file is not loaded
};
