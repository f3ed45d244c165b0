#include "screens/MainRootController.h"

#include "framework/YString.h"
#include "game/DelayedDispatcher.h"
#include "progress/MainPreferences.h"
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
    activateChild(ROOT_CHILD_STARTUP);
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
