#pragma once
// FireflyTouchableHint: the firefly a hint replay stops behind, for the player to answer with a
// touch. This stand-in draws nothing and never counts a touch as an answer (the hints' own
// firefly comes with the game screen); a flying one reports its flight segment by segment, each
// when the firefly reaches the point's time, to its delegate, which draws it as a cut trail.
// Main thread only.
#include <vector>

#include "framework/YObject.h"
#include "math/ValueTypes.h"

class FireflyTouchableHintDelegate {
public:
    virtual ~FireflyTouchableHintDelegate() = default;
    // One segment of a flying firefly's flight.
    virtual void onFlyTail(Vector from, Vector to, int touchIndex) = 0;
};

class FireflyTouchableHint : public YObject {
public:
    Y_OBJECT_ALLOC(FireflyTouchableHint)

    struct FlightPoint {
        float time; // seconds from the firefly's start
        Vector position;
    };

    // A firefly standing at `position`.
    virtual FireflyTouchableHint* initWith(float newSize, Vector newPosition, int newNumber, int newAction)
    {
        size = newSize;
        position = newPosition;
        number = newNumber;
        action = newAction;
        return this;
    }
    // A firefly that flies through the points.
    virtual FireflyTouchableHint* initWith(const std::vector<FlightPoint>& newPoints, int newAction)
    {
        points = newPoints;
        action = newAction;
        if (!points.empty())
            position = points.front().position;
        return this;
    }
    void setDelegate(FireflyTouchableHintDelegate* newDelegate) { delegate = newDelegate; }

    virtual void update(float dt)
    {
        elapsed += dt;
        while (reached < points.size() && points[reached].time <= elapsed) {
            position = points[reached].position;
            if (reached > 0 && delegate)
                delegate->onFlyTail(points[reached - 1].position, position, 0);
            reached++;
        }
    }
    virtual void draw() {}

    // The answer to the player's touch: 0 to 6, of which 1 to 3 count.
    virtual int handleTouchDown(float x, float y) { return 0; }
    virtual int handleTouchMove(float x, float y) { return 0; }
    virtual int handleTouchUp(float x, float y) { return 0; }
    static bool isValidResult(int result) { return result >= 1 && result <= 3; }

    float size;
    Vector position;
    int number;
    int action;
    std::vector<FlightPoint> points;
    size_t reached; // points flown to
    float elapsed;
    FireflyTouchableHintDelegate* delegate; // weak
};
