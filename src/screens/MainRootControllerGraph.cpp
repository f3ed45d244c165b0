// The screen graph of MainRootController: what comes after each screen, the packs each route
// queues and frees, the transitions, and the start of the load once the fade into the loading
// screen has ended.
#include "screens/MainRootController.h"

#include "framework/ResourceLookup.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "game/YMapPickerController.h"
#include "screens/MapPickerController.h"
#include "graphics/GLCanvas.h"
#include "graphics/app/Application.h"
#include "graphics/text/FontGeneric.h"
#include "platform/host/Trace.h"
#include "platform/system/MemorySetup.h"
#include "play/AchievementNotification.h"
#include "play/GameController.h"
#include "progress/CloudAccessor.h"
#include "progress/MainPreferences.h"
#include "resources/Catalogue.h"
#include "resources/HeadStart.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "resources/YFileMapLoader.h"
#include "resources/YMapLoader.h"
#include "screens/MainLoadingController.h"
#include "screens/MapFailedPopup.h"
#include "screens/MenuEntry.h"
#include "screens/MenuController.h"

// The base call may run the child's own activation, which can name its screen, so the count is
// taken first and compared afterwards. An unchanged count lets this method write the child's name;
// a missing child is not named.
void MainRootController::activateChild(int id)
{
    const unsigned long screensBefore = platform::trace::screenCount();
    RootController::activateChild(id);
    // A screen that said its own name on activation (or a view of its own) is not named again.
    ViewController* child = getChild(id);
    if (child && platform::trace::screenCount() == screensBefore)
        platform::trace::screen(child->screenName());
    // The loading screen leaves the achievement queue as it is, so the pause made in
    // onChildDeactivated lasts through the load until the next screen is active.
    if (id != ROOT_CHILD_LOADING)
        AchievementNotification::continueQueue();
}

// The hub of the graph: a child that ends lands here, and its route picks what follows. The usual
// round is menu, menuEnded, loading screen, transitionFinished, loadingEnded, then startGame; from
// the game it runs through gameEnded and showLoadingToMenu back to the menu. An id without a case
// gets the base handling and nothing more.
void MainRootController::onChildDeactivated(int id)
{
    AchievementNotification::pauseQueue();
    RootController::onChildDeactivated(id);
    switch (id) {
    case ROOT_CHILD_STARTUP:
        // While a level run is active the end of the start-up screen leads nowhere from here:
        // startupEnded, with its freeing and its hand-over to the menu, is skipped.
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
        // Leaving the picker goes back to the game, if there is one to go back to.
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
    // The start-up and menu batches are in: what the launch made ahead and nobody took goes.
    HeadStart::end();
    platform::endLaunchMemory();
    // The screen is deleted before the pack it draws with is freed, the order the other routes
    // keep too.
    deleteChild(ROOT_CHILD_STARTUP);
    if (MainResourceMgr* resources = dynamic_cast<MainResourceMgr*>(resourceMgr))
        resources->freePack(PACK_STARTUP);
    // A loading screen has to be registered before the menu can end: menuEnded and
    // showLoadingToMenu return without doing anything when there is none.
    recreateLoadingController();
    if (GLCanvas* canvas = Application::sharedCanvas()) {
        if (FontGeneric* font = dynamic_cast<FontGeneric*>(resourceMgr ? resourceMgr->getResource(RES_ID_BIG_FONT) : nullptr))
            canvas->initFPSMeterWithFont(font);
    }
    // The menu acts on what the first configuration brings (a gift due): its fetch may hold the
    // hand-over a little. The start-up screen has usually waited for it already, on screen.
    if (configWaitStart < 0)
        configWaitStart = wallClock();
    // The start time is set only while it is negative, so a wait begun earlier keeps its clock.
    // When the wait is over the hand-over happens inside this call; otherwise handOverPending
    // records that it is still owed.
    if (configWaitOver())
        handOver();
    else
        handOverPending = true;
    checkCrossPromotion();
}

// Takes the player from the menu to the game's loading screen. packToPlay must be set before the
// menu deactivates, since the packs are chosen by it here; levelToPlay is read later, in
// startGame.
void MainRootController::menuEnded()
{
    MainAbstractLoadingController* loading = loadingController();
    if (!loading)
        return;
    // The delegate is set before the loading screen is activated. startLoadIfNoFade takes it as
    // the sign that a load is still owed, and would do nothing without it.
    transitionDelegate = this;
    loading->loadingTarget = LOADING_TARGET_GAME;
    if (MainResourceMgr* resources = dynamic_cast<MainResourceMgr*>(resourceMgr)) {
        resources->initLoading();
        resources->loadPack(PACK_GAME_COMMON);
        // Pack 11 queues the lists of all packs from 0 to LEVEL_PACKS_COUNT - 1. Another pack, say
        // 3, queues just levelPackList(3), and a pack without a list adds nothing to the common
        // art.
        if (packToPlay == 11) {
            for (int p = 0; p < LEVEL_PACKS_COUNT; ++p)
                resources->loadPack(levelPackList(p));
        } else if (const int* own = levelPackList(packToPlay)) {
            resources->loadPack(own);
        }
        resources->loadOptionalResForPack(PACK_GAME_OPTIONAL, packToPlay);
    }
    // The order matters: the loading screen takes over, then the menu is deleted, then PACK_MENU
    // is freed. Freed earlier, the art would go while the menu still drew with it.
    activateChild(ROOT_CHILD_LOADING);
    deleteChild(ROOT_CHILD_MENU);
    if (MainResourceMgr* resources = dynamic_cast<MainResourceMgr*>(resourceMgr))
        resources->freePack(PACK_MENU);
    startLoadIfNoFade();
    checkCrossPromotion();
}

// The delegate test also keeps a load from starting twice: transitionFinished clears the delegate,
// so a transition that has already ended leaves nothing to do here.
void MainRootController::startLoadIfNoFade()
{
    // The screen that ended hid its view, so a fade runs into the loading screen and its end
    // starts the load. Should none run (no view was left), nothing would ever start it. Called
    // once the route has freed what it frees: the loader thread must find no batch changing.
    if (!inTransition() && transitionDelegate == this)
        transitionFinished();
}

// Reached when the fade ends, or directly from startLoadIfNoFade. The delegate is given up only if
// it is still this controller, and then the packs the route has queued start loading
// asynchronously.
void MainRootController::transitionFinished()
{
    if (transitionDelegate == this)
        transitionDelegate = nullptr;
    if (ResourceMgr* resources = dynamic_cast<ResourceMgr*>(resourceMgr))
        resources->loadAsync();
}

// Gives a level run the first say over a game exit. True means the exit is dealt with; false hands
// it back to gameEnded. That happens with no run active, for exits without a case here, and for a
// finished level of a run that is not from a file, which levelDone then handles.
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
    // endLevelRun gets 1 for a failed map and 0 otherwise.
    case GAME_EXIT_PLAYING:
        // Only a map that failed ends the screen while playing; nothing asks for it again.
        endLevelRun(game->mapFailed ? 1 : 0);
        return true;
    case GAME_EXIT_LEVEL_DONE:
        if (levelRun.fromFile) {
            // A map file has no next level: next plays it again.
            if (picker)
                picker->reloadMap();
            // The map is reloaded before the game screen is activated, and onNewLevel comes last,
            // once the screen is active, as in startGame.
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

// Reads the exit that the game screen left in its state and picks the next screen. The level run
// is asked first, because it ends in places where normal play would go to the menu.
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
        // The flag outlives the game screen: loadingEnded reads it once the menu is back and shows
        // the popup there.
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
    // A lost level restarts with a white fade and a delay of 0.3; exits without a case restart
    // with no transition and a delay of 0.1.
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

// Two limits decide whether a next level exists: the pack's last level and the last one in the
// loader's list. With lastLevel 24 and a list of 10, lastInList is 9, so level 8 goes on to the
// next map and level 9 ends the pack. Without a loader, level and lastInList are both 0 and the
// pack ends too.
void MainRootController::levelDone(GameController* game)
{
    YMapLoader* levels = game->loader();
    const int pack = levels ? levels->getCurrentPack() : 0;
    const int level = levels ? levels->getCurrentLevel() : 0;
    const int lastLevel = lastLevelOf(pack);
    // A bundle whose list holds fewer levels ends the pack at its last one.
    const int lastInList = levels ? levels->getLevelsCount(pack) - 1 : level;
    YMapPickerController* picker = mapPicker();
    // A run uses the same test for a next level, but it ends through endLevelRun and leaves the
    // preferences and packToPlay untouched.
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
    // Finishing pack 11, level 19 sets the end screen flag before the way back to the menu.
    // loadingEnded reads it there and has showLevelSelect play the outro.
    if (pack == 11 && level == 19 && preferences) {
        preferences->setShowEndScreen(true);
        preferences->setGameCompleted(true);
        if (CloudAccessor* cloud = CloudAccessor::sharedInstance())
            cloud->updateProgress(false);
    }
    // The next map is loaded before the game screen is shown again, and pauseCheck comes last so
    // that a pending pause acts on the new level.
    if (level != lastLevel && level < lastInList && picker) {
        picker->loadNextMap();
        activateChild(ROOT_CHILD_GAME);
        pauseCheck();
        return;
    }
    if (preferences)
        preferences->setScrollToNextPack(true);
    // The scroll flag has to be set before this: loadingEnded reads it to decide whether the level
    // select opens on the levels.
    showLoadingToLevelSelect();
}

// A pause request is used once. The flag is cleared before the button is pressed, and without a
// game screen the request is dropped.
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

// The reverse of menuEnded: PACK_MENU is queued, the loading screen shown, and the game's screens
// and packs are let go. The entry mode waits on the loading controller until loadingEnded reads
// it.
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
    activateChild(ROOT_CHILD_LOADING);
    deleteChild(ROOT_CHILD_GAME);
    deleteChild(ROOT_CHILD_MAP_PICKER);
    // The game screen and its scene go before the art they draw with.
    YAutoReleasePool::instance()->performAutorelease();
    if (resources) {
        // The lists of all packs are freed, not just the played one, because menuEnded queues all
        // of them for pack 11.
        for (int p = 0; p < LEVEL_PACKS_COUNT; ++p)
            resources->freePack(levelPackList(p));
        resources->freePack(PACK_GAME_COMMON);
        resources->freePack(PACK_GAME_OPTIONAL);
    }
    startLoadIfNoFade();
}

// Goes on to the menu or the game by the target that the route stored before loading. With any
// other target nothing is opened.
void MainRootController::loadingEnded()
{
    MainAbstractLoadingController* loading = loadingController();
    if (!loading)
        return;
    if (loading->loadingTarget == LOADING_TARGET_MENU) {
        // newMenuController returns an owned reference. It is released once addChildwithID has
        // taken the menu, so the root's child list keeps it alive; startGame treats the game and
        // the picker alike.
        ViewController* menu = newMenuController();
        addChildwithID(menu, ROOT_CHILD_MENU);
        menu->release();
        activateChild(ROOT_CHILD_MENU);
        // The menu is already active here, so the cartoons or the level select open as its
        // children and not in its place.
        MenuEntry* entry = menuEntry();
        MainPreferences* preferences = MainPreferences::shared();
        if (loading->menuEntryMode == MENU_ENTRY_CARTOONS) {
            holdTransitionSource = true;
            if (entry)
                entry->showCartoonController();
            loading->menuEntryMode = MENU_ENTRY_NONE;
        } else if (loading->menuEntryMode == MENU_ENTRY_LEVEL_SELECT) {
            holdTransitionSource = true;
            // The loader of the game just left is kept alive for this read: the pack and level it
            // was on become the current ones, and releaseMapLoader below lets it go.
            if (mapLoader) {
                packToPlay = mapLoader->getCurrentPack();
                levelToPlay = mapLoader->getCurrentLevel();
            }
            // With the end screen due, neither the fade nor the menu music is started: the outro
            // follows at once, and the menu starts the music when that film is over.
            const bool endScreen = preferences && preferences->showEndScreen();
            if (endScreen) {
                setViewTransitionDelay(0.1f);
                setViewTransition(VIEW_TRANSITION_NONE);
            } else {
                playMenuMusic();
                setViewTransitionDelay(0.3f);
                setViewTransition(VIEW_TRANSITION_FADE_WHITE);
            }
            // The second argument, openLevels, is true unless a finished pack has asked to scroll
            // to the next one; without preferences it is true as well.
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
        // Checked after the entry screen is up, so the popup lies over what the player now sees.
        // The flag is cleared first, giving one popup for one failure.
        if (mapFailedPending) {
            mapFailedPending = false;
            showMapFailedPopup();
        }
    } else if (loading->loadingTarget == LOADING_TARGET_GAME) {
        startGame();
    }
}

// Builds the game from packToPlay and levelToPlay. The wiring has a fixed order: the loader needs
// the game as its delegate, the picker needs the loader, and the map is loaded only when all three
// are connected.
void MainRootController::startGame()
{
    setViewTransitionDelay(0.3f);
    setViewTransition(VIEW_TRANSITION_FADE_WHITE);
    GameController* game = newGameController(packToPlay);
    // The game works on the root's hintOffers through a pointer, so the same object serves each
    // game screen made here.
    game->runHintOffers = &hintOffers;
    addChildwithID(game, ROOT_CHILD_GAME);
    game->release();
    // A loader left from an earlier game goes first. The new one is not released below like the
    // game and the picker: mapLoader holds the owned reference itself.
    releaseMapLoader();
    mapLoader = newMapLoader(game);
    game->mapLoader = mapLoader;
    YMapPickerController* picker = MapPickerController::alloc();
    picker->initWithParentAndLoaderAndFont(this, mapLoader, RES_ID_BIG_FONT);
    addChildwithID(picker, ROOT_CHILD_MAP_PICKER);
    picker->release();
    mapLoader->loadMap(packToPlay, levelToPlay);
    activateChild(ROOT_CHILD_GAME);
    game->playMusic();
    // The stored pack is one higher than the index: pack 0 is saved as 1.
    if (MainPreferences* preferences = MainPreferences::shared())
        preferences->setActivePack(packToPlay + 1);
    game->onNewLevel();
    pauseCheck();
}

void MainRootController::releaseMapLoader()
{
    releaseAndClear(mapLoader);
}

void MainRootController::playMenuMusic()
{
    if (soundMgr)
        soundMgr->play(MENU_MUSIC, 0, 1.0f);
}

// Null when no loading screen is registered or the child is of another type; the routes test for
// that before they change anything.
MainAbstractLoadingController* MainRootController::loadingController()
{
    return dynamic_cast<MainAbstractLoadingController*>(getChild(ROOT_CHILD_LOADING));
}

// The target and entry mode stored on the old loading screen are lost with it, so a route sets
// them on the controller it finds at that moment.
void MainRootController::recreateLoadingController()
{
    deleteChild(ROOT_CHILD_LOADING);
    MainAbstractLoadingController* loading = newLoadingController();
    addChildwithID(loading, ROOT_CHILD_LOADING);
    loading->release();
}

// The loading screen and the menu's banner are built anew instead of being changed in place.
// Without a menu only the loading screen is.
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

// Like the other new... methods here, it returns an owned reference, which the caller must release
// or keep.
ViewController* MainRootController::newMenuController()
{
    MenuController* menu = MenuController::alloc();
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
    loader->initWithDelegate(game);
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
