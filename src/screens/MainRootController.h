#pragma once
// MainRootController: the game's root controller. For now it holds the start-up screen as child 0,
// which it starts when activated and which hands over to the menu host (child 2) after its first
// frame, through the age gate (child 1) when that is due, and keeps the delayed calls of the
// screens, counted down by the frame time before the rest of each tick; the menu side of the
// screen graph comes with the game's menus. A run straight into one level (LevelRun) goes instead
// into the game screen as child 3, with the map picker as child 4, both over the root's map
// loader; the game screen's exit codes lead to the next map, a restart, or the end of the run.
// Main thread only.
#include <string>

#include "graphics/app/RootController.h"
#include "graphics/app/TransitionDelegate.h"
#include "progress/CloudAccessor.h"
#include "progress/Loader.h"
#include "screens/LevelRun.h"

class DelayedDispatcher;
class EventLogger;
class YDictionary;
class GameController;
class YMapPickerController;
class YFileMapLoader;

enum MainViewTransition {
    MAIN_VIEW_TRANSITION_NONE = 0,
    MAIN_VIEW_TRANSITION_FADE_WHITE = 1,
    MAIN_VIEW_TRANSITION_FADE_BLACK = 2,
    MAIN_VIEW_TRANSITION_CROSSFADE = 3,
};

class MainRootController : public RootController,
                           public TransitionDelegate,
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
        ROOT_CHILD_COPPA = 1,
        ROOT_CHILD_MENU = 2,
        ROOT_CHILD_GAME = 3,
        ROOT_CHILD_MAP_PICKER = 4,
    };

    // Builds the start-up screen as child 0 (not yet active), the menu host as child 2, the
    // dispatcher, and the cloud accessor with the root as its screens.
    MainRootController* initWithParent(ViewController* parent) override;
    void dealloc() override;
    // The dispatcher's due calls fire first, then the cloud folder's changes, then the root's own
    // tick, whose answer is returned.
    bool performTick(float dt) override;
    // A fade through white of 0.3 s, then the root's activation and the start-up screen's.
    void activate() override;
    void transitionFinished() override {}
    // The game screen ended: its exit code picks the next map, a restart or the end of the run.
    void onChildDeactivated(int id) override;
    // The window lost focus: the menu falls silent, a level being played is paused (one paused
    // or over is left alone).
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

    void setupTransition(MainViewTransition transition);
    // The application was opened from a local notification (or one arrived while it ran).
    virtual void processLocalNotification(int id);
    // A push notification was opened; the message is not used.
    virtual void processNotification(std::string message);
    void logPushRegistrationEvent(bool registered) {}
    // The start-up screen handed over: an unrestricted player's tracking is set up and the
    // stored push token posted again. The menu host is activated after it.
    void startupFinished();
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
    // Makes the menu child 2 and shows it with its music.
    void initMenuController();

    // CloudScreens: the popups go into the current view.
    bool isMenuActive() override;
    void showCloudPopup() override;
    void showRestoreStatusPopup(bool ok) override;
    void markLevelSelectForRebuild() override;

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
    // The map loader of the levels: made with the game screen, null before the first level. The
    // level elements reach it through the map loader seam.
    YFileMapLoader* mapLoader; // retained
    // Set before initWithParent for a run straight into one level.
    LevelRun levelRun;
    // Set before initWithParent: a challenge offered at start-up (--challenge).
    ChallengeOffer challengeOffer;

private:
    // The challenge of an earlier run is restored and decided, then the start-up offer is made.
    void startChallenges();
    // Loads the level's resources at once, makes the loader, the game screen and the picker, and
    // loads the map into the game screen.
    void startLevelRun();
    void endLevelRun(int status);
    void restartLevel();
    YMapPickerController* mapPicker();
};
