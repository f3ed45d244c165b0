#include "screens/MainApplication.h"

#include <cmath>

#include "framework/ResourceLookup.h"
#include "framework/native/LocalNotification.h"
#include "framework/YBuildConfig.h"
#include "progress/AnalyticsEvents.h"
#include "progress/AnalyticsSender.h"
#include "play/HintsPopup.h"
#include "progress/MainPreferences.h"
#include "progress/ServerConfigManager.h"
#include "resources/DataCheck.h"
#include "resources/MainResourceMgr.h"
#include "screens/MainRootController.h"
#include "screens/MainSettings.h"

namespace {

std::time_t systemTime()
{
    return std::time(nullptr);
}

MainPreferences* gamePreferences()
{
    return dynamic_cast<MainPreferences*>(Application::sharedPreferences());
}

// Cancels the reminder and, unless the age gate keeps the player from reminders, schedules it
// again a day from now, in day time. Only once the string table is there to give its text.
void rescheduleReminder()
{
    ResourceLookup* resources = Application::sharedResourceMgr();
    if (!resources || !resources->hasResource(REMINDER_STRINGS_RESOURCE))
        return;
    YNative::LocalNotification::cancel(REMINDER_NOTIFICATION_ID);
    MainPreferences* preferences = gamePreferences();
    if (preferences && (preferences->shouldShowCoppa() || preferences->isCoppaRestricted()))
        return;
    YNative::LocalNotification::schedule(REMINDER_NOTIFICATION_ID, resources->getString(REMINDER_TEXT_STRING),
                                         static_cast<int>(shiftToDaytime(86400.0f)), false);
}

} // namespace

std::time_t (*daytimeClock)() = systemTime;

float shiftToDaytime(float seconds)
{
    // Beyond any calendar: nothing to move.
    if (!(std::fabs(seconds) < 1e15f))
        return seconds;
    const std::time_t t = daytimeClock() + static_cast<std::time_t>(seconds);
    std::tm local = {};
    if (!localtime_r(&t, &local))
        return seconds;
    const int h = local.tm_hour;
    const int extra = h < 9 ? 9 - h : h >= 22 ? 33 - h : 0;
    return static_cast<float>(seconds + extra * 3600.0);
}

RootController* MainApplication::createRootController()
{
    MainRootController* controller = MainRootController::alloc();
    controller->levelRun = levelRun;
    controller->challengeOffer = challengeOffer;
    controller->initWithParent(nullptr);
    return controller;
}

ApplicationSettings* MainApplication::createAppSettings()
{
    return MainSettings::alloc()->init();
}

ResourceLookup* MainApplication::createResourceMgr()
{
    return MainResourceMgr::alloc()->init();
}

int MainApplication::checkData(int screenWidth, int screenHeight)
{
    return DataCheck::run(screenWidth, screenHeight);
}

Preferences* MainApplication::createPreferences()
{
    // A progress reset lets the hint offer make its gift again.
    MainPreferences::prefsResetHook = [] {
        if (auto* root = dynamic_cast<MainRootController*>(Application::sharedRootController()))
            root->hintOffers.progressReset();
        else
            HintOffers::forgetGift();
    };
    return MainPreferences::alloc()->init();
}

void MainApplication::applicationDidFinishLaunching(YUIApplication* application)
{
    // The clients send only to a configured address; without one they only record.
    AnalyticsSender& sender = AnalyticsSender::shared();
    if (sender.start(YBuildConfig::ANALYTICS_URL))
        AnalyticsEvents::setClients(sender.client(1), sender.client(2));
    AnalyticsEvents::setup();
    Application::applicationDidFinishLaunching(application);
}

void MainApplication::applicationWillTerminate(YUIApplication* application)
{
    // The window closes without going to the background first: the running session ends here,
    // so that the next launch knows how long the player was away.
    if (sessionRunning)
        if (MainPreferences* preferences = gamePreferences())
            preferences->endSession();
    sessionRunning = false;
    AnalyticsSender::shared().flush();
    Application::applicationWillTerminate(application);
}

void MainApplication::applicationWillResignActive(YUIApplication* application)
{
    rescheduleReminder();
    Application::applicationWillResignActive(application);
    resignedActive = true;
}

void MainApplication::applicationDidBecomeActive(YUIApplication* application)
{
    Application::applicationDidBecomeActive(application);
    if (!resignedActive) {
        if (MainPreferences* preferences = gamePreferences()) {
            preferences->startSession();
            sessionRunning = true;
        }
        // A forced curtain banner may open once again in the new play session.
        if (MainRootController* main = dynamic_cast<MainRootController*>(root))
            main->promo()->onNewSession();
        // Back in the foreground (or just launched): the configuration may have changed meanwhile.
        ServerConfigManager::instance()->fetchDataFromServer(true);
    }
}

void MainApplication::applicationDidEnterBackground(YUIApplication* application)
{
    // The base runs this class's resign-active work again: reminder, suspension, save.
    Application::applicationDidEnterBackground(application);
    resignedActive = false;
    sessionRunning = false;
    if (MainPreferences* preferences = gamePreferences())
        preferences->endSession();
}
