#pragma once
// Fan: casts a cone of air that the scene tests objects against. The player turns it: a tap adds a
// quarter-turn to its destination, a drag past 15 degrees makes it follow the finger and, on
// release, it settles on the nearest step of a 90-degree grid anchored at its map angle. Every
// turn toward the destination is eased: slow at both ends, fast in the middle.
//
// Angles are degrees, clockwise on screen; at rotation 0 the air blows up the screen. The cone's
// apex is the rotation centre in scene space. Main thread only.
#include <cstdint>

#include "math/ValueTypes.h"
#include "game/GameObject.h"

// The unsigned distance between two angles, in [0, 180].
float distanceBetweenAngles(float a, float b);

// A fan's air: the sector of a disc about the apex that the step tests objects against and the
// drawing fills, so that what shows blowing is what blows.
struct FanAir {
    Vector apex;       // scene space
    float rotation;    // degrees in [0, 360]; the air blows along rotation - 90
    double opening;    // the sector's angle, degrees
    double reach;      // its radius, px

    bool holds(float x, float y) const;
};

class Fan : public GameObject {
public:
    Y_OBJECT_ALLOC(Fan)

    // Autoreleased. The cone's art is picked by its opening and scaled for the reach (the art is
    // drawn for 150 px).
    static Fan* createNew(float angle, float angleLength, float length);
    // The angle swept about center from start to end, degrees, not normalised.
    static float getRotateAngleForStartEndCenter(Vector start, Vector end, Vector center);

    // Fills the cone of air() with the fan's picture: the picture's foot at the apex, its top at
    // the reach, its sides along the cone's edges. Keeps the drawing position current: the fan's
    // update never lays it out.
    void draw() override;

    void handleTouch(Vector p);
    // One drag move.
    void handleRotate(Vector p);
    // Release after the fan followed the finger: snap to the grid. The point is not used.
    void handleRotateFinal(Vector p);
    // Lets update ease the fan again.
    void endTouch();
    void setDestAngle(float a);
    float getDestAngle() const { return destAngle; }
    // The next of the three fan sounds, in turn over the fans that share soundTurn.
    void playSound();
    // Advances the eased turn by delta; the scene's step calls it in place of GameObject's update,
    // which fans never run. The fan turns on while the pause switch holds time.
    void advanceTurn(float delta);
    // Whether (x, y) lies inside the cone. Normalises the rotation in place first.
    bool intersect(float x, float y);
    // The cone as it stands.
    FanAir air() const;
    // Degrees per second: 54 at both ends of a turn, 675 midway.
    float calcRotationSpeed();

    Vector touchStart;
    double initialAngle; // the map's angle in [0, 360]; anchors the snap grid
    double angleLength;  // the cone's opening, degrees
    double length;       // the cone's reach from the apex, px
    int32_t touchIndex;  // -1: no touch drives the fan
    bool rotating;       // the running drag passed 15 degrees and the fan follows
    float dragAngle;     // angle swept by the running drag, [0, 360)
    float destAngle;
    float startAngle; // rotation at which the running eased turn began
    bool dragged;     // set by every drag move; suspends the eased turn

    // Picks the next of the three sounds: the level's, shared by its fans; the fan's own while
    // it has none.
    uint32_t* soundTurn = nullptr;
    uint32_t ownSoundTurn = 0;
};
