#pragma once
// RootController: the controller at the top of the tree and the heart of the frame loop. It keeps
// track of the current controller (the one updated, given the touches and drawn), carries out
// deferred deactivations, plays the transition between the view being left and the view being
// entered, holds touches back during transitions and while the application is suspended, and
// presents the frame. Main thread only.
//
//   RootController.cpp      creation, notifications, touches, the frame step
//   RootControllerDraw.cpp  drawing and the view transitions
#include "graphics/app/TransitionDelegate.h"
#include "graphics/app/ViewController.h"

class RectangleElement;

enum ViewTransition : int32_t {
    VIEW_TRANSITION_SLIDE_RIGHT = 0,
    VIEW_TRANSITION_SLIDE_LEFT = 1,
    VIEW_TRANSITION_SLIDE_UP = 2,
    VIEW_TRANSITION_SLIDE_DOWN = 3,
    VIEW_TRANSITION_FADE_BLACK = 4,
    VIEW_TRANSITION_FADE_WHITE = 5,
    VIEW_TRANSITION_CROSSFADE = 6,
    VIEW_TRANSITION_NONE = 7,
};

class RootController : public ViewController {
public:
    Y_OBJECT_ALLOC(RootController)

    // The first frame of each transition phase advances the clock by this instead of dt.
    static constexpr double kPhaseStep = 0.017;

    // --- overrides of ViewController ---

    bool touchesBeganwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;
    bool touchesEndedwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;
    bool touchesMovedwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;
    bool touchesCancelledwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;
    bool backButtonPressed() override;
    bool menuButtonPressed() override;
    bool pageKeyPressed(int direction) override;
    RootController* initWithParent(ViewController* parent) override;
    void dealloc() override;

    // --- its own virtual operations, in order ---

    // True: this frame is not to be drawn.
    virtual bool performTick(float dt);
    virtual void setViewTransition(int transition) { viewTransition = transition; }
    virtual void setViewTransitionDelay(float seconds) { viewTransitionDelay = seconds; }
    virtual void onControllerActivated(ViewController* c) { setCurrentController(c); }
    virtual void onControllerDeactivated(ViewController* c) { setCurrentController(nullptr); }
    virtual void onControllerPaused(ViewController* c) { setCurrentController(nullptr); }
    virtual void onControllerUnpaused(ViewController* c) { setCurrentController(c); }
    virtual void onControllerViewShow(ViewController* c, View* view);
    virtual void onControllerViewHide(ViewController* c, View* view);
    // The request names no controller: the next tick takes down whichever is current then.
    virtual void onControllerDeactivationRequest(ViewController* c) { pendingDeactivation = true; }
    virtual void setCurrentController(ViewController* c) { currentController = c; }
    virtual ViewController* getCurrentController() { return currentController; }
    virtual bool isSuspended() { return suspended; }
    virtual void suspend();
    virtual void suspendGame() {}
    virtual void resume();
    virtual void resumeGame() {}
    virtual void applyLandscape() {}
    virtual void drawViewTransition();

    void performDraw();
    // A frame that is not painted (--no-draw): the view is laid out as a draw would lay it out, so
    // that its buttons take touches, and a transition still advances and ends as if drawn, so that
    // what waits for its end (touches, loading) goes on.
    void performUndrawnFrame();

    // --- fields, in order ---

    RectangleElement* overlay;
    ViewController* currentController; // not retained
    int32_t viewTransition;
    double transitionTimeLeft; // exactly 0 when no transition runs
    ViewController* fromController;
    ViewController* toController;
    View* fromView;
    View* toView;
    double viewTransitionDelay;
    bool pendingDeactivation;
    bool suspended;
    int32_t transitionPhase; // 0 started, 1 running, 2 second half just reached, 3 running after it
    TransitionDelegate* transitionDelegate; // not retained
    // While set, a view being hidden does not become the source of a new transition: the running
    // one keeps its source, and with none running the next view shows at once.
    bool holdTransitionSource;

    bool inTransition() const { return transitionTimeLeft != 0; }

protected:
    // The current controller, or null while touches are held back.
    ViewController* touchReceiver() const;
    // The transition is over: the views go, the one entered is put back in place.
    void finishTransition();
};
