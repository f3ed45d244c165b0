#include "screens/MainRootController.h"

#include "framework/ResourceLookup.h"
#include "framework/YAutoReleasePool.h"
#include "framework/media/SoundMgr.h"
#include "graphics/GLCanvas.h"
#include "graphics/app/Application.h"
#include "graphics/text/FontGeneric.h"
#include "platform/host/Trace.h"
#include "framework/YString.h"
#include "framework/native/DateTime.h"
#include "graphics/app/AppDelegate.h"
#include "game/DelayedDispatcher.h"
#include "game/MapLoaderSeam.h"
#include "game/YMapPickerController.h"
#include "platform/host/TerminationSignal.h"
#include "progress/Achievement.h"
#include "progress/AnalyticsSender.h"
#include "progress/CloudStorage.h"
#include "progress/DailyRewardServerConfig.h"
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
#include "resources/Packs.h"
#include "resources/YMapLoader.h"
#include "screens/CloudPopup.h"
#include "screens/CoppaController.h"
#include "screens/MenuHostController.h"
#include "screens/RestoreStatusPopup.h"
#include "screens/AchievementsPopup.h"
#include "screens/LeaderboardsPopup.h"
#include "screens/MainLoadingController.h"
#include "screens/MapFailedPopup.h"
#include "screens/MenuEntry.h"
#include "screens/OutsideMapLoader.h"
#include "screens/StartupController.h"

namespace {

void setPushSource(const char* source)
{
    if (MainPreferences* preferences = dynamic_cast<MainPreferences*>(prefs))
        retainInto(preferences->pushSource, YString::createWithAscii(source, -1));
}

} // namespace

MainRootController* MainRootController::initWithParent(ViewController* newParent)
{
    RootController::initWithParent(newParent);
    StartupController* startup = StartupController::alloc();
    startup->initWithParent(this);
    addChildwithID(startup, ROOT_CHILD_STARTUP);
    startup->release();
    ViewController* menu = newMenuController();
    addChildwithID(menu, ROOT_CHILD_MENU);
    menu->release();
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
    SocialGamingNetwork::setup(std::make_unique<LocalGameService>());
    return this;
}

void MainRootController::dealloc()
{
    if (MainCloudAccessor* cloud = dynamic_cast<MainCloudAccessor*>(CloudAccessor::sharedInstance())) {
        cloud->setScreens(nullptr);
        CloudAccessor::setup(nullptr);
    }
    releaseAndClear(delayedDispatcher);
    SocialGamingNetwork::cleanUp();
    AchievementNotification::cleanUp();
    // The seam only points at the loader; the picker holds its own reference.
    releaseMapLoader();
    RootController::dealloc();
}

bool MainRootController::performTick(float dt)
{
    if (delayedDispatcher)
        delayedDispatcher->update(dt);
    AnalyticsSender::shared().update();
    CloudStorage::poll();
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
        // The cohort is the week of the first launch.
        if (preferences->getTimesPlayed() == 1)
            preferences->setCohort(YNative::DateTime::isoWeekAt(preferences->nowMSec() / 1000.0));
    }
    ServerConfigManager::instance()->fetchDataFromServer(true);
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
        if (const int* own = levelPackList(levelRun.pack))
            resources->loadPack(own);
        if (levelRun.fromFile)
            resources->loadPack(PACK_GAME_OPTIONAL);
        else
            resources->loadOptionalResForPack(PACK_GAME_OPTIONAL, levelRun.pack);
        resources->loadImmediately(true);
    }
    // Asked to end while the batch loaded: it stopped short, and the frame loop ends next.
    if (platform::terminationRequested())
        return;

    GameController* game = GameController::alloc();
    game->initWithParentAndPack(this, levelRun.pack);
    OutsideMapLoader* loader = OutsideMapLoader::alloc();
    loader->initWithProjectAndDelegate(YString::createWithAscii("wendrift", -1), game);
    if (levelRun.fromFile)
        loader->outsidePath = levelRun.file;
    releaseAndClear(mapLoader);
    mapLoader = loader;
    setLevelMapLoader(mapLoader);
    game->mapLoader = mapLoader;
    game->startRun(levelRun.record, levelRun.recordPositions, levelRun.hint, levelRun.followHint, levelRun.hintsFile);
    addChildwithID(game, ROOT_CHILD_GAME);
    game->release();

    YMapPickerController* picker = YMapPickerController::alloc();
    picker->initWithParentAndLoaderAndFont(this, mapLoader, RES_ID_BIG_FONT);
    addChildwithID(picker, ROOT_CHILD_MAP_PICKER);
    picker->release();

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
    activateChild(ROOT_CHILD_MENU);
}

void MainRootController::setupTracking()
{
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

void MainRootController::activateChild(int id)
{
    const unsigned long screensBefore = platform::trace::screenCount();
    RootController::activateChild(id);
    // A screen that said its own name on activation (or a view of its own) is not named again.
    ViewController* child = getChild(id);
    if (child && platform::trace::screenCount() == screensBefore)
        platform::trace::screen(child->screenName());
    if (id != ROOT_CHILD_LOADING)
        AchievementNotification::continueQueue();
}

void MainRootController::onChildDeactivated(int id)
{
    AchievementNotification::pauseQueue();
    RootController::onChildDeactivated(id);
    switch (id) {
    case ROOT_CHILD_STARTUP:
        if (!levelRun.active)
            startupEnded();
        return;
    case ROOT_CHILD_AGE_GATE:
        deleteChild(ROOT_CHILD_AGE_GATE);
        if (MainResourceMgr* resources = dynamic_cast<MainResourceMgr*>(resourceMgr))
            resources->freePack(PACK_COPPA);
        ageGateFinished();
        return;
    case ROOT_CHILD_MENU:
        menuEnded();
        return;
    case ROOT_CHILD_GAME:
        if (GameController* game = getGameController())
            gameEnded(game);
        return;
    case ROOT_CHILD_MAP_PICKER:
        if (getGameController())
            activateChild(ROOT_CHILD_GAME);
        return;
    case ROOT_CHILD_LOADING:
        loadingEnded();
        return;
    default:
        return;
    }
}

void MainRootController::startupEnded()
{
    deleteChild(ROOT_CHILD_STARTUP);
    if (MainResourceMgr* resources = dynamic_cast<MainResourceMgr*>(resourceMgr))
        resources->freePack(PACK_STARTUP);
    recreateLoadingController();
    if (GLCanvas* canvas = Application::sharedCanvas()) {
        if (FontGeneric* font = dynamic_cast<FontGeneric*>(resourceMgr ? resourceMgr->getResource(RES_ID_BIG_FONT) : nullptr))
            canvas->initFPSMeterWithFont(font);
    }
    if (!showAgeGateIfDue()) {
        startupFinished();
        activateChild(ROOT_CHILD_MENU);
    }
    checkCrossPromotion();
}

void MainRootController::menuEnded()
{
    MainAbstractLoadingController* loading = loadingController();
    if (!loading)
        return;
    transitionDelegate = this;
    loading->loadingTarget = LOADING_TARGET_GAME;
    if (MainResourceMgr* resources = dynamic_cast<MainResourceMgr*>(resourceMgr)) {
        resources->initLoading();
        resources->loadPack(PACK_GAME_COMMON);
        if (packToPlay == 11) {
            for (int p = 0; p < LEVEL_PACKS_COUNT; ++p)
                resources->loadPack(levelPackList(p));
        } else if (const int* own = levelPackList(packToPlay)) {
            resources->loadPack(own);
        }
        resources->loadOptionalResForPack(PACK_GAME_OPTIONAL, packToPlay);
    }
    activateLoading();
    deleteChild(ROOT_CHILD_MENU);
    if (MainResourceMgr* resources = dynamic_cast<MainResourceMgr*>(resourceMgr))
        resources->freePack(PACK_MENU);
    checkCrossPromotion();
}

void MainRootController::activateLoading()
{
    activateChild(ROOT_CHILD_LOADING);
    // The screen that ended hid its view, so a fade runs into the loading screen and its end
    // starts the load. Should none run (no view was left), nothing would ever start it.
    if (!inTransition() && transitionDelegate == this)
        transitionFinished();
}

void MainRootController::transitionFinished()
{
    if (transitionDelegate == this)
        transitionDelegate = nullptr;
    if (ResourceMgr* resources = dynamic_cast<ResourceMgr*>(resourceMgr))
        resources->loadAsync();
}

bool MainRootController::levelRunRoute(GameController* game)
{
    if (!levelRun.active)
        return false;
    YMapPickerController* picker = mapPicker();
    switch (game->state) {
    case GAME_EXIT_MENU:
    case GAME_EXIT_BOX_SELECT:
    case GAME_EXIT_CARTOONS:
        // The menu side is not part of a level run: the run ends there.
        endLevelRun(0);
        return true;
    case GAME_EXIT_PLAYING:
        // Only a map that failed ends the screen while playing; nothing asks for it again.
        endLevelRun(game->mapFailed ? 1 : 0);
        return true;
    case GAME_EXIT_LEVEL_DONE:
        if (levelRun.fromFile) {
            // A map file has no next level: next plays it again.
            if (picker)
                picker->reloadMap();
            activateChild(ROOT_CHILD_GAME);
            game->onNewLevel();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void MainRootController::gameEnded(GameController* game)
{
    if (levelRunRoute(game))
        return;
    YMapPickerController* picker = mapPicker();
    switch (game->state) {
    case GAME_EXIT_MENU:
    case GAME_EXIT_BOX_SELECT:
        showLoadingToLevelSelect();
        return;
    case GAME_EXIT_PLAYING:
        // Only a map that failed ends the screen while playing: restarting would read it again,
        // and fail again, every frame. Back to the level select, where the player hears of it.
        mapFailedPending = true;
        showLoadingToLevelSelect();
        return;
    case GAME_EXIT_CARTOONS:
        showLoadingToCartoons();
        return;
    case GAME_EXIT_MAP_PICKER:
        activateChild(ROOT_CHILD_MAP_PICKER);
        return;
    case GAME_EXIT_NEXT_MAP:
        activateChild(ROOT_CHILD_GAME);
        if (picker)
            picker->loadNextMap();
        return;
    case GAME_EXIT_LEVEL_DONE:
        levelDone(game);
        return;
    case GAME_EXIT_LOST:
        setViewTransitionDelay(0.3f);
        setViewTransition(VIEW_TRANSITION_FADE_WHITE);
        restartLevel();
        return;
    default:
        setViewTransitionDelay(0.1f);
        setViewTransition(VIEW_TRANSITION_NONE);
        restartLevel();
        return;
    }
}

void MainRootController::levelDone(GameController* game)
{
    YMapLoader* levels = game->loader();
    const int pack = levels ? levels->getCurrentPack() : 0;
    const int level = levels ? levels->getCurrentLevel() : 0;
    const int lastLevel = lastLevelOf(pack);
    // A bundle whose list holds fewer levels ends the pack at its last one.
    const int lastInList = levels ? levels->getLevelsCount(pack) - 1 : level;
    YMapPickerController* picker = mapPicker();
    if (levelRun.active) {
        if (level != lastLevel && level < lastInList && picker) {
            picker->loadNextMap();
            activateChild(ROOT_CHILD_GAME);
        } else {
            endLevelRun(0);
        }
        return;
    }
    packToPlay = pack;
    levelToPlay = level;
    MainPreferences* preferences = MainPreferences::shared();
    if (pack == 11 && level == 19 && preferences) {
        preferences->setShowEndScreen(true);
        preferences->setGameCompleted(true);
        if (CloudAccessor* cloud = CloudAccessor::sharedInstance())
            cloud->updateProgress(false);
    }
    if (level != lastLevel && level < lastInList && picker) {
        picker->loadNextMap();
        activateChild(ROOT_CHILD_GAME);
        pauseCheck();
        return;
    }
    if (preferences)
        preferences->setScrollToNextPack(true);
    showLoadingToLevelSelect();
}

void MainRootController::pauseCheck()
{
    if (!pauseGameOnStart)
        return;
    pauseGameOnStart = false;
    if (GameController* game = getGameController())
        game->onButtonPressed(GAME_BUTTON_PAUSE_SILENT);
}

void MainRootController::showLoadingToLevelSelect()
{
    showLoadingToMenu(MENU_ENTRY_LEVEL_SELECT);
}

void MainRootController::showLoadingToCartoons()
{
    showLoadingToMenu(MENU_ENTRY_CARTOONS);
}

void MainRootController::showLoadingToMenu(int entryMode)
{
    MainAbstractLoadingController* loading = loadingController();
    if (!loading)
        return;
    transitionDelegate = this;
    loading->loadingTarget = LOADING_TARGET_MENU;
    loading->menuEntryMode = entryMode;
    if (soundMgr)
        soundMgr->stopAllSounds();
    MainResourceMgr* resources = dynamic_cast<MainResourceMgr*>(resourceMgr);
    if (resources) {
        resources->initLoading();
        resources->loadPack(PACK_MENU);
    }
    activateLoading();
    deleteChild(ROOT_CHILD_GAME);
    deleteChild(ROOT_CHILD_MAP_PICKER);
    // The game screen and its scene go before the art they draw with.
    YAutoReleasePool::instance()->performAutorelease();
    if (resources) {
        for (int p = 0; p < LEVEL_PACKS_COUNT; ++p)
            resources->freePack(levelPackList(p));
        resources->freePack(PACK_GAME_COMMON);
        resources->freePack(PACK_GAME_OPTIONAL);
    }
}

void MainRootController::loadingEnded()
{
    MainAbstractLoadingController* loading = loadingController();
    if (!loading)
        return;
    if (loading->loadingTarget == LOADING_TARGET_MENU) {
        ViewController* menu = newMenuController();
        addChildwithID(menu, ROOT_CHILD_MENU);
        menu->release();
        activateChild(ROOT_CHILD_MENU);
        MenuEntry* entry = menuEntry();
        MainPreferences* preferences = MainPreferences::shared();
        if (loading->menuEntryMode == MENU_ENTRY_CARTOONS) {
            holdTransitionSource = true;
            if (entry)
                entry->showCartoonController();
            loading->menuEntryMode = MENU_ENTRY_NONE;
        } else if (loading->menuEntryMode == MENU_ENTRY_LEVEL_SELECT) {
            holdTransitionSource = true;
            if (mapLoader) {
                packToPlay = mapLoader->getCurrentPack();
                levelToPlay = mapLoader->getCurrentLevel();
            }
            const bool endScreen = preferences && preferences->showEndScreen();
            if (endScreen) {
                setViewTransitionDelay(0.1f);
                setViewTransition(VIEW_TRANSITION_NONE);
            } else {
                playMenuMusic();
                setViewTransitionDelay(0.3f);
                setViewTransition(VIEW_TRANSITION_FADE_WHITE);
            }
            if (entry)
                entry->showLevelSelect(endScreen, !(preferences && preferences->getScrollToNextPack()));
            loading->menuEntryMode = MENU_ENTRY_NONE;
        } else {
            setViewTransitionDelay(0.1f);
            setViewTransition(VIEW_TRANSITION_NONE);
            playMenuMusic();
            if (entry)
                entry->logMainMenuShowEvent();
        }
        releaseMapLoader();
        if (mapFailedPending) {
            mapFailedPending = false;
            showMapFailedPopup();
        }
    } else if (loading->loadingTarget == LOADING_TARGET_GAME) {
        startGame();
    }
}

void MainRootController::startGame()
{
    setViewTransitionDelay(0.3f);
    setViewTransition(VIEW_TRANSITION_FADE_WHITE);
    GameController* game = newGameController(packToPlay);
    addChildwithID(game, ROOT_CHILD_GAME);
    game->release();
    releaseMapLoader();
    mapLoader = newMapLoader(game);
    setLevelMapLoader(mapLoader);
    game->mapLoader = mapLoader;
    YMapPickerController* picker = YMapPickerController::alloc();
    picker->initWithParentAndLoaderAndFont(this, mapLoader, RES_ID_BIG_FONT);
    addChildwithID(picker, ROOT_CHILD_MAP_PICKER);
    picker->release();
    mapLoader->loadMap(packToPlay, levelToPlay);
    activateChild(ROOT_CHILD_GAME);
    game->playMusic();
    if (MainPreferences* preferences = MainPreferences::shared())
        preferences->setActivePack(packToPlay + 1);
    game->onNewLevel();
    pauseCheck();
}

void MainRootController::releaseMapLoader()
{
    if (mapLoader && levelMapLoader() == mapLoader)
        setLevelMapLoader(nullptr);
    releaseAndClear(mapLoader);
}

void MainRootController::playMenuMusic()
{
    if (soundMgr)
        soundMgr->play(MENU_MUSIC, 0, 1.0f);
}

MainAbstractLoadingController* MainRootController::loadingController()
{
    return dynamic_cast<MainAbstractLoadingController*>(getChild(ROOT_CHILD_LOADING));
}

void MainRootController::recreateLoadingController()
{
    deleteChild(ROOT_CHILD_LOADING);
    MainAbstractLoadingController* loading = newLoadingController();
    addChildwithID(loading, ROOT_CHILD_LOADING);
    loading->release();
}

void MainRootController::languageChangedTo(YString* locale)
{
    recreateLoadingController();
    if (MenuEntry* entry = menuEntry())
        entry->recreateBanner();
}

MenuEntry* MainRootController::menuEntry()
{
    return dynamic_cast<MenuEntry*>(getChild(ROOT_CHILD_MENU));
}

ViewController* MainRootController::newMenuController()
{
    MenuHostController* menu = MenuHostController::alloc();
    menu->initWithParent(this);
    return menu;
}

GameController* MainRootController::newGameController(int pack)
{
    GameController* game = GameController::alloc();
    game->initWithParentAndPack(this, pack);
    return game;
}

YMapLoader* MainRootController::newMapLoader(GameController* game)
{
    YFileMapLoader* loader = YFileMapLoader::alloc();
    loader->initWithProjectAndDelegate(YString::createWithAscii("wendrift", -1), game);
    return loader;
}

MainAbstractLoadingController* MainRootController::newLoadingController()
{
    MainLoadingController* loading = MainLoadingController::alloc();
    loading->initWithParent(this);
    return loading;
}

void MainRootController::showMapFailedPopup()
{
    if (MapFailedPopup* popup = MapFailedPopup::create())
        popup->showPopupInCurrentView();
}

void MainRootController::suspendGame()
{
    MainAbstractLoadingController* loading = loadingController();
    if (loading && activeChild() == loading && loading->loadingTarget == LOADING_TARGET_GAME)
        pauseGameOnStart = true;
    GameController* game = getGameController();
    if (game && activeChild() == game && game->isPlaying())
        game->onButtonPressed(GAME_BUTTON_PAUSE_SILENT);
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
    if (MenuHostController* menu = dynamic_cast<MenuHostController*>(getChild(ROOT_CHILD_MENU)))
        menu->rebuildLevelSelect = true;
}
