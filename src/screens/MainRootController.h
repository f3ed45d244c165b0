#pragma once
// MainRootController: the game's root controller. For now it holds the start-up screen as child 0
// and starts it when activated, and keeps the delayed calls of the screens, counted down by the
// frame time before the rest of each tick; the screen graph, the game's other per-frame services
// and its reactions to suspension come with the game's screens. A run straight into one level
// (LevelRun) goes instead into a level host as child 3, with the map picker as child 4, both
// over the root's map loader. Main thread only.
#include <string>

#include "graphics/app/RootController.h"
#include "graphics/app/TransitionDelegate.h"
#include "screens/LevelRun.h"

class DelayedDispatcher;
class LevelHostController;
class YFileMapLoader;

enum MainViewTransition {
    MAIN_VIEW_TRANSITION_NONE = 0,
    MAIN_VIEW_TRANSITION_FADE_WHITE = 1,
    MAIN_VIEW_TRANSITION_FADE_BLACK = 2,
    MAIN_VIEW_TRANSITION_CROSSFADE = 3,
};

class MainRootController : public RootController, public TransitionDelegate {
public:
    Y_OBJECT_ALLOC(MainRootController)

    enum {
        ROOT_CHILD_STARTUP = 0,
        ROOT_CHILD_GAME = 3,
        ROOT_CHILD_MAP_PICKER = 4,
    };

    // Builds the start-up screen as child 0 (not yet active) and the dispatcher.
    MainRootController* initWithParent(ViewController* parent) override;
    void dealloc() override;
    // The dispatcher's due calls fire first, then the root's own tick, whose answer is returned.
    bool performTick(float dt) override;
    // A fade through white of 0.3 s, then the root's activation and the start-up screen's.
    void activate() override;
    void transitionFinished() override {}

    void setupTransition(MainViewTransition transition);
    // The application was opened from a local notification (or one arrived while it ran).
    virtual void processLocalNotification(int id);
    // A push notification was opened; the message is not used.
    virtual void processNotification(std::string message);
    void logPushRegistrationEvent(bool registered) {}

    // The level host of a level run, or null.
    LevelHostController* getLevelHost();

    DelayedDispatcher* delayedDispatcher;
    // The map loader of the levels: made with the game screen, null before the first level. The
    // level elements reach it through the map loader seam.
    YFileMapLoader* mapLoader; // retained
    // Set before initWithParent for a run straight into one level.
    LevelRun levelRun;

private:
    // Loads the level's resources at once, makes the loader, the host and the picker, and loads
    // the map into the host.
    void startLevelRun();
};
