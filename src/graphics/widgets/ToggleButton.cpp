/*
 * Builds a switch from two ordinary buttons, of which one is enabled at a time. The inner buttons
 * report to this object, which swaps them and then passes the press on under its own id. No
 * separate flag holds the state: on() reads it from the second button.
 */
#include "graphics/widgets/ToggleButton.h"

#include <initializer_list>
#include <string>

#include "graphics/widgets/Button.h"
#include "platform/host/Trace.h"

ToggleButton* ToggleButton::initWithUpElement1DownElement1UpElement2DownElement2andID(BaseElement* up1,
                                                                                      BaseElement* down1,
                                                                                      BaseElement* up2,
                                                                                      BaseElement* down2, int id)
{
    if (!BaseElement::init())
        return nullptr;
    buttonID = id;
    button1 = Button::create(up1, down1, 0);
    button2 = Button::create(up2, down2, 1);
    for (Button* b : {button1, button2}) {
        b->setAnchors(CENTER);
        b->delegate = this;
    }
    // The first button alone sets the size; the second is centred in that box even if its own size
    // differs.
    width = button1->width;
    height = button1->height;
    addChildwithID(button1, 0);
    addChildwithID(button2, 1);
    // Starts the pair in opposite states. toggle merely inverts both, so it is this line that
    // makes them alternate.
    button2->setEnabled(false);
    return this;
}

void ToggleButton::onButtonPressed(int id)
{
    if (id == 0 || id == 1) {
        toggle();
        // The switch's picture flips under the finger.
        if (platform::trace::enabled())
            platform::trace::line("toggle " + std::to_string(buttonID) + (on() ? " on" : " off"));
    }
    // Called after the swap, so a delegate that asks on() gets the new state. Other ids skip the
    // swap but are still passed on.
    if (delegate)
        delegate->onButtonPressed(buttonID);
}

void ToggleButton::toggle()
{
    // Without both buttons nothing is flipped, as inverting a single one would leave no partner to
    // show.
    if (!button1 || !button2)
        return;
    button1->setEnabled(!button1->isEnabled());
    button2->setEnabled(!button2->isEnabled());
}

bool ToggleButton::on()
{
    return button2 && button2->isEnabled();
}

// Both buttons get the same margins, so the touch zones grow alike in either state.
void ToggleButton::setTouchIncreaseLeftRightTopBottom(float left, float right, float top, float bottom)
{
    if (button1)
        button1->setTouchIncreaseLeftRightTopBottom(left, right, top, bottom);
    if (button2)
        button2->setTouchIncreaseLeftRightTopBottom(left, right, top, bottom);
}
