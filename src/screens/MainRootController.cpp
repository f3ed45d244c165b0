#include "screens/MainRootController.h"

#include "framework/RateMe.h"
#include <chrono>
#include <limits>

#include "framework/ResourceLookup.h"
#include "framework/YString.h"
#include "framework/native/DateTime.h"
#include "graphics/app/AppDelegate.h"
#include "framework/media/SoundMgr.h"
#include "framework/media/SoundMgrImpl.h"
#include "game/DelayedDispatcher.h"
#include "game/YMapPickerController.h"
#include "platform/host/TerminationSignal.h"
#include "progress/Achievement.h"
#include "progress/AnalyticsSender.h"
#include "progress/CloudStorage.h"
#include "progress/DailyRewardServerConfig.h"
#include "progress/EventLogger.h"
#include "progress/FreeSuperpowersChecker.h"
#include "progress/LocalGameService.h"
#include "progress/MainCloudAccessor.h"
#include "progress/MainPreferences.h"
#include "progress/PeriodicalUpdateDispatcher.h"
#include "progress/PushedGiftServerConfig.h"
#include "progress/PushHandler.h"
#include "progress/Rewards.h"
#include "progress/ServerConfigManager.h"
#include "progress/SocialGamingNetwork.h"
#include "resources/Catalogue.h"
#include "resources/MainResourceMgr.h"
#include "play/AchievementNotification.h"
#include "play/GameController.h"
#include "play/Scheduler.h"
#include "resources/Packs.h"
#include "resources/YMapLoader.h"
#include "scene/FireflyTouchableHint.h"
#include "screens/CloudPopup.h"
#include "screens/CoppaController.h"
#include "screens/MenuController.h"
#include "screens/RestoreStatusPopup.h"
#include "screens/AchievementsPopup.h"
#include "screens/LeaderboardsPopup.h"
#include "screens/MainAbstractLoadingController.h"
#include "screens/MapPickerController.h"
#include "screens/OutsideMapLoader.h"
#include "screens/StartupController.h"

namespace {

// The main menu's music.
constexpr int kMenuMusic = 29;

void setPushSource(const char* source)
{
    if (MainPreferences* preferences = dynamic_cast<MainPreferences*>(prefs))
        retainInto(preferences->pushSource, YString::createWithAscii(source, -1));
}

} // namespace

MainRootController* MainRootController::instance = nullptr;

MainRootController* MainRootController::initWithParent(ViewController* newParent)
{
    RootController::initWithParent(newParent);
    instance = this;
    // From here on every event of the game carries the common properties.
    EventLogger::setShared(rootEventLogger());
    installTrackingTimeout = kInstallTrackingTimeout;
    // The start-up screen's own pictures are there before it is made; a run straight into a
    // level never shows it.
    if (!levelRun.active) {
        if (ResourceMgr* resources = dynamic_cast<ResourceMgr*>(resourceMgr)) {
            resources->initLoading();
            resources->loadPack(PACK_STARTUP);
            resources->loadImmediately(true);
        }
    }
    StartupController* startup = StartupController::alloc();
    startup->initWithParent(this);
    addChildwithID(startup, ROOT_CHILD_STARTUP);
    startup->release();
    if (!wallClock)
        wallClock = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    delayedDispatcher = DelayedDispatcher::alloc()->init();
    MainCloudAccessor* cloud = MainCloudAccessor::alloc()->init();
    cloud->setScreens(this);
    CloudAccessor::setup(cloud);
    cloud->release();
    ServerConfigManager::instance()->addDelegate(DailyRewardServerConfig::instance());
    ServerConfigManager::instance()->addDelegate(PushedGiftServerConfig::instance());
    static MainAchievementsNotificationFabric banners;
    AchievementNotification::setup(&banners);
    Achievement::setup(nullptr, [](const Achievement* a) { AchievementNotification::addAchievement(a); });
    SocialGamingNetwork::onSignedIn = [] {
        if (prefs)
            prefs->updateLeaderbord();
    };
    SocialGamingNetwork::achievementsViewOpener = [] { AchievementsPopup::create()->showPopupInCurrentView(); };
    SocialGamingNetwork::leaderboardsViewOpener = [] { LeaderboardsPopup::create()->showPopupInCurrentView(); };
    // An earlier service writes what it still holds before the new one reads the file.
    SocialGamingNetwork::cleanUp();
    SocialGamingNetwork::setup(std::make_unique<LocalGameService>());
    // A gift of the rewards network shows at once in the counters on screen.
    Rewards::sharedRewards()->refreshCounters = [this] {
        if (GameController* game = getGameController(); game && activeChild() == game) {
            game->updateSpCounter(true);
            game->updateHintsCounter(true);
        } else if (MenuController* menu = dynamic_cast<MenuController*>(getChild(ROOT_CHILD_MENU))) {
            menu->refreshCounters();
        }
    };
    return this;
}

void MainRootController::dealloc()
{
    if (instance == this) {
        instance = nullptr;
        EventLogger::setShared(nullptr);
    }
    if (installLoader) {
        // Released, the loader gives its request up: no answer reaches a freed root.
        installLoader->delegate = nullptr;
        releaseAndClear(installLoader);
    }
    if (MainCloudAccessor* cloud = dynamic_cast<MainCloudAccessor*>(CloudAccessor::sharedInstance())) {
        cloud->setScreens(nullptr);
        CloudAccessor::setup(nullptr);
    }
    releaseAndClear(delayedDispatcher);
    Rewards::sharedRewards()->refreshCounters = nullptr;
    SocialGamingNetwork::cleanUp();
    AchievementNotification::cleanUp();
    // The seam only points at the loader; the picker holds its own reference.
    releaseMapLoader();
    RootController::dealloc();
}

bool MainRootController::performTick(float dt)
{
    Scheduler::instance().update(dt);
    if (handOverPending && configWaitOver()) {
        handOverPending = false;
        handOver();
    }
    if (delayedDispatcher)
        delayedDispatcher->update(dt);
    AnalyticsSender::shared().update();
    // Another install's save needs no answer within a frame: a look a few times a second spares
    // a system call in every frame.
    cloudPollWait -= dt;
    if (cloudPollWait <= 0) {
        cloudPollWait = CLOUD_POLL_INTERVAL;
        CloudStorage::poll();
    }
    // The game service's answers, between frames as a real one's would come.
    LocalGameService::deliverAnswers();
    return RootController::performTick(dt);
}

void MainRootController::activate()
{
    setViewTransitionDelay(0.3f);
    setViewTransition(VIEW_TRANSITION_FADE_WHITE);
    RootController::activate();
    if (MainPreferences* preferences = MainPreferences::shared()) {
        preferences->incrementIntForKey(YString::createWithAscii("PREFS_SESSION_COUNT", -1));
        // The cohort is the week of the first launch, counted from the game's own epoch so that
        // the same week of two years never falls into one cohort.
        if (preferences->getTimesPlayed() == 1)
            preferences->setCohort(YNative::DateTime::numberOfWeekAt(preferences->nowMSec() / 1000.0));
    }
    promo()->registerBannerSystems();
    ServerConfigManager::instance()->fetchDataFromServer(true);
    // A new version asks for a rating afresh, at every chance.
    initReviewRequest(-1);
    if (levelRun.active) {
        startLevelRun();
    } else {
        startChallenges();
        activateChild(ROOT_CHILD_STARTUP);
    }
}

void MainRootController::startChallenges()
{
    Rewards* rewards = Rewards::sharedRewards();
    rewards->restoreChallenge();
    if (rewards->isChallengeActive())
        rewards->checkChallenge();
    else
        rewards->event(YString::createWithAscii("challenge", -1), false);
    if (!challengeOffer.name.empty())
        rewards->onStartChallenge(YString::createFromStdString(challengeOffer.name), challengeOffer.year,
                                  challengeOffer.month, challengeOffer.day);
    challengeOffer = ChallengeOffer();
}

void MainRootController::startLevelRun()
{
    // The level's resources, at once: the common packs, the pack's own and what its levels use;
    // a map file from anywhere may use any gadget.
    if (MainResourceMgr* resources = dynamic_cast<MainResourceMgr*>(resourceMgr)) {
        resources->initLoading();
        resources->loadPack(PACK_COMMON);
        resources->loadPack(PACK_GAME_COMMON);
        if (levelRun.pack == 11) {
            // The last pack mixes every pack's gadgets and ancestors, as the menu's way in loads it.
            for (int p = 0; p < LEVEL_PACKS_COUNT; ++p)
                resources->loadPack(levelPackList(p));
        } else if (const int* own = levelPackList(levelRun.pack)) {
            resources->loadPack(own);
        }
        if (levelRun.fromFile)
            resources->loadPack(PACK_GAME_OPTIONAL);
        else
            resources->loadOptionalResForPack(PACK_GAME_OPTIONAL, levelRun.pack);
        // Pack 12 loads every pack's art and sounds and a level uses a fraction of them: what it
        // never draws or plays is neither uploaded nor kept decoded.
        resources->setDecodeAtFirstUse(true);
        resources->loadImmediately(false);
        // From here the level may look up only what was just loaded (and what the launch had).
        if (levelRun.strictResources)
            resources->setStrict(true);
    }
    // A solution check has no listener: its sounds are neither decoded nor played.
    if (levelRun.checking && soundMgr && soundMgr->getImpl())
        soundMgr->getImpl()->goSilent();
    // Nor is it watched: its hint fireflies fly without their art.
    FireflyTouchableHint::setArtShown(!levelRun.checking);
    if (levelRun.checking)
        if (MainPreferences* preferences = MainPreferences::shared())
            preferences->setBooleanForKey(true, YString::createWithAscii("PREFS_SUPERPOWERS_TUTORIAL_SHOWN", -1),
                                          true);
    // Asked to end while the batch loaded: it stopped short, and the frame loop ends next.
    if (platform::terminationRequested())
        return;

    GameController* game = GameController::alloc();
    game->initWithParentAndPack(this, levelRun.pack);
    game->runHintOffers = &hintOffers;
    OutsideMapLoader* loader = OutsideMapLoader::alloc();
    loader->initWithDelegate(game);
    if (levelRun.fromFile) {
        loader->outsidePath = levelRun.file;
        loader->outsideMap = levelRun.map;
    }
    releaseAndClear(mapLoader);
    mapLoader = loader;
    game->mapLoader = mapLoader;
    game->checkedMap = levelRun.map;
    game->startRun(levelRun.record, levelRun.recordPositions, levelRun.hint, levelRun.followHint, levelRun.hintsFile);
    addChildwithID(game, ROOT_CHILD_GAME);
    game->release();

    YMapPickerController* picker = MapPickerController::alloc();
    picker->initWithParentAndLoaderAndFont(this, mapLoader, RES_ID_BIG_FONT);
    addChildwithID(picker, ROOT_CHILD_MAP_PICKER);
    picker->release();

    // Between levels the game asks the ad policy, as after the menu; a map file records nothing
    // and a solution check plays undisturbed.
    if (!levelRun.fromFile && !levelRun.checking)
        promo()->setupAdSystem();
    activateChild(ROOT_CHILD_GAME);
    if (levelRun.fromFile) {
        // As when the picker loads a map: manual mode, the player's progress left alone.
        mapLoader->switchToManualMode();
        mapLoader->loadMap(YString::createFromStdString(levelRun.file));
    } else {
        mapLoader->loadMap(levelRun.pack, levelRun.level);
    }
    game->playMusic();
    game->onNewLevel();
}

GameController* MainRootController::getGameController()
{
    return dynamic_cast<GameController*>(getChild(ROOT_CHILD_GAME));
}

YMapPickerController* MainRootController::mapPicker()
{
    return dynamic_cast<YMapPickerController*>(getChild(ROOT_CHILD_MAP_PICKER));
}

void MainRootController::endLevelRun(int status)
{
    levelRunEnded = true;
    levelRunExitStatus = status;
}

void MainRootController::restartLevel()
{
    GameController* game = getGameController();
    YMapPickerController* picker = mapPicker();
    if (!game || !picker)
        return;
    picker->reloadMap();
    activateChild(ROOT_CHILD_GAME);
    game->onRestart();
}

void MainRootController::setPromoServices(std::unique_ptr<PromoServices> services)
{
    promoServices = services ? std::move(services) : std::make_unique<PromoServices>();
}

bool MainRootController::startupMayEnd()
{
    if (configWaitStart < 0)
        configWaitStart = wallClock();
    return configWaitOver();
}

bool MainRootController::configWaitOver()
{
    if (!ServerConfigManager::instance()->loader)
        return true;
    return wallClock() - configWaitStart >= configWaitLimit;
}

void MainRootController::handOver()
{
    if (showAgeGateIfDue())
        return;
    startupFinished();
    promo()->requestOutsideProvider(5);
    initMenuController();
}

void MainRootController::initMenuController()
{
    deleteChild(ROOT_CHILD_MENU);
    ViewController* menu = newMenuController();
    addChildwithID(menu, ROOT_CHILD_MENU);
    activateChild(ROOT_CHILD_MENU);
    playMenuMusic();
    if (MenuEntry* entry = menuEntry())
        entry->logMainMenuShowEvent();
    menu->release();
    promo()->setupAdSystem();
    promo()->pushSegmentationData();
}

void MainRootController::startupFinished()
{
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences || preferences->isCoppaRestricted())
        return;
    setupTracking();
    updatePushToken();
}

bool MainRootController::showAgeGateIfDue()
{
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences || !preferences->shouldShowCoppa())
        return false;
    if (MainResourceMgr* resources = dynamic_cast<MainResourceMgr*>(resourceMgr)) {
        resources->initLoading();
        resources->loadPack(PACK_COPPA);
        resources->loadPack(PACK_COMMON);
        resources->loadImmediately(true);
    }
    deleteChild(ROOT_CHILD_AGE_GATE);
    CoppaController* gate = CoppaController::alloc();
    gate->initWithParent(this);
    addChildwithID(gate, ROOT_CHILD_AGE_GATE);
    gate->release();
    activateChild(ROOT_CHILD_AGE_GATE);
    return true;
}

void MainRootController::ageGateFinished()
{
    updatePushToken();
    initMenuController();
}

void MainRootController::setupTracking()
{
    trackInstall();
    PeriodicalUpdateDispatcher* updates = PeriodicalUpdateDispatcher::sharedInstance();
    if (updates->registerForPeriodicalUpdates(FreeSuperpowersChecker::sharedInstance()))
        updates->checkForUpdate();
    AppDelegate::registerForRemoteNotifications();
}

void MainRootController::updatePushToken()
{
    MainPreferences* preferences = MainPreferences::shared();
    YString* token = preferences ? preferences->getNotificationsToken() : nullptr;
    if (token && !token->asUtf8().empty())
        PushHandler::sendPushRegistrationData();
}

void MainRootController::suspendGame()
{
    MainAbstractLoadingController* loading = loadingController();
    if (loading && activeChild() == loading && loading->loadingTarget == LOADING_TARGET_GAME)
        pauseGameOnStart = true;
    ViewController* active = activeChild();
    if (active && active == getChild(ROOT_CHILD_MENU)) {
        if (SoundMgr* sounds = ::soundMgr)
            sounds->stopAllSounds();
    }
    // A level paused or over already shows what the player needs; pressing pause again would
    // stack a second pause menu on it.
    GameController* game = getGameController();
    if (game && active == game && game->isPlaying() && !game->isGamePaused())
        game->onButtonPressed(GAME_BUTTON_PAUSE_SILENT);
    promo()->adEvent(PromoServices::AD_EVENT_SUSPENDED, nullptr);
}

void MainRootController::resumeGame()
{
    ViewController* menu = getChild(ROOT_CHILD_MENU);
    if (menu && activeChild() == menu) {
        // The cartoons screen (the menu's child 0) has its own sound.
        ViewController* cartoons = menu->getChild(0);
        const bool cartoonsOpen = cartoons && menu->activeChild() == cartoons;
        if (!cartoonsOpen) {
            if (SoundMgr* sounds = ::soundMgr)
                sounds->play(kMenuMusic, 0, 1.0f);
        }
    }
    // No ad network here ever owes the game a resume: a paused level waits for the player.
    promo()->adEvent(PromoServices::AD_EVENT_RESUMED, nullptr);
    promo()->fetchXml();
}

void MainRootController::setupTransition(MainViewTransition transition)
{
    switch (transition) {
    case MAIN_VIEW_TRANSITION_NONE:
        setViewTransitionDelay(0.1f);
        setViewTransition(VIEW_TRANSITION_NONE);
        break;
    case MAIN_VIEW_TRANSITION_FADE_WHITE:
        setViewTransitionDelay(0.3f);
        setViewTransition(VIEW_TRANSITION_FADE_WHITE);
        break;
    case MAIN_VIEW_TRANSITION_FADE_BLACK:
        setViewTransitionDelay(0.3f);
        setViewTransition(VIEW_TRANSITION_FADE_BLACK);
        break;
    case MAIN_VIEW_TRANSITION_CROSSFADE:
        setViewTransitionDelay(0.3f);
        setViewTransition(VIEW_TRANSITION_CROSSFADE);
        break;
    default:
        break;
    }
}

void MainRootController::processLocalNotification(int id)
{
    // 0 is the daily reminder and -1 a notification without an id: neither counts as acted on.
    if (id != 0 && id != -1) {
        if (MainPreferences* preferences = dynamic_cast<MainPreferences*>(prefs))
            preferences->setLocalNotificationActivated(true);
    }
    setPushSource("local");
}

void MainRootController::processNotification(std::string message)
{
    setPushSource("server");
}

bool MainRootController::isMenuActive()
{
    ViewController* menu = getChild(ROOT_CHILD_MENU);
    return menu && activeChild() == menu;
}

void MainRootController::showCloudPopup()
{
    CloudPopup* popup = CloudPopup::create();
    if (popup)
        popup->showPopupInCurrentView();
}

void MainRootController::showRestoreStatusPopup(bool ok)
{
    RestoreStatusPopup* popup = RestoreStatusPopup::createWithStatus(ok);
    if (popup)
        popup->showPopupInCurrentView();
}

void MainRootController::markLevelSelectForRebuild()
{
    if (MenuController* menu = dynamic_cast<MenuController*>(getChild(ROOT_CHILD_MENU)))
        menu->rebuildLevelSelect = true;
}
