#pragma once
// Moves a point along a closed polyline at a speed chosen per point, and turns an angle at a
// constant rate. A step moves along at most one segment: time left over on reaching a point is
// spent at the start of the next step, so no corner is cut.
#include "math/ValueTypes.h"
#include "framework/YObject.h"

class YString;

class Mover : public YObject {
public:
    Y_OBJECT_ALLOC(Mover)

    void dealloc() override;

    // Speeds arrive as whole numbers. A capacity below 1 gives a mover that only rotates.
    virtual Mover* initWithPathCapacityMoveSpeedRotateSpeed(int capacity, int moveSpeed, int rotateSpeed);
    // Points beyond the capacity are dropped.
    virtual void addPathPoint(Vector p);
    virtual void jumpToPoint(int index);
    // Every slot; the running offset keeps its speed until the next point is reached.
    virtual void setMoveSpeed(float speed);
    virtual void setMoveSpeedforPoint(float speed, int index);
    virtual void setRotateSpeed(float speed);
    // Leaves targetPoint and offset alone: the caller adjusts them.
    virtual void setMoveReverse(bool reverse);
    // "RCn" (clockwise on screen) or "R?n": a circle of radius n about start with n / 2 points,
    // the first at start + (n, 0). Otherwise "dx,dy,dx,dy,...": start, then points relative to it.
    virtual void setPathFromStringandStart(YString* path, Vector start);
    virtual void start();
    virtual void pause();
    virtual void unpause();
    virtual void update(float delta);
    virtual void calculateOffset();

    float* moveSpeeds; // speed of the segment that ends at each point, px/s
    float rotateSpeed; // degrees per second
    Vector* path;
    int pathLen;
    int pathCapacity;
    Vector pos;
    double angle; // degrees, never wrapped
    bool paused;
    int targetPoint;
    bool reverse;
    float overflow; // seconds by which the last step passed its point
    Vector offset;  // velocity toward the target, px/s

private:
    void advanceTarget();
};
