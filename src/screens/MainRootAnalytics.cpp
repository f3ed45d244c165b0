// MainRootController: the analytics entry point. Every event of the game reaches the clients with
// the common properties of the player's save data; the root is the installed EventLogger, so the
// senders below it (scene, play, progress) get them too without knowing the root.
#include "screens/MainRootController.h"

#include <cmath>

#include "framework/Device.h"
#include "framework/YBuildConfig.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "framework/native/DateTime.h"
#include "progress/AnalyticsEvents.h"
#include "progress/EventLogger.h"
#include "progress/MainPreferences.h"

namespace {

void putInt(YDictionary* params, const char* name, long long value)
{
    params->setObjectforKey(YNumber::numberWithInt64(value), ascii(name));
}

void putText(YDictionary* params, const char* name, YString* value)
{
    params->setObjectforKey(value ? value : YString::createWithAscii("", 0), ascii(name));
}

// Installed while the root lives: adds the common properties, then one call per channel.
class RootEventLogger : public EventLogger {
public:
    void logEventWithParams(YString* name, YDictionary* params, int mask) override
    {
        YDictionary* full = YDictionary::dictionary();
        for (YDictionary::KeyValuePair* p = params ? params->firstPair() : nullptr; p; p = p->next)
            full->setObjectforKey(p->object, p->key);
        // A caller's own "session" (say) must not pass for the common one.
        MainRootController::addCommonProperties(full);
        if (mask & 1)
            AnalyticsEvents::logEventWithParams(name, full, 1);
        if (mask & 2)
            AnalyticsEvents::logEventWithParams(name, full, 2);
    }
};

RootEventLogger rootLogger;

} // namespace

EventLogger* MainRootController::rootEventLogger()
{
    return &rootLogger;
}

void MainRootController::logEvent(YString* name, int mask)
{
    logEventWithParams(name, nullptr, mask);
}

void MainRootController::logEventWithParams(YString* name, YDictionary* params, int mask)
{
    // Through the shared logger, so that --trace says the event once, whoever installed what.
    EventLogger::shared()->logEventWithParams(name, params ? params : YDictionary::dictionary(), mask);
}

void MainRootController::addCommonProperties(YDictionary* params)
{
    if (!params)
        return;
    MainPreferences* preferences = MainPreferences::shared();
    const double firstLaunch = preferences ? preferences->getFirstLaunchDate() : 0;
    putText(params, "uuid", Device::getGeneratedID());
    putText(params, "gender", ascii("undefined"));
    // Before the gate has been answered there is no age: reading it would store a 0 as if one
    // had been given.
    putInt(params, "age", preferences && preferences->getCoppaShowed() ? preferences->getUserAge() : 0);
    putText(params, "cohort_day", YNative::DateTime::doubleToStringForAnalytics(firstLaunch));
    putInt(params, "cohort_day_number", YNative::DateTime::getDayFromDoubleForAnalytics(firstLaunch));
    putInt(params, "cohort_year_number", YNative::DateTime::getYearFromDoubleForAnalytics(firstLaunch));
    putText(params, "start_version", preferences ? preferences->getLaunchAppVersion() : nullptr);
    putInt(params, "push_enabled", Device::isPushesEnabled() ? 1 : 0);
    putText(params, "config_number", ascii("default"));
    putInt(params, "facebook_connected", 0);
    if (!preferences) {
        putInt(params, "session", 0);
        return;
    }
    putInt(params, "session", preferences->getIntForKey(ascii("PREFS_SESSION_COUNT")));
    putInt(params, "days_after_install", preferences->getDaysAfterInstall());
    putInt(params, "total_time_played", static_cast<long long>(std::trunc(preferences->getTotalTimeInGame())));
    putInt(params, "levels_completed", preferences->getTotalLevelsWon());
    putInt(params, "games_played", preferences->getIntForKey(ascii("PREFS_TOTAL_GAME_STARTED")));
    putInt(params, "stars_collected", preferences->getTotalCollectedStars());
    putInt(params, "packs_unlocked", preferences->getTotalPacksUnlocked());
    putInt(params, "packs_completed", preferences->getTotalPacksCompleted());
    putInt(params, "hints_used", preferences->getHintsUsedCount());
    putInt(params, "hints_left", preferences->getHintsCount());
    putInt(params, "cartoons_seen", preferences->getVideoButtonPressedCount());
    putInt(params, "banners_seen", preferences->getBannersSeenCount());
    putInt(params, "banners_clicked", preferences->getBannersClickedCount());
    putText(params, "last_played_level", preferences->getLastPlayedLevelString());
    putInt(params, "snowflakes", preferences->getTotalCollectedSnowflakes());
    if (YBuildConfig::billing) {
        putInt(params, "sp_used", preferences->getSPUsedCount());
        putInt(params, "sp_left", preferences->getSPCount());
    }
}
