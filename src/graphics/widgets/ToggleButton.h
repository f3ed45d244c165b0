#pragma once
// Two buttons that take turns: the first pair (off) shows until a press, then the second (on),
// and so on. Every press reports the toggle's own id to its delegate, after the switch.
#include "graphics/element/BaseElement.h"
#include "graphics/widgets/ButtonDelegate.h"

class Button;

class ToggleButton : public BaseElement, public ButtonDelegate {
public:
    Y_OBJECT_ALLOC(ToggleButton)

    // From either inner button (ids 0 and 1).
    void onButtonPressed(int id) override;
    virtual ToggleButton* initWithUpElement1DownElement1UpElement2DownElement2andID(BaseElement* up1,
                                                                                    BaseElement* down1,
                                                                                    BaseElement* up2,
                                                                                    BaseElement* down2, int id);
    virtual void setTouchIncreaseLeftRightTopBottom(float left, float right, float top, float bottom);
    virtual void toggle();
    virtual bool on();

    ButtonDelegate* delegate; // not retained
    int buttonID;
    Button* button1; // child 0
    Button* button2; // child 1
};
