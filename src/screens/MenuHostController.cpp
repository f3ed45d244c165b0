/*
 * Runs the main menu's place in the app: it puts up one plain view and carries out the menu's
 * duties at each activation. Activation loads the common art once, then either hands over to the
 * daily gift screen or goes straight to the menu view. The gift screen's callback leads back to
 * that same menu path, so the duties are put off rather than lost. Requests for other screens are
 * only stored in fields.
 */
#include "screens/MenuHostController.h"

#include "framework/ResourceLookup.h"
#include "graphics/app/View.h"
#include "framework/YString.h"
#include "platform/host/Trace.h"
#include "play/AchievementNotification.h"
#include "progress/SocialGamingNetwork.h"
#include "progress/CloudAccessor.h"
#include "progress/CloudStorage.h"
#include "progress/DailyRewardServerConfig.h"
#include "progress/RewardedVideo.h"
#include "framework/native/LocalNotification.h"
#include "play/DailyRewardScreen.h"
#include "progress/MainPreferences.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "screens/FreeSuperpowersPopup.h"
#include "screens/RestorePopup.h"

MenuHostController* MenuHostController::initWithParent(ViewController* newParent)
{
    ViewController::initWithParent(newParent);
    View* view = View::alloc()->initFullscreen();
    addViewwithID(view, VIEW_MENU);
    // The reference from alloc is given up once the view has been handed to the controller.
    view->release();
    return this;
}

void MenuHostController::activate()
{
    // Until the start-up screen loads the menu, the popups' common art is loaded here, once.
    if (!commonLoaded) {
        commonLoaded = true;
        if (MainResourceMgr* resources = dynamic_cast<MainResourceMgr*>(resourceMgr)) {
            // The call runs to completion here, so the popups that the duties below may open find
            // their art ready.
            resources->initLoading();
            resources->loadPack(PACK_COMMON);
            resources->loadImmediately(true);
        }
    }
    ViewController::activate();
    if (tryToShowDailyRewardScreen())
        return;
    activateMainMenu();
}

void MenuHostController::activateMainMenu()
{
    showView(VIEW_MENU);
    platform::trace::line("screen menu");
    giveFirstRunGift();
    onActivate();
}

void MenuHostController::giveFirstRunGift()
{
    MainPreferences* preferences = MainPreferences::shared();
    if (preferences && preferences->checkForFirstRun(true))
        preferences->alterSPCount(2);
}

// Returns false whenever the menu should go on as usual: the gift view is active or already built,
// no reward is due, or the screen fails to initialise.
bool MenuHostController::tryToShowDailyRewardScreen()
{
    DailyReward* reward = DailyRewardServerConfig::instance()->getReward();
    if (activeViewID == VIEW_DAILY_GIFT || !reward || !reward->shouldShowPopup())
        return false;
    // An advert is requested before the screen is built, which gives it time to load.
    RewardedVideoManager* videos = RewardedVideoManager::instance();
    if (!videos->isAvailable())
        videos->loadAd();
    if (getView(VIEW_DAILY_GIFT))
        return false;
    DailyRewardScreen* screen = DailyRewardScreen::allocAndAutorelease();
    if (!screen->initWithParams(reward, [this] { onDailyRewardDone(); }))
        return false;
    addViewwithID(screen, VIEW_DAILY_GIFT);
    showView(VIEW_DAILY_GIFT);
    platform::trace::line("screen dailygift");
    return true;
}

void MenuHostController::onDailyRewardDone()
{
    DailyRewardServerConfig* config = DailyRewardServerConfig::instance();
    config->updateTimeTicket();
    // The reward is fetched again and may be null by now; the menu comes back either way.
    if (DailyReward* reward = config->getReward())
        reward->popupShown();
    YNative::LocalNotification::cancel(0);
    activateMainMenu();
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
    // Only metadata beginning with exactly "1;" passes: "1;x" does, while "10;x" or a single "1"
    // does not.
    if (!preferences || !meta || meta->asUtf8().compare(0, 2, "1;") != 0 || !preferences->checkForFirstRun(false))
        return;
    if (RestorePopup* popup = RestorePopup::create())
        popup->showPopupInCurrentView();
}

std::string MenuHostController::showOnActivation;

void MenuHostController::continueAchievementQueue()
{
    AchievementNotification::continueQueue();
    // The request is copied and cleared before anything opens, so it is served once, and an
    // unknown value is simply dropped.
    const std::string show = showOnActivation;
    showOnActivation.clear();
    if (show == "achievements")
        SocialGamingNetwork::showAchievementsView();
    else if (show == "leaderboards")
        SocialGamingNetwork::showLeaderboardsView();
}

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

void MenuHostController::showLevelSelect(bool endScreen, bool openLevels)
{
    requestedEntry = 2;
    requestedEndScreen = endScreen;
    requestedOpenLevels = openLevels;
}

// Leaves the two level select flags as the last request set them.
void MenuHostController::showCartoonController()
{
    requestedEntry = 0;
}
