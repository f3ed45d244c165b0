#pragma once
// Snail: sleeps in its place, breathing, until a candy touches it; then it wakes, opens its eyes
// and clings to the candy's point, and the scene makes that candy heavier. Let go (a tap on the
// candy, or another snail taking its place), it closes its eyes, jumps up and falls off the screen
// turning, and the scene removes it.
//
// state: 0 asleep, 1 holding a candy, 2 falling, 3 gone. Main thread only.
#include "graphics/timeline/TimelineDelegate.h"
#include "game/FanDriftable.h"

class ConstraintedPoint;
class LevelRandom;

class Snail : public FanDriftable, public TimelineDelegate {
public:
    Y_OBJECT_ALLOC(Snail)

    // The body is quad quadId of resId's texture (the scene passes 139 and quad 8); the face's
    // parts come from the snail atlas. Breathing starts after a random 0 to 0.6 s, drawn with its
    // depth from `random`, the level's stream, which the snail keeps for its fall. Autoreleased.
    static Snail* createWithResIDQuad(int resId, int quadId, LevelRandom& random);

    void dealloc() override;
    // The face, then the body over it.
    void draw() override;
    // Timelines and children, the face, the clung point, then the face follows the body.
    void update(float delta) override;
    using FanDriftable::update;
    void timelineFinished(Timeline* t) override;

    // bb from the quad: its offset, rounded, and its size. A quad the texture lacks leaves bb.
    void setBBFromQuad(int quad);
    void attachToPoint(ConstraintedPoint* p);
    // The jump and the fall, turned by a random -120 to 120 degrees.
    void detach();

    BaseElement* face;         // retained; drawn before the body
    ConstraintedPoint* point;  // weak; the candy point held
    float rotationOffset;      // between the candy image's rotation and the snail's
    int32_t candyIndex;        // -1 when none
    LevelRandom* random;       // the level's; outlives the snail

private:
    BaseElement* facePartNamed(YString* name);
};
