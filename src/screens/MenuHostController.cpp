#include "screens/MenuHostController.h"

#include "framework/ResourceLookup.h"
#include "graphics/app/View.h"
#include "platform/host/Trace.h"
#include "framework/YString.h"
#include "progress/CloudAccessor.h"
#include "progress/CloudStorage.h"
#include "progress/MainPreferences.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "screens/RestorePopup.h"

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
    offerRestore();
    continueAchievementQueue();
    updateCloud();
    checkForGifts();
}

void MenuHostController::offerRestore()
{
    MainPreferences* preferences = MainPreferences::shared();
    YString* meta = CloudStorage::getMetaData();
    if (!preferences || !meta || meta->asUtf8().compare(0, 2, "1;") != 0 || !preferences->checkForFirstRun(false))
        return;
    if (RestorePopup* popup = RestorePopup::create())
        popup->showPopupInCurrentView();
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
