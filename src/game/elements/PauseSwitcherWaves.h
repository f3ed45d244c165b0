#pragma once
// The full-screen overlay of a level's pause switch: an additive tint over the whole visible
// screen, and short waves rising from all four edges while the switch is on. The scene shows it,
// plays timeline 0 (appear) or 1 (disappear), updates it every step and hides it when timeline 1
// has ended; what the switch does to the level is the scene's. Everything runs at 80 % speed.
#include "graphics/element/BaseElement.h"
#include "graphics/timeline/TimelineDelegate.h"

class PauseSwitcherWaves : public BaseElement, public TimelineDelegate {
public:
    Y_OBJECT_ALLOC(PauseSwitcherWaves)

    // `delegate` hears the end of the appear and disappear timelines.
    PauseSwitcherWaves* initWith(TimelineDelegate* delegate);
    // One batch of waves at most per step, however long the step.
    void update(float dt) override;
    // A wave's scene ended: its parent removes it at the next update.
    void timelineFinished(Timeline* t) override;

    // 26 waves: 5 on the bottom edge, 5 on the top, 8 on the left and 8 on the right, at random
    // places along each (from the decoration stream).
    void createWaves();

    float waveTimer; // seconds since the last batch
};
