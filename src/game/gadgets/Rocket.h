#pragma once
// Rocket: grips a candy (or a bomb or an axe) that touches it and pushes it along its axis for a
// burn time, then shrinks away and tells its delegate. The capture, thrust and release rules are
// the scene's; the rocket keeps its own mass point (gravity off), its body segment, its turn by
// touch (a drag follows the finger from the first move; a release snaps to a multiple of 45
// degrees) and its exhaust emitters at the nozzle.
//
// The nozzle is on the +x side of the rotated rocket; the push goes the other way. Angles are
// degrees, clockwise on screen. Main thread only.
#include <cstdint>

#include "math/ValueTypes.h"
#include "game/FanDriftable.h"
#include "graphics/timeline/TimelineDelegate.h"

class Animation;
class BaseElement;
class ConstraintedPoint;
class ParticlesSystem;
class RocketElementDelegate;

// Phases kept in GameObject::state.
enum {
    ROCKET_IDLE = 0,       // waiting; can be turned; a touch captures
    ROCKET_CAPTURING = 1,  // tied to the object, pulling it in
    ROCKET_FLYING = 2,     // gripping and pushing
    ROCKET_EXHAUSTED = 3,  // burnt out and shrinking; its timelines run while time is paused
};

// Timelines made at creation, by index.
enum {
    ROCKET_TIMELINE_TAP_TURN = 0,
    ROCKET_TIMELINE_SNAP_TURN = 1,
    ROCKET_TIMELINE_SHRINK = 2, // its end reports the rocket spent
};

class Rocket : public FanDriftable, public TimelineDelegate {
public:
    Y_OBJECT_ALLOC(Rocket)

    // Autoreleased; shows quad `quad` of texture resource res.
    static Rocket* createWithResIDQuad(int res, int quad);
    // The same function as the fan's.
    static float getRotateAngleForStartEndCenter(Vector start, Vector end, Vector center);

    void dealloc() override;
    // The flame's holder under the rocket, then the rocket.
    void draw() override;

    // The bounding box follows the turn that just ended; the shrink's end tells the delegate.
    virtual void timelineFinished(Timeline* timeline) override;

    // Runs the timelines (unless time is paused, except for a spent rocket), the mover (always),
    // the point (unless paused) and places the exhaust at the nozzle.
    // Hides GameObject's two-argument update, which a rocket never runs.
    void update(float delta, float animDelta, bool timePaused);
    using FanDriftable::update;
    // angleRadians and the body segment from the rotation; the scene calls it after each update.
    void updateRotation();
    void handleTouch(Vector p);
    // One drag move: the rocket follows from the first one.
    void handleRotate(Vector p);
    // Release after a drag: a 0.1 s linear turn to the nearest multiple of 45 (360 included, so
    // the turn never wraps). The point is not used.
    void handleRotateFinal(Vector p);
    // Starts the shrink, hides the flame, stops the emitters and the engine sounds.
    void stopAnimation();
    // The emitters the scene hangs at the nozzle while the rocket flies. Retained here as well as
    // by the scene's effect layer, so that neither can leave the other a dangling pointer.
    void setEmitters(ParticlesSystem* newSparks, ParticlesSystem* newClouds);

    Vector touchStart;
    ConstraintedPoint* point; // retained; weight 0.5, gravity off
    double angleRadians;
    Vector bodyStart; // the box's width centred on the position, rotated
    Vector bodyEnd;
    float time; // burn time left, s; -1: no limit
    float impulse; // px/s along the axis
    float impulseFactor;
    float capturedRotation;
    float startRotation;
    int32_t touchIndex; // -1: none
    bool isRotatable;
    bool rotating; // the running touch has dragged (false: a tap)
    float steerAngle;
    Animation* flame;              // child of flameContainer; never shown by the game
    BaseElement* flameContainer;   // retained
    ParticlesSystem* sparks;       // retained; null while not flying
    ParticlesSystem* clouds;       // retained; null while not flying
    RocketElementDelegate* delegate; // not retained
    bool bombsHighPriority;
};
