#pragma once
// Pump: an air pump the player taps; a moment later the scene makes it puff and pushes what lies
// in the corridor in front of it. The element keeps its body as a segment across its width,
// rotated with it, and the timer of a pending puff. Main thread only.
#include "math/ValueTypes.h"
#include "game/FanDriftable.h"

class Pump : public FanDriftable {
public:
    Y_OBJECT_ALLOC(Pump)

    // Autoreleased, on texture resource res.
    static Pump* createWithResID(int res);

    // The base's update; with a mover the body follows it.
    void update(float delta, float animDelta) override;
    using GameObject::update;
    // As the base's, with the rotation and the mover's angle 90 degrees past "angle": the art
    // blows up at rotation 0, the map's angle is measured from the right.
    void parseMover(XMLNode* node) override;

    // angleRadians and the body segment from the rotation.
    void updateRotation();

    double angleRadians;
    Vector bodyStart; // the box's width through the position, rotated
    Vector bodyEnd;
    float touchTimer; // seconds until a tapped pump blows; 0: idle
};
