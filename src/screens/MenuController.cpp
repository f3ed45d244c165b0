#include "screens/MenuController.h"

#include <cstdio>

#include "framework/ResourceLookup.h"
#include "framework/media/SoundMgr.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/TapTrace.h"
#include "platform/host/Trace.h"
#include "play/Factory.h"
#include "play/PlayHelpers.h"
#include "progress/EventLogger.h"
#include "progress/Rewards.h"
#include "play/ChallengeStatusPopup.h"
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
#include "screens/MainRootController.h"
#include "screens/RestorePopup.h"

namespace {

constexpr int MENU_MAIN = 7;
constexpr int MENU_MAIN_BGR = 9;

constexpr int quad(int resource, int index)
{
    return (resource << 16) | index;
}

} // namespace

MenuController* MenuController::initWithParent(ViewController* newParent)
{
    ViewController::initWithParent(newParent);
    // The menu's art and the popups' common art, at once where the screen before has not loaded
    // them yet; what is loaded stays as it is.
    if (MainResourceMgr* resources = dynamic_cast<MainResourceMgr*>(resourceMgr)) {
        resources->initLoading();
        resources->loadPack(PACK_MENU);
        resources->loadPack(PACK_COMMON);
        resources->loadImmediately(true);
    }
    View* view = View::alloc()->initFullscreen();
    addViewwithID(view, VIEW_TITLE);
    view->release();
    buildTitleView(view);
    return this;
}

void MenuController::buildTitleView(View* view)
{
    background = Image::createWithQuad(quad(MENU_MAIN_BGR, 0));
    background->setAnchors(CENTER);
    ScreenSizeMgr::attach(background, ATTACH_SCALE_SELF_TO_FULLSCREEN_X | ATTACH_SCALE_SELF_TO_FULLSCREEN_Y);
    view->addChild(background);

    topImage = Image::createWithQuad(quad(MENU_MAIN, 25));
    topImage->setAnchors(HCENTER | TOP);
    ScreenSizeMgr::attach(topImage, ATTACH_SCALE_TO_PHYSICAL_X | ATTACH_TOP);
    view->addChild(topImage);

    playButton = Factory::createButton(MENU_MAIN, quad(MENU_MAIN, 19), quad(MENU_MAIN, 20), BUTTON_PLAY, this, true,
                                       1.0f);
    playButton->setName(YString::createWithAscii("playButton", -1));
    view->addChild(playButton);

    settingsButton = Factory::createRoundButton(MENU_MAIN, quad(MENU_MAIN, 14), BUTTON_SETTINGS, 0, this);
    settingsButton->setName(YString::createWithAscii("settingsButton", -1));
    setElementPositionWithQuadOffset(settingsButton, quad(MENU_MAIN, 3));
    view->addChild(settingsButton);

    cartoonsButton = Factory::createRoundButton(MENU_MAIN, quad(MENU_MAIN, 17), BUTTON_CARTOONS, 0, this);
    cartoonsButton->setName(YString::createWithAscii("watchCartoonsButton", -1));
    setElementPositionWithQuadOffset(cartoonsButton, quad(MENU_MAIN, 4));
    view->addChild(cartoonsButton);
}

void MenuController::activate()
{
    ViewController::activate();
    if (tryToShowDailyRewardScreen())
        return;
    activateMainMenu();
}

void MenuController::update(float dt)
{
    ViewController::update(dt);
    // The first frame that is drawn is the first that takes taps.
    if (state == STATE_ACTIVE && activeViewID == VIEW_TITLE && !tapsTraced && platform::trace::enabled()) {
        tapsTraced = true;
        std::string line = "view title";
        for (Button* button : {playButton, settingsButton, cartoonsButton})
            line += " " + std::to_string(button->buttonID) + taptrace::tapPoint(button);
        platform::trace::line(line);
    }
}

void MenuController::deactivate()
{
    if (soundMgr)
        soundMgr->stopMusic();
    ViewController::deactivate();
}

void MenuController::onButtonPressed(int id)
{
    play::playClick();
    switch (id) {
    case BUTTON_PLAY:
        play();
        break;
    case BUTTON_CARTOONS:
        if (EventLogger* log = EventLogger::shared())
            log->logEventWithParams(YString::createWithAscii("MMENU_YOUTUBE_PRESSED", -1), YDictionary::dictionary(),
                                    7);
        showCartoonController();
        break;
    default:
        break;
    }
}

void MenuController::play()
{
    int pack = 0;
    int level = 0;
    MainPreferences* preferences = MainPreferences::shared();
    if (preferences)
        preferences->getPackAndLevelForPlay(pack, level);
    if (MainRootController* root = dynamic_cast<MainRootController*>(parent)) {
        root->packToPlay = pack;
        root->levelToPlay = level;
    }
    if (pack == 0 && level == 0 && !(preferences && preferences->isGameCompleted())) {
        // A fresh game goes straight into its first level; no more taps on the way out.
        touchesEnabled = false;
        deactivate();
        return;
    }
    showLevelSelect(false, false);
}

void MenuController::showLevelSelect(bool playEnding, bool openLevels)
{
    if (getChild(2))
        activateChild(2);
}

void MenuController::activateMainMenu()
{
    showView(VIEW_TITLE);
    tapsTraced = false;
    platform::trace::line("screen menu");
    giveFirstRunGift();
    onActivate();
}

void MenuController::giveFirstRunGift()
{
    MainPreferences* preferences = MainPreferences::shared();
    if (preferences && preferences->checkForFirstRun(true))
        preferences->alterSPCount(2);
}

bool MenuController::tryToShowDailyRewardScreen()
{
    DailyReward* reward = DailyRewardServerConfig::instance()->getReward();
    if (activeViewID == VIEW_DAILY_GIFT || !reward || !reward->shouldShowPopup())
        return false;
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

void MenuController::onDailyRewardDone()
{
    DailyRewardServerConfig* config = DailyRewardServerConfig::instance();
    config->updateTimeTicket();
    if (DailyReward* reward = config->getReward())
        reward->popupShown();
    YNative::LocalNotification::cancel(0);
    activateMainMenu();
}

void MenuController::onActivate()
{
    offerRestore();
    continueAchievementQueue();
    updateCloud();
    checkForGifts();
}

void MenuController::offerRestore()
{
    MainPreferences* preferences = MainPreferences::shared();
    YString* meta = CloudStorage::getMetaData();
    if (!preferences || !meta || meta->asUtf8().compare(0, 2, "1;") != 0 || !preferences->checkForFirstRun(false))
        return;
    if (RestorePopup* popup = RestorePopup::create())
        popup->showPopupInCurrentView();
}

std::string MenuController::showOnActivation;

void MenuController::continueAchievementQueue()
{
    AchievementNotification::continueQueue();
    const std::string show = showOnActivation;
    showOnActivation.clear();
    if (show == "achievements") {
        SocialGamingNetwork::showAchievementsView();
    } else if (show == "leaderboards") {
        SocialGamingNetwork::showLeaderboardsView();
    } else if (show == "challenge") {
        Rewards* rewards = Rewards::sharedRewards();
        rewards->checkChallenge();
        if (rewards->isChallengeActive()) {
            ChallengeStatusPopup* popup = ChallengeStatusPopup::createWithDefaultHeight();
            if (popup && currentView())
                popup->showPopupInView(currentView());
        } else {
            std::fprintf(stderr, "--show challenge: no challenge is active\n");
        }
    }
}

void MenuController::updateCloud()
{
    if (CloudAccessor* cloud = CloudAccessor::sharedInstance()) {
        cloud->showCloudNotificationPopup();
        cloud->updateProgress(true);
    }
}

void MenuController::checkForGifts()
{
    showPendingGift(currentView(), nullptr);
}
