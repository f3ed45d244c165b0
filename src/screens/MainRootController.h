#pragma once
// MainRootController: the game's root controller. For now it holds the start-up screen as child 0,
// which it starts when activated and which hands over to the menu host (child 2) after its first
// frame, through the age gate (child 1) when that is due, and keeps the delayed calls of the
// screens, counted down by the frame time before the rest of each tick; the menu side of the
// screen graph comes with the game's menus. A run straight into one level (LevelRun) goes instead
// into the game screen as child 3, with the map picker as child 4, both over the root's map
// loader; the game screen's exit codes lead to the next map, a restart, or the end of the run.
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "graphics/app/RootController.h"
#include "graphics/app/TransitionDelegate.h"
#include "progress/CloudAccessor.h"
#include "screens/LevelRun.h"
#include "screens/PromoServices.h"

class DelayedDispatcher;
class GameController;
class YMapPickerController;
class YFileMapLoader;

enum MainViewTransition {
    MAIN_VIEW_TRANSITION_NONE = 0,
    MAIN_VIEW_TRANSITION_FADE_WHITE = 1,
    MAIN_VIEW_TRANSITION_FADE_BLACK = 2,
    MAIN_VIEW_TRANSITION_CROSSFADE = 3,
};

class MainRootController : public RootController, public TransitionDelegate, public CloudScreens {
public:
    Y_OBJECT_ALLOC(MainRootController)

    enum {
        ROOT_CHILD_STARTUP = 0,
        ROOT_CHILD_COPPA = 1,
        ROOT_CHILD_MENU = 2,
        ROOT_CHILD_GAME = 3,
        ROOT_CHILD_MAP_PICKER = 4,
    };

    // Builds the start-up screen as child 0 (not yet active), the dispatcher, and the cloud
    // accessor with the root as its screens.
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
    // Losing the window during play pauses the level.
    void suspendGame() override;

    void setupTransition(MainViewTransition transition);
    // The application was opened from a local notification (or one arrived while it ran).
    virtual void processLocalNotification(int id);
    // A push notification was opened; the message is not used.
    virtual void processNotification(std::string message);
    void logPushRegistrationEvent(bool registered) {}
    // The start-up screen handed over: an unrestricted player's tracking is set up and the
    // stored push token posted again. The menu is made and activated after it.
    void startupFinished();
    // The main menu as child 2, active; the ad policy and the segmentation data follow.
    void initMenuController();
    // After the start-up screen of a normal launch: the age gate as child 1 when it is due, with
    // its pack loaded. False when it is not due.
    bool showAgeGateIfDue();
    // The gate answered: the push token is posted again (an unregistering one under 13), then
    // the menu host.
    void ageGateFinished();
    // Asks the push client for the installation's token.
    virtual void setupTracking();
    // Posts the push registration when a token is stored.
    virtual void updatePushToken();

    // CloudScreens: the popups go into the current view.
    bool isMenuActive() override;
    void showCloudPopup() override;
    void showRestoreStatusPopup(bool ok) override;
    void markLevelSelectForRebuild() override;

    // What the screens ask of the promotion subsystem; does nothing until one is installed.
    PromoServices* promo() { return promoServices.get(); }
    // Null: the default again.
    void setPromoServices(std::unique_ptr<PromoServices> services);

    // The level the next game screen opens, from 0; the menu sets them before it ends.
    int packToPlay;
    int levelToPlay;

    // The start-up screen's hand-over waits while the first configuration fetch is under way, so
    // that the menu sees what it brings: at most this many seconds of the wall clock (a fixed
    // step waits for the answer or the loader's own time-out: infinity).
    double configWaitLimit = 2.0;
    // Seconds on a monotonic clock; tests set their own.
    std::function<double()> wallClock;
    // True while the hand-over waits.
    bool waitingForConfig() const { return configWaitStart >= 0; }

    // The game screen of a level run, or null.
    GameController* getGameController();
    // A level run went to the menu side (or its map failed): the program ends after this frame,
    // with exit status 1 after a failed map.
    bool levelRunEnded;
    int levelRunExitStatus;

    DelayedDispatcher* delayedDispatcher;
    // The map loader of the levels: made with the game screen, null before the first level. The
    // level elements reach it through the map loader seam.
    YFileMapLoader* mapLoader; // retained
    // Set before initWithParent for a run straight into one level.
    LevelRun levelRun;
    // Set before initWithParent: a challenge offered at start-up (--challenge).
    ChallengeOffer challengeOffer;

private:
    // After the start-up screen: the age gate when due, else tracking, the push token and the menu.
    void handOver();
    // The first configuration fetch answered or the wait is over: the hand-over goes on.
    bool configWaitOver();
    // The level chosen in the menu, straight into the game screen.
    void startLevelFromMenu();
    std::unique_ptr<PromoServices> promoServices = std::make_unique<PromoServices>();
    double configWaitStart = -1;

    // The challenge of an earlier run is restored and decided, then the start-up offer is made.
    void startChallenges();
    // Loads the level's resources at once, makes the loader, the game screen and the picker, and
    // loads the map into the game screen.
    void startLevelRun();
    void endLevelRun(int status);
    void restartLevel();
    YMapPickerController* mapPicker();
};
