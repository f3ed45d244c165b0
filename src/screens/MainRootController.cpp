#include "screens/MainRootController.h"

#include "framework/ResourceLookup.h"
#include "framework/YString.h"
#include "game/DelayedDispatcher.h"
#include "game/MapLoaderSeam.h"
#include "game/YMapPickerController.h"
#include "platform/host/TerminationSignal.h"
#include "progress/MainPreferences.h"
#include "resources/Catalogue.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "screens/LevelHostController.h"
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
    delayedDispatcher = DelayedDispatcher::alloc()->init();
    return this;
}

void MainRootController::dealloc()
{
    releaseAndClear(delayedDispatcher);
    if (mapLoader && levelMapLoader() == mapLoader)
        setLevelMapLoader(nullptr);
    // The host only points at the loader; the picker holds its own reference.
    releaseAndClear(mapLoader);
    RootController::dealloc();
}

bool MainRootController::performTick(float dt)
{
    if (delayedDispatcher)
        delayedDispatcher->update(dt);
    return RootController::performTick(dt);
}

void MainRootController::activate()
{
    setViewTransitionDelay(0.3f);
    setViewTransition(VIEW_TRANSITION_FADE_WHITE);
    RootController::activate();
    if (levelRun.active)
        startLevelRun();
    else
        activateChild(ROOT_CHILD_STARTUP);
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

    LevelHostController* host = LevelHostController::alloc();
    host->initWithParentAndPack(this, levelRun.pack);
    OutsideMapLoader* loader = OutsideMapLoader::alloc();
    loader->initWithProjectAndDelegate(YString::createWithAscii("wendrift", -1), host);
    if (levelRun.fromFile)
        loader->outsidePath = levelRun.file;
    releaseAndClear(mapLoader);
    mapLoader = loader;
    setLevelMapLoader(mapLoader);
    host->mapLoader = mapLoader;
    addChildwithID(host, ROOT_CHILD_GAME);
    host->release();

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
}

LevelHostController* MainRootController::getLevelHost()
{
    return dynamic_cast<LevelHostController*>(getChild(ROOT_CHILD_GAME));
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
