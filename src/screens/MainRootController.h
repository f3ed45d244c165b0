#pragma once
// MainRootController: the game's root controller and its screen graph. Its children are the
// screens by id: the start-up screen (0), the age gate (1), the menu (2), the game screen (3), the
// map picker (4) and the loading screen (5). When a child deactivates, onChildDeactivated picks
// the next screen, the resource packs to queue and to free, and the transition; the packs queued
// for the loading screen start loading only once the fade into it has ended. It also keeps the
// delayed calls of the screens, counted down by the frame time before the rest of each tick.
// A run straight into one level (LevelRun) goes instead into the game screen as child 3, with
// the map picker as child 4, and ends on every route to the menu side. Main thread only.
//
//   MainRootController.cpp       creation, the tick, start-up wiring, the level run, popups
//   MainRootControllerGraph.cpp  the screen graph: routes, packs, transitions, loading
#include <functional>
#include <memory>
#include <string>

#include "graphics/app/RootController.h"
#include "graphics/app/TransitionDelegate.h"
#include "progress/CloudAccessor.h"
#include "play/HintsPopup.h"
#include "progress/Loader.h"
#include "screens/LanguageChangedDelegate.h"
#include "screens/LevelRun.h"
#include "screens/MenuSideSession.h"
#include "screens/PromoServices.h"

class DelayedDispatcher;
class EventLogger;
class YDictionary;
class GameController;
class MainAbstractLoadingController;
class MenuEntry;
class YMapPickerController;
class YMapLoader;
class YString;

enum MainViewTransition {
    MAIN_VIEW_TRANSITION_NONE = 0,
    MAIN_VIEW_TRANSITION_FADE_WHITE = 1,
    MAIN_VIEW_TRANSITION_FADE_BLACK = 2,
    MAIN_VIEW_TRANSITION_CROSSFADE = 3,
};

class MainRootController : public RootController,
                           public TransitionDelegate,
                           public LanguageChangedDelegate,
                           public CloudScreens,
                           public LoaderDelegate {
public:
    Y_OBJECT_ALLOC(MainRootController)

    // The root of the process, from its creation to its end; null before and after.
    static MainRootController* instance;
    // The install-tracking request's time-out and the largest answer it takes.
    static constexpr float kInstallTrackingTimeout = 15.0f;
    static constexpr size_t kInstallTrackingMaxAnswer = 64u << 10;

    enum {
        ROOT_CHILD_STARTUP = 0,
        ROOT_CHILD_AGE_GATE = 1,
        ROOT_CHILD_MENU = 2,
        ROOT_CHILD_GAME = 3,
        ROOT_CHILD_MAP_PICKER = 4,
        ROOT_CHILD_LOADING = 5,
    };
    // The last level of a pack, from 0: pack 11 has 20 levels, the others 15.
    static int lastLevelOf(int pack) { return pack == 11 ? 19 : 14; }
    static constexpr int MENU_MUSIC = 29;

    // Builds the start-up screen as child 0 (not yet active), the dispatcher, and the cloud
    // accessor with the root as its screens.
    MainRootController* initWithParent(ViewController* parent) override;
    void dealloc() override;
    // The dispatcher's due calls fire first, then the cloud folder's changes, then the root's own
    // tick, whose answer is returned.
    bool performTick(float dt) override;
    // A fade through white of 0.3 s, then the root's activation and the start-up screen's.
    void activate() override;
    // The fade into the loading screen has ended: the queued packs start loading.
    void transitionFinished() override;
    // A screen ended: the next one by the screen graph.
    void onChildDeactivated(int id) override;
    // Achievement banners go on on every screen but the loading screen; `--trace` says the screen.
    void activateChild(int id) override;
    // The window lost focus: the menu falls silent, a level being played is paused (one paused
    // or over is left alone); while a level loads, it opens paused.
    void suspendGame() override;
    // The window is back: the menu's music plays again unless the cartoons screen is open; a
    // paused level waits for the player.
    void resumeGame() override;

    // Opens an external link; a link that cannot be opened (refused, or the opener did not start)
    // shows the no-browser alert at once.
    static void openUrl(YString* url);
    // The no-browser alert (a dispatcher callback).
    static void showBrowserOffNotification(void* target, YObject* param);

    // The analytics entry point of the game: the event with the common properties, once to each
    // client its mask selects (bit 0 the first, bit 1 the second).
    static void logEvent(YString* name, int mask);
    static void logEventWithParams(YString* name, YDictionary* params, int mask);
    // Puts the common properties into `params`, replacing what it held under their names.
    static void addCommonProperties(YDictionary* params);
    // What the root installs as the shared EventLogger while it lives.
    static EventLogger* rootEventLogger();

    // Values above 3 change nothing.
    void setupTransition(MainViewTransition transition);
    // Back from the game side through the loading screen, to the level select or the cartoons.
    void showLoadingToLevelSelect();
    void showLoadingToCartoons();
    // A new loading screen as child 5, not active; the old one is deleted.
    void recreateLoadingController();
    // The loading screen's text is built again in the new language; the menu's banner too.
    void languageChangedTo(YString* locale) override;
    // Asks for a cross-promotion after the start-up screen and each level started from the menu,
    // through the promotion services.
    virtual void checkCrossPromotion() { promo()->checkCrossPromotion(); }
    MainAbstractLoadingController* loadingController();
    // The application was opened from a local notification (or one arrived while it ran).
    virtual void processLocalNotification(int id);
    // A push notification was opened; the message is not used.
    virtual void processNotification(std::string message);
    void logPushRegistrationEvent(bool registered) {}
    // The start-up screen handed over: an unrestricted player's tracking is set up and the
    // stored push token posted again. The menu is made and activated after it.
    void startupFinished();
    // The main menu as child 2, active, with its music; the ad policy and the segmentation data
    // follow.
    void initMenuController();
    // After the start-up screen of a normal launch: the age gate as child 1 when it is due, with
    // its pack loaded. False when it is not due.
    bool showAgeGateIfDue();
    // The gate answered: the push token is posted again (an unregistering one under 13), then
    // the menu host.
    void ageGateFinished();
    // The install-tracking request, the pushed-gift checks and the push client's registration.
    virtual void setupTracking();
    // Posts the push registration when a token is stored.
    virtual void updatePushToken();
    // Once per install: a GET of INSTALL_TRACKING_URL with the device's tracking parameters,
    // answered on the main thread. Dormant without an address; an address that may not carry
    // the player's data is refused (said once on stderr).
    virtual void trackInstall();
    // The install-tracking answer: a good one for this address marks the install tracked and
    // saves at once; anything else changes nothing, and the next start asks again.
    void loaderFinished(YData* data, YString* url, bool ok) override;
    // The configured install-tracking address, "" when none.
    static std::string installTrackingAddress();

    // CloudScreens: the popups go into the current view.
    bool isMenuActive() override;
    void showCloudPopup() override;
    void showRestoreStatusPopup(bool ok) override;
    void markLevelSelectForRebuild() override;

    // What the screens ask of the promotion subsystem; does nothing until one is installed.
    PromoServices* promo() { return promoServices.get(); }
    // Null: the default again.
    void setPromoServices(std::unique_ptr<PromoServices> services);

    // The start-up screen's hand-over waits while the first configuration fetch is under way, so
    // that the menu sees what it brings: at most this many seconds of the wall clock (a fixed
    // step waits for the answer or the loader's own time-out: infinity).
    double configWaitLimit = 2.0;
    // Seconds on a monotonic clock; tests set their own.
    std::function<double()> wallClock;
    // True while the hand-over waits (the start-up screen gone).
    bool waitingForConfig() const { return handOverPending; }
    // Asked by the start-up screen once it is done, each frame until true: it stays on screen
    // while the first configuration fetch may still hold the hand-over. The wait starts with the
    // first question.
    bool startupMayEnd();

    // The game screen of a level run, or null.
    GameController* getGameController();
    // A level run went to the menu side (or its map failed): the program ends after this frame,
    // with exit status 1 after a failed map.
    bool levelRunEnded;
    int levelRunExitStatus;

    DelayedDispatcher* delayedDispatcher;
    // The install-tracking request under way, or null.
    Loader* installLoader; // retained
    // Seconds the install-tracking request may take (tests shorten it).
    float installTrackingTimeout;
    // The level the next game screen opens, from 0: the menu sets them before it deactivates.
    int32_t packToPlay;
    int32_t levelToPlay;
    // The application was suspended while a level loaded: the game screen opens paused.
    bool pauseGameOnStart;
    // A map failed: the menu side says so once it is back.
    bool mapFailedPending;
    // The map loader of the levels: made with the game screen, null before the first level and
    // again once the menu side is back. The level elements reach it through the map loader seam.
    YMapLoader* mapLoader; // retained
    // Set before initWithParent for a run straight into one level.
    LevelRun levelRun;
    // Set before initWithParent: a challenge offered at start-up (--challenge).
    ChallengeOffer challengeOffer;
    // What this run remembers across the menu side's screens and the game screens.
    MenuSideSession menuSide;
    HintOffers hintOffers;

protected:
    // The screens the routes create; tests put doubles in their place. Each is initialised, with
    // one reference for the caller.
    virtual ViewController* newMenuController();
    virtual GameController* newGameController(int pack);
    virtual YMapLoader* newMapLoader(GameController* game);
    virtual MainAbstractLoadingController* newLoadingController();
    // The menu as the loading screen's routes speak to it; null when child 2 is no such menu.
    MenuEntry* menuEntry();
    // The popup that says a level's map failed, in the current view.
    virtual void showMapFailedPopup();

private:
    void startupEnded();
    void menuEnded();
    void gameEnded(GameController* game);
    void loadingEnded();
    void levelDone(GameController* game);
    // Queues the packs of the menu side and goes through the loading screen.
    void showLoadingToMenu(int entryMode);
    // The queued packs load once the fade into the loading screen ends, or now when none runs.
    void startLoadIfNoFade();
    void startGame();
    void pauseCheck();
    void playMenuMusic();
    void releaseMapLoader();
    // After the start-up screen: the age gate when due, else tracking, the push token and the menu.
    void handOver();
    // The first configuration fetch answered or the wait is over: the hand-over goes on.
    bool configWaitOver();
    std::unique_ptr<PromoServices> promoServices = PromoServices::create(this);
    double configWaitStart = -1;
    bool handOverPending = false;
    static constexpr float CLOUD_POLL_INTERVAL = 0.25f;
    float cloudPollWait = 0; // game time until the cloud folder is looked at again

    // The challenge of an earlier run is restored and decided, then the start-up offer is made.
    void startChallenges();
    // Loads the level's resources at once, makes the loader, the game screen and the picker, and
    // loads the map into the game screen.
    void startLevelRun();
    void endLevelRun(int status);
    void restartLevel();
    // The route of a level run on the game screen's code; false for a normal launch.
    bool levelRunRoute(GameController* game);
    YMapPickerController* mapPicker();
};
