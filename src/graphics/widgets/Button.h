#pragma once
// Button: child 0 shows while the button is up, child 1 while it is held down. A release inside
// the touch zone reports the button's id to its delegate and then to its press handlers.
//
// A press must start inside the drawn rectangle widened by the four margins; afterwards the finger
// may wander 15 logical pixels beyond it before the press is lost, and a lost press stays lost.
#include <functional>
#include <memory>
#include <set>

#include "graphics/element/BaseElement.h"
#include "graphics/widgets/ButtonDelegate.h"

class XMLNode;

class Button : public BaseElement {
public:
    Y_OBJECT_ALLOC(Button)

    using PressHandler = std::function<void(Button*)>;

    // Autoreleased, made with initWithUpElementDownElementandID.
    static Button* create(BaseElement* up, BaseElement* down, int id);
    // Autoreleased, initialised with initWithID of the integer attribute "buttonID"; no children.
    static Button* createFromXML(XMLNode* node);

    bool processTouchDown(float x, float y, int touchIndex) override;
    bool processTouchUp(float x, float y, int touchIndex) override;
    bool processTouchMove(float x, float y, int touchIndex) override;

    virtual Button* initWithID(int id);
    virtual Button* initWithUpElementDownElementandID(BaseElement* up, BaseElement* down, int id);
    virtual void setTouchIncreaseLeftRightTopBottom(float left, float right, float top, float bottom);
    // touchDown: the zone without the 15-pixel allowance.
    virtual bool isInTouchZoneXYforTouchDown(float x, float y, bool touchDown);
    virtual void setState(int s);

    // A copy of the handler is kept; each handler object is held once.
    void addPressHandler(const PressHandler& handler);

    int buttonID;
    int state;                // 0 up, 1 pressed
    ButtonDelegate* delegate; // not retained
    float touchIncreaseLeft;
    float touchIncreaseRight;
    float touchIncreaseTop;
    float touchIncreaseBottom;
    std::set<std::shared_ptr<PressHandler>> pressHandlers;

protected:
    // Whether a touch of this index is for this button at all.
    bool acceptsTouchIndex(int touchIndex) const;
    // The delegate, then every press handler; the button stays alive while they run.
    void reportPress();
};
