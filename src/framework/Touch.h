#pragma once
// Touch records and the interface through which the canvas hands them on. A record carries its
// position in logical units and the canvas's slot (0 to 4) that names one finger for the whole of
// its touch.
#include "math/ValueTypes.h"
#include "framework/YObject.h"

template <class T> class YSet;
class View;
class GLCanvas;

class YUITouch : public YObject {
public:
    Y_OBJECT_ALLOC(YUITouch)

    // A new record at (x, y) with slot 0, autoreleased.
    static YUITouch* createWithXY(float x, float y);

    virtual YUITouch* initWithXY(float newX, float newY)
    {
        x = newX;
        y = newY;
        return this;
    }
    // Both ignore the view: the position is already in the design space.
    virtual Vector locationInView(View* view) { return Vector{x, y}; }
    virtual Vector locationInView(GLCanvas* canvas) { return Vector{x, y}; }

    float x;
    float y;
    int32_t index;
};

class YUIEvent : public YObject {
public:
    Y_OBJECT_ALLOC(YUIEvent)

    // Autoreleased, `synthetic` false; no init is run.
    static YUIEvent* create();

    bool synthetic;
};

class TouchDelegate {
public:
    virtual ~TouchDelegate() {}
    virtual bool touchesBeganwithEvent(YSet<YUITouch>* touches, YUIEvent* event) = 0;
    virtual bool touchesEndedwithEvent(YSet<YUITouch>* touches, YUIEvent* event) = 0;
    virtual bool touchesMovedwithEvent(YSet<YUITouch>* touches, YUIEvent* event) = 0;
    virtual bool touchesCancelledwithEvent(YSet<YUITouch>* touches, YUIEvent* event) = 0;
    virtual bool backButtonPressed() = 0;
    virtual bool menuButtonPressed() = 0;
    // The desktop's Left/Right keys and wheel notches: -1 back a step, +1 on. False: not taken.
    virtual bool pageKeyPressed(int direction) { return false; }
};
