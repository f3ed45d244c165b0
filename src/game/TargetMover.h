#pragma once
// TargetMover: carries the creature and its flying support after a candy, as if remote-controlled.
// Each update shifts both by a smoothed copy of how far the candy's point has moved since it was
// attached, plays an idle or a flying engine loop by the creature's speed (cross-fading between
// them) and counts the distance toward an achievement. Invisible; it draws nothing and is kept in
// the scene's list of target movers rather than in its element tree. Main thread only.
#include "math/ValueTypes.h"
#include "graphics/element/BaseElement.h"

class ConstraintedPoint;
class Image;
class FanDriftable;

class TargetMover : public BaseElement {
public:
    Y_OBJECT_ALLOC(TargetMover)

    // Advances the sound fades, then follows the candy. A delta of 0 moves nothing and decides
    // nothing about the sound.
    void update(float delta) override;

    virtual TargetMover* initWithTargetSupportCandyNumber(FanDriftable* target, Image* support,
                                                          int candyNumber);

    // Starts following from the point's position now, with the idle loop. Null detaches.
    void attachCandyPoint(ConstraintedPoint* point);
    // Off: the creature stays where it is and the current loop stops.
    void setSync(bool on);
    // Silences the current loop; unpausing starts it again from the beginning.
    void setPauseEnabled(bool paused);
    // Switches loops when the speed crosses 50 px/s, at most once every half second.
    void updateSounds(Vector velocity);
    // Replaces a running fade.
    void fadeBetweenSounds(int fadeOut, int fadeIn, float time);

    int32_t candyNumber;
    FanDriftable* target; // not retained
    Image* support;             // not retained
    ConstraintedPoint* candyPoint; // not retained; null until attached
    Vector targetBase;
    Vector supportBase;
    Vector candyStart;
    Vector shift; // displacement applied to creature and support
    bool sync;
    float lastSpeed; // px/s at the previous sound decision; -1 before the first
    float timeSinceFade;
    int32_t currentSound;
    float travelled; // in steps of 10 px toward the achievement
};
