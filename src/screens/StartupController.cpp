#include "screens/StartupController.h"

#include "graphics/app/View.h"

StartupController* StartupController::initWithParent(ViewController* newParent)
{
    ViewController::initWithParent(newParent);
    View* view = View::alloc()->init();
    addViewwithID(view, VIEW_STARTUP);
    view->release();
    return this;
}

void StartupController::activate()
{
    ViewController::activate();
    showView(VIEW_STARTUP);
}

void StartupController::update(float dt)
{
    ViewController::update(dt);
    if (state == STATE_ACTIVE && !handedOver) {
        handedOver = true;
        deactivate();
    }
}
