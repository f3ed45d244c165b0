#pragma once
// MainRootController: the game's root controller. For now it holds the start-up screen as child 0
// and starts it when activated, and keeps the delayed calls of the screens, counted down by the
// frame time before the rest of each tick; the screen graph, the game's other per-frame services
// and its reactions to suspension come with the game's screens. Main thread only.
#include <string>

#include "graphics/app/RootController.h"
#include "graphics/app/TransitionDelegate.h"

class DelayedDispatcher;

enum MainViewTransition {
    MAIN_VIEW_TRANSITION_NONE = 0,
    MAIN_VIEW_TRANSITION_FADE_WHITE = 1,
    MAIN_VIEW_TRANSITION_FADE_BLACK = 2,
    MAIN_VIEW_TRANSITION_CROSSFADE = 3,
};

class MainRootController : public RootController, public TransitionDelegate {
public:
    Y_OBJECT_ALLOC(MainRootController)

    enum { ROOT_CHILD_STARTUP = 0 };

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

    DelayedDispatcher* delayedDispatcher;
};
