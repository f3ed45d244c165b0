#pragma once
// StartupController: the first screen of the game, child 0 of the root controller. On a white
// backdrop a flask fills while the main menu's and the common resources load on the loader
// thread; once full it is held for half a second, then the splash plays with the bubbles sound,
// and the screen ends with the splash or at a tap during it. Its own resources (PACK_STARTUP) are
// loaded by the root before it is made. A batch that ends with failures, its own or the menu's,
// brings up the load-failure panel instead of a flask that waits for ever.
#include "graphics/app/ViewController.h"
#include "graphics/timeline/TimelineDelegate.h"
#include "graphics/widgets/ButtonDelegate.h"

class CroppedImage;
class FlashAnimation;
class Image;
class LoadFailedPanel;

class StartupController : public ViewController, public TimelineDelegate, public ButtonDelegate {
public:
    Y_OBJECT_ALLOC(StartupController)

    enum { VIEW_STARTUP = 0 };
    enum StartupState { STARTUP_LOADING = 0, STARTUP_SPLASH = 1, STARTUP_FINISHED = 3 };

    static constexpr int SET_IMG_STARTUP_FLASK = 0;
    static constexpr int SET_IMG_STARTUP_FLASK_EMPTY = 1;
    static constexpr int SET_SND_STARTUP_BUBBLES = 3;
    static constexpr int SET_FL_STARTUP_FLASK = 4;
    static constexpr float FULL_HOLD = 0.5f;   // seconds the full flask stays before the splash
    static constexpr float SOUND_DELAY = 0.3f; // seconds from the splash to the bubbles

    StartupController* initWithParent(ViewController* parent) override;
    // Shows the view and starts loading the menu's and the common packs; with its own flask
    // missing, shows the failure panel at once and loads nothing.
    void activate() override;
    void update(float dt) override;
    const char* screenName() override { return "startup"; }
    void timelineFinished(Timeline* timeline) override;
    // A tap: ends the splash; ignored while loading.
    void onButtonPressed(int id) override;
    // Quits through the failure panel when it shows; otherwise ignored.
    bool backButtonPressed() override;
    // Loads the age gate's pack at once when the gate is due, then ends the screen (once), as
    // soon as the root's hand-over may go on.
    void quit();

    CroppedImage* fillBar; // in the view; null once the flask has been shown full
    Image* emptyFlask;     // in the view; null with fillBar
    FlashAnimation* splash; // in the view once loading is complete
    int state;
    float soundDelay;
    float fullTime;
    LoadFailedPanel* failurePanel; // in the view while a failed batch is shown
    // Finished, still on screen while the root waits for the first configuration.
    bool waitingForHandOver;

private:
    void startSplash();
    void endWhenRootReady();
    // False when there is nothing to name.
    bool showFailurePanel();
    View* view();
};
