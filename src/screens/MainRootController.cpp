#include "screens/MainRootController.h"

#include "framework/YString.h"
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
    return this;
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
    // Marking the preferences for ids other than -1 and 0 waits for the save data's own flag.
    setPushSource("local");
}

void MainRootController::processNotification(std::string message)
{
    setPushSource("server");
}
