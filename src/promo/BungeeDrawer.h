#pragma once
// The short rope hanging from the curtain promo, with its handle at the free end: drawn and
// simulated here at one fixed step a frame, whatever the frame time. Dragging the handle far from
// the rope's head moves the curtain (this element's parent) by the rope's overstretch; letting go,
// or yanking the rope while the handle stays level with its head, is a press. It also drives the
// dimmer's alpha from the curtain's position. Main thread only.
#include "graphics/element/BaseElement.h"
#include "math/ValueTypes.h"

class Bungee;
class ButtonDelegate;
class Processing;

class BungeeDrawer : public BaseElement {
public:
    Y_OBJECT_ALLOC(BungeeDrawer)

    static constexpr float kStep = 0.025f;
    static constexpr float kClosedY = -535.0f;
    static constexpr float kFadeAlpha = 0.7f;
    static constexpr float kSlack = 70.0f;
    static constexpr float kRestLength = 60.0f;
    static constexpr float kPressDistance = 90.0f;
    static constexpr float kLowest = 100.0f;

    BungeeDrawer* init() override;
    void dealloc() override;
    virtual void setFadeElement(Processing* element);
    virtual void setBungee(Bungee* rope);
    bool onTailHooked(float x, float y, int touch);

    void draw() override;
    void update(float dt) override;
    bool processTouchUp(float x, float y, int touchIndex) override;
    bool processTouchMove(float x, float y, int touchIndex) override;

    ButtonDelegate* pressTarget = nullptr; // not retained
    int pressId = 0;
    Bungee* rope = nullptr;        // retained
    Processing* fadeElement = nullptr; // retained
    bool dragging = false;
    Vector lastTouch{0, 0};
    Vector dragTarget{0, 0};
    // Where the rope's head hangs in the parent's art (the centre of the rope-head quad).
    Vector headOffset{0, 0};

private:
    void press();
};
