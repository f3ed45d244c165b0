// Creation, controller notifications, touch gating and the frame step of RootController.
#include "graphics/app/RootController.h"

#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/View.h"
#include "graphics/element/RectangleElement.h"

RootController* RootController::initWithParent(ViewController* newParent)
{
    ViewController::initWithParent(newParent);
    viewTransition = VIEW_TRANSITION_FADE_WHITE;
    viewTransitionDelay = 0.3;
    RectangleElement* rect = RectangleElement::create();
    ScreenSizeMgr::attach(rect, ATTACH_LEFT | ATTACH_TOP | ATTACH_FULLSCREEN_WIDTH | ATTACH_FULLSCREEN_HEIGHT);
    retainInto(overlay, rect);
    return this;
}

// currentController and transitionDelegate are left alone: they are not retained here, so
// releasing them would drop someone else's reference.
void RootController::dealloc()
{
    releaseAndClear(overlay);
    releaseAndClear(fromView);
    releaseAndClear(fromController);
    releaseAndClear(toView);
    releaseAndClear(toController);
    ViewController::dealloc();
}

// --- notifications ---

void RootController::onControllerViewHide(ViewController* c, View* view)
{
    if (holdTransitionSource)
        return;
    // A hide during a running transition restarts it with this view as the source. The target is
    // cleared too, so toView is null until a view is shown, and the drawing has to cope with that.
    releaseAndClear(fromView);
    releaseAndClear(fromController);
    releaseAndClear(toView);
    releaseAndClear(toController);
    retainInto(fromView, view);
    retainInto(fromController, c);
    // The clock starts at the hide, not at the show. A delay of 0 leaves it at 0, which
    // inTransition reads as no transition.
    transitionTimeLeft = viewTransitionDelay;
    transitionPhase = 0;
}

void RootController::onControllerViewShow(ViewController* c, View* view)
{
    // A view shown with no view hidden before it (the first of the application) is drawn at once.
    if (viewTransition == -1 || !fromView)
        return;
    retainInto(toView, view);
    retainInto(toController, c);
}

void RootController::suspend()
{
    suspended = true;
    suspendGame();
}

void RootController::resume()
{
    suspended = false;
    resumeGame();
}

// --- touches ---

ViewController* RootController::touchReceiver() const
{
    return suspended || inTransition() ? nullptr : currentController;
}

bool RootController::touchesBeganwithEvent(YSet<YUITouch>* touches, YUIEvent* event)
{
    ViewController* receiver = touchReceiver();
    return receiver && receiver->touchesBeganwithEvent(touches, event);
}

bool RootController::touchesEndedwithEvent(YSet<YUITouch>* touches, YUIEvent* event)
{
    ViewController* receiver = touchReceiver();
    return receiver && receiver->touchesEndedwithEvent(touches, event);
}

bool RootController::touchesMovedwithEvent(YSet<YUITouch>* touches, YUIEvent* event)
{
    ViewController* receiver = touchReceiver();
    return receiver && receiver->touchesMovedwithEvent(touches, event);
}

bool RootController::touchesCancelledwithEvent(YSet<YUITouch>* touches, YUIEvent* event)
{
    // Cancels pass even while touchReceiver holds the other touches back, so that a touch begun
    // before a transition or a suspension can still be let go.
    return currentController && currentController->touchesCancelledwithEvent(touches, event);
}

bool RootController::backButtonPressed()
{
    // True claims the key although nothing acts on it; the touch methods answer false in the same
    // state.
    if (suspended || inTransition())
        return true;
    return currentController && currentController->backButtonPressed();
}

bool RootController::pageKeyPressed(int direction)
{
    if (suspended || inTransition())
        return true;
    return currentController && currentController->pageKeyPressed(direction);
}

bool RootController::menuButtonPressed()
{
    if (suspended || inTransition())
        return true;
    return currentController && currentController->menuButtonPressed();
}

// --- the frame step ---

bool RootController::performTick(float dt)
{
    if (suspended)
        return false;
    ScreenSizeMgr::update(dt);
    updateCommands(dt);

    // With a delay of 0.3 the first tick leaves 0.283 whatever dt is, later ticks take dt, and the
    // first one past a fade's midpoint takes 0.017 again, so a slow frame at either point cannot
    // skip the animation. A clock run below 0 stays there, still holding touches back, until
    // finishTransition zeroes it.
    if (transitionTimeLeft > 0) {
        if (transitionPhase == 0) {
            transitionPhase = 1;
            transitionTimeLeft -= kPhaseStep;
        } else if (transitionPhase == 2) {
            transitionPhase = 3;
            transitionTimeLeft -= kPhaseStep;
        } else {
            transitionTimeLeft -= dt;
        }
    }

    if (currentController)
        currentController->update(dt);
    // The view being left keeps animating while the transition shows it.
    if (fromView && (!currentController || fromView != currentController->activeView()))
        fromView->update(dt);

    if (pendingDeactivation) {
        // Cleared before the call, so that a request made while the controller goes down is kept
        // for the next tick. Coming after the updates, this also serves a request made during them
        // in the same tick.
        pendingDeactivation = false;
        if (currentController)
            currentController->deactivateImmediately();
        return true;
    }
    return false;
}
