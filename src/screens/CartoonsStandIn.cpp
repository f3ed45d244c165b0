/*
 * An empty screen that can only be left again. The back key is routed through the button's
 * handler, so both play the click and deactivate the controller under the same condition.
 */
#include "screens/CartoonsStandIn.h"

#include "graphics/app/View.h"
#include "graphics/widgets/TapTrace.h"
#include "platform/host/Trace.h"
#include "play/Factory.h"
#include "play/PlayHelpers.h"

CartoonsStandIn* CartoonsStandIn::initWithParent(ViewController* newParent)
{
    ViewController::initWithParent(newParent);
    View* view = View::alloc()->initFullscreen();
    addViewwithID(view, VIEW_EMPTY);
    // Gives up the reference from alloc, now that the controller has the view.
    view->release();
    Factory::createBackButtonForView(view, BUTTON_BACK, this);
    return this;
}

void CartoonsStandIn::activate()
{
    ViewController::activate();
    showView(VIEW_EMPTY);
    // Reset on each activation, so a reopened screen traces its button again.
    tapsTraced = false;
    platform::trace::line(std::string("screen ") + screenName());
}

void CartoonsStandIn::update(float dt)
{
    ViewController::update(dt);
    // The flag limits this to one line per activation, although update runs repeatedly.
    if (state == STATE_ACTIVE && !tapsTraced && platform::trace::enabled()) {
        tapsTraced = true;
        platform::trace::line(std::string("view ") + screenName() + taptrace::buttons(getView(VIEW_EMPTY)));
    }
}

bool CartoonsStandIn::backButtonPressed()
{
    onButtonPressed(BUTTON_BACK);
    return true;
}

void CartoonsStandIn::onButtonPressed(int id)
{
    play::playClick();
    // Once: a second press finds the screen already on its way out.
    if (id == BUTTON_BACK && state == STATE_ACTIVE)
        deactivate();
}
