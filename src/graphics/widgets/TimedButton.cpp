/*
 * Runs a press-and-hold button as a countdown shared by three methods. processTouchDown starts it
 * from holdTime, update runs it down and starts the blink, and processTouchUp reports the press if
 * the time has run out. The owner must set holdTime before the first press.
 */
#include "graphics/widgets/TimedButton.h"

#include "graphics/element/ActionNames.h"
#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"

namespace {

struct BlinkStep {
    int child; // 0 up, 1 down
    float visible;
    float time; // since the previous key frame
};

// Up, then down from 0.1 s, up again from 0.3 s and down from 0.4 s on.
const BlinkStep BLINK[] = {
    {0, 1, 0}, {1, 0, 0}, {1, 1, 0.1f}, {0, 0, 0}, {1, 0, 0.2f}, {0, 1, 0}, {1, 1, 0.1f}, {0, 0, 0},
};

} // namespace

TimedButton* TimedButton::initWithUpElementDownElementandID(BaseElement* up, BaseElement* down, int id)
{
    Button::initWithUpElementDownElementandID(up, down, id);
    // The capacity equals the number of steps in BLINK, so the two must change together.
    Timeline* blink = Timeline::createWithMaxKeyFramesOnTrack(8);
    for (const BlinkStep& step : BLINK) {
        BaseElement* target = step.child == 0 ? up : down;
        // Either face may be null; its steps are then left out.
        if (target)
            blink->addKeyFrame(makeSingleAction(target, ACTION_SET_VISIBLE, step.visible, step.visible, step.time));
    }
    addTimelinewithID(blink, 0);
    holdDone = false;
    holdTimeLeft = -1;
    return this;
}

void TimedButton::update(float dt)
{
    BaseElement::update(dt);
    // With holdTime 1 and steps of 0.25 s, the fourth update reaches 0 and starts the blink. From
    // then on the first test fails, so the countdown stops there.
    if (holdTimeLeft > 0 && state == 1) {
        holdTimeLeft -= dt;
        if (holdTimeLeft <= 0 && !holdDone) {
            playTimeline(0);
            holdDone = true;
        }
    }
}

bool TimedButton::processTouchDown(float x, float y, int touchIndex)
{
    BaseElement::processTouchDown(x, y, touchIndex);
    if (state != 0 || !isInTouchZoneXYforTouchDown(x, y, true))
        return false;
    setState(1);
    holdTimeLeft = holdTime;
    holdDone = false;
    return true;
}

bool TimedButton::processTouchUp(float x, float y, int touchIndex)
{
    BaseElement::processTouchUp(x, y, touchIndex);
    // Needed because the idle value of holdTimeLeft, -1, would otherwise pass the test for a
    // finished hold below.
    if (state != 1)
        return false;
    setState(0);
    holdDone = false;
    // A holdTime of 0 is reported on any release inside the zone, without a blink, since update
    // acts only on a positive time.
    if (isInTouchZoneXYforTouchDown(x, y, false) && holdTimeLeft <= 0) {
        // The delegate may close the screen that holds the button.
        retain();
        if (delegate)
            delegate->onButtonPressed(buttonID);
        if (getTimeline(0))
            stopTimeline(0);
        holdTimeLeft = -1;
        release();
        return true;
    }
    holdTimeLeft = -1;
    return false;
}
