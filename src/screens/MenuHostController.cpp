#include "screens/MenuHostController.h"

#include "framework/ResourceLookup.h"
#include "graphics/app/View.h"
#include "platform/host/Trace.h"
#include "progress/CloudAccessor.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"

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
    // Until the start-up screen loads the menu, the popups' common art is loaded here, once.
    if (!commonLoaded) {
        commonLoaded = true;
        if (MainResourceMgr* resources = dynamic_cast<MainResourceMgr*>(resourceMgr)) {
            resources->initLoading();
            resources->loadPack(PACK_COMMON);
            resources->loadImmediately(true);
        }
    }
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

void MenuHostController::checkForGifts() {}
