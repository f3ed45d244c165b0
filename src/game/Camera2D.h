#pragma once
// A 2D camera: a position that moves toward a target at a velocity fixed when the move is asked
// for, applied to drawing as a translation on the matrix stack. Positions are whole pixels once
// the camera has moved. Main thread only.
#include "math/ValueTypes.h"
#include "framework/YObject.h"

enum {
    CAMERA_SPEED_PIXELS = 0, // speed in pixels per second
    CAMERA_SPEED_DELAY = 1,  // reaches the target 1 / speed seconds after the move is asked for
};

class Camera2D : public YObject {
public:
    Y_OBJECT_ALLOC(Camera2D)

    virtual Camera2D* initWithSpeedandType(float speed, int type);
    // immediate: there at once. Otherwise the velocity toward (x, y) is fixed now.
    virtual void moveToXYImmediate(float x, float y, bool immediate);
    virtual void update(float delta);
    // Pushes the current matrix translated by -pos; every apply is paired with one cancel within
    // the same draw.
    virtual void applyCameraTransformation();
    virtual void cancelCameraTransformation();

    int32_t type;
    float speed;
    Vector pos;
    Vector target;
    Vector offset; // velocity, pixels per second
};
