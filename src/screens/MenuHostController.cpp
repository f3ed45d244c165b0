#include "screens/MenuHostController.h"

#include "graphics/app/View.h"
#include "platform/host/Trace.h"
#include "progress/CloudAccessor.h"
#include "screens/FreeSuperpowersPopup.h"

MenuHostController* MenuHostController::initWithParent(ViewController* newParent)
{
    ViewController::initWithParent(newParent);
    View* view = View::alloc()->initFullscreen();
    addViewwithID(view, VIEW_MENU);
    view->release();
    return this;
}

void MenuHostController::activate()
{
    ViewController::activate();
    showView(VIEW_MENU);
    platform::trace::line("screen menu");
    onActivate();
}

void MenuHostController::onActivate()
{
    continueAchievementQueue();
    updateCloud();
    checkForGifts();
}

void MenuHostController::continueAchievementQueue() {}

void MenuHostController::updateCloud()
{
    if (CloudAccessor* cloud = CloudAccessor::sharedInstance()) {
        cloud->showCloudNotificationPopup();
        cloud->updateProgress(true);
    }
}

void MenuHostController::checkForGifts()
{
    showPendingGift(currentView(), nullptr);
}
