// MainPreferences: play sessions and install stamps, usage counters, flags, the age gate, the
// on-demand advert allowance and the segmentation parameters.
#include <climits>
#include <cmath>
#include <string>

#include "framework/Device.h"
#include "framework/YArray.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "math/WholeNumbers.h"
#include "progress/EventLogger.h"
#include "progress/GeoLocation.h"
#include "progress/MainPreferences.h"
#include "progress/PreferenceKeys.h"
#include "progress/ServerParameters.h"

using namespace prefkeys;

namespace {

// Whole seconds between two millisecond stamps; a damaged stamp cannot overflow the count.
int secondsBetween(double laterMs, double earlierMs)
{
    // Stamps are in milliseconds and the result is in seconds, so 12000 and 2000 give 10. The
    // difference drops below zero when the clock was set back between the stamps.
    return wholeIntOf((laterMs - earlierMs) / 1000.0);
}

// Null params become an empty dictionary, so an event without details can be logged with nullptr,
// as LAUNCH_FIRST_TIME is.
void logEvent(const char* name, YDictionary* params)
{
    EventLogger::shared()->logEventWithParams(ascii(name), params ? params : YDictionary::dictionary(), 2);
}

constexpr int AD_ON_DEMAND_PER_DAY = 3;

} // namespace

// Rounds to the nearest second: 1499 ms gives 1 and 1500 ms gives 2. The install moment in
// getDaysAfterInstall truncates instead, so the two can differ by one second.
double MainPreferences::nowSeconds()
{
    return std::round(nowMSec() / 1000.0);
}

// ---- sessions

void MainPreferences::startSession()
{
    // The callback captures nothing, so an answer that comes late does not depend on this object.
    GeoLocation::create()->request([](YData* data, YString*, bool ok) { GeoLocation::acceptAnswer(data, ok); }, true);
    // A first launch date of 0 means the install was never stamped. The writes in this block only
    // touch the cache until the version is stored with the save flag, which takes them all to disk
    // together.
    if (getDoubleForKey(ascii("PREFS_FIRST_LAUNCH_DATE")) == 0) {
        const double nowMs = nowMSec();
        setStringForKey(YString::createWithAscii("", 0), ascii("CACHED_GEO_LOCATION"), false);
        setDoubleForKey(std::round(nowMs / 1000.0), ascii("PREFS_FIRST_LAUNCH_DATE"), false);
        // The same moment is kept twice: rounded as a double for getFirstLaunchDate and truncated
        // as an integer for getDaysAfterInstall. At 1700000000600 ms the first holds 1700000001
        // and the second 1700000000.
        setInt64ForKey(static_cast<int64_t>(std::trunc(nowMs / 1000.0)), ascii("PREFS_FIRST_LAUNCH_DATE_EX"), false);
        setStringForKey(YNative::ApplicationFunctionality::getVersion(false), ascii("PREFS_LAUNCH_APP_VERSSION"), true);
        logEvent("LAUNCH_FIRST_TIME", nullptr);
    }
    double now = nowMSec();
    // Measured from the previous start, not the previous end, and read before the next line
    // overwrites that stamp. On a first launch the stamp is 0, so the difference is the whole
    // clock and the session is reported.
    int away = secondsBetween(now, getDoubleForKey(ascii("PREFS_START_SESSION_TIME")));
    setDoubleForKey(now, ascii("PREFS_START_SESSION_TIME"), false);
    double lastEnd = getDoubleForKey(ascii("PREFS_END_SESSION_TIME"));
    if (away > 10) {
        YDictionary* params = YDictionary::dictionary();
        // Before any session has ended there was no time away: not the whole age of the clock.
        const int offline = lastEnd > 0 ? secondsBetween(now, lastEnd) : 0;
        params->setObjectforKey(YNumber::numberWithInt(offline), ascii("time_offline"));
        params->setObjectforKey(pushSource, ascii("push"));
        logEvent("LAUNCH_SESSION_STARTED", params);
    }
}

// Closes the session begun by startSession, whose start stamp gives the length. The end stamp is
// written whatever the length, and its save also carries the totals changed above it to disk.
void MainPreferences::endSession()
{
    double now = nowMSec();
    int length = secondsBetween(now, getDoubleForKey(ascii("PREFS_START_SESSION_TIME")));
    // A session of 10 s or less adds no time and leaves gamesStarted alone, so its games are
    // counted with the next session that is long enough.
    if (length > 10) {
        setDoubleForKey(getDoubleForKey(ascii("PREFS_TOTAL_TIME_IN_GAME")) + length, ascii("PREFS_TOTAL_TIME_IN_GAME"),
                        false);
        YDictionary* params = YDictionary::dictionary();
        params->setObjectforKey(YNumber::numberWithInt(length), ascii("session_time"));
        params->setObjectforKey(YNumber::numberWithInt(gamesStarted), ascii("games_started"));
        logEvent("LAUNCH_SESSION_COMPLETED", params);
        // The event and the stored total both need the count, so it is cleared only after both
        // have taken it.
        addToIntForKey(gamesStarted, ascii("PREFS_TOTAL_GAME_STARTED"), false);
        gamesStarted = 0;
    }
    setDoubleForKey(now, ascii("PREFS_END_SESSION_TIME"), true);
}

double MainPreferences::getTotalTimeInGame()
{
    const double start = getDoubleForKey(ascii("PREFS_START_SESSION_TIME"));
    // Written as a negated comparison so that a NaN stamp also gives 0, just as a missing start
    // does.
    if (!(start > 0.000001))
        return 0;
    double total = getDoubleForKey(ascii("PREFS_TOTAL_TIME_IN_GAME"));
    const int running = secondsBetween(nowMSec(), start);
    if (running > 10)
        total += running;
    return total;
}

double MainPreferences::getFirstLaunchDate()
{
    return getDoubleForKey(ascii("PREFS_FIRST_LAUNCH_DATE"));
}

// Days are counted as blocks of 86400 s from the install moment, not as calendar days: an install
// at 23:00 reaches day 1 at 23:00 the next day. The moment is read from the store once and then
// kept in installMoment, so a later change of the stored stamp has no effect in this process.
int MainPreferences::getDaysAfterInstall()
{
    if (installMoment == 0) {
        installMoment = getInt64ForKey(ascii("PREFS_FIRST_LAUNCH_DATE_EX"));
        // A store without the stamp is treated as installed now, and that moment is written back
        // to the cache. It reaches the disk with the next save.
        if (installMoment == 0) {
            installMoment = static_cast<int64_t>(std::trunc(nowMSec() / 1000.0));
            setInt64ForKey(installMoment, ascii("PREFS_FIRST_LAUNCH_DATE_EX"), false);
        }
    }
    // Both sides are truncated to whole seconds, so a reading in the same second as the install
    // gives 0 and not a negative fraction.
    return wholeIntOf((std::trunc(nowMSec() / 1000.0) - static_cast<double>(installMoment)) / 86400.0);
}

// The version is written only when none is stored, so after updates this still returns the first
// one recorded. The "1.0.0" answer covers the case where nothing can be read back even after the
// write.
YString* MainPreferences::getLaunchAppVersion()
{
    YString* k = ascii("PREFS_LAUNCH_APP_VERSSION");
    if (!getStringForKey(k))
        setStringForKey(YNative::ApplicationFunctionality::getVersion(false), k, true);
    YString* stored = getStringForKey(k);
    return stored ? stored : YString::createWithAscii("1.0.0", -1);
}

// With mark false this only looks, and may answer true again and again. With mark true the first
// call answers true and later ones false; the mark is not saved here, so it is lost if the process
// ends before another save.
bool MainPreferences::checkForFirstRun(bool mark)
{
    YString* k = ascii("PREFS_FIRST_RUN_OCCURED");
    const bool first = !getBooleanForKey(k);
    if (first && mark)
        setBooleanForKey(true, k, false);
    return first;
}

// ---- counters

int MainPreferences::getHintsUsedCount()
{
    return getIntForKey(ascii("PREFS_HINTS_USED_COUNT"));
}
void MainPreferences::incrementHintsUsedCount()
{
    incrementIntForKey(ascii("PREFS_HINTS_USED_COUNT"));
}
int MainPreferences::getSPUsedCount()
{
    return getIntForKey(ascii("PREFS_SP_USED_COUNT"));
}
void MainPreferences::incrementSPUsedCount()
{
    incrementIntForKey(ascii("PREFS_SP_USED_COUNT"));
}
int MainPreferences::getHintPanelShowedCount()
{
    return getIntForKey(ascii("PREFS_HINT_PANEL_SHOWED"));
}
void MainPreferences::incrementHintPanelShowedCount()
{
    incrementIntForKey(ascii("PREFS_HINT_PANEL_SHOWED"));
}
int MainPreferences::getHintPopupShowedCount()
{
    return getIntForKey(ascii("PREFS_HINT_POPUP_SHOWED"));
}
void MainPreferences::incrementHintPopupShowedCount()
{
    incrementIntForKey(ascii("PREFS_HINT_POPUP_SHOWED"));
}
int MainPreferences::getBannersSeenCount()
{
    return getIntForKey(ascii("PREFS_BANNERS_SEEN_COUNT"));
}
void MainPreferences::incrementBannersSeenCount()
{
    incrementIntForKey(ascii("PREFS_BANNERS_SEEN_COUNT"));
}
int MainPreferences::getBannersClickedCount()
{
    return getIntForKey(ascii("PREFS_BANNERS_CLICKED_COUNT"));
}
void MainPreferences::incrementBannersClickedCount()
{
    incrementIntForKey(ascii("PREFS_BANNERS_CLICKED_COUNT"));
}
void MainPreferences::incrementInterstitialsSeenCount()
{
    incrementIntForKey(ascii("PREFS_INTERSTITIALS_SEEN_COUNT"));
}
int MainPreferences::getVideoButtonPressedCount()
{
    return getIntForKey(ascii("PREFS_VIDEO_CLICKED_COUNT"));
}
void MainPreferences::incrementVideoButtonPressedCount()
{
    incrementIntForKey(ascii("PREFS_VIDEO_CLICKED_COUNT"));
}

// ---- flags

void MainPreferences::setNotificationsToken(YString* token)
{
    // Like most setters in this section it changes only the cache; the caller or a later saving
    // call has to bring it to disk.
    setStringForKey(token, ascii("PREFS_PUSH_DEVICE_TOKEN"), false);
}

YString* MainPreferences::getNotificationsToken()
{
    return getStringForKey(ascii("PREFS_PUSH_DEVICE_TOKEN"));
}

bool MainPreferences::isLocalNotificationActivated()
{
    return getBooleanForKey(ascii("PREFS_LOCAL_NOTIFICATION_ACTIVATED"));
}

void MainPreferences::setLocalNotificationActivated(bool activated)
{
    setBooleanForKey(activated, ascii("PREFS_LOCAL_NOTIFICATION_ACTIVATED"), false);
}

int MainPreferences::getCountOfCartoons()
{
    return getIntForKey(ascii("PREFS_COUNT_OF_CARTOONS"));
}
void MainPreferences::setCountOfCartoons(int n)
{
    setIntForKey(n, ascii("PREFS_COUNT_OF_CARTOONS"), false);
}
bool MainPreferences::shouldShowNewCartoonPopup()
{
    return getBooleanForKey(ascii("PREFS_SHOULD_SHOW_NEW_CARTOON_POPUP"));
}

void MainPreferences::setShouldShowNewCartoonPopup(int n)
{
    // Takes an int but keeps a flag: any value other than 0, negative ones included, turns the
    // popup on.
    setBooleanForKey(n != 0, ascii("PREFS_SHOULD_SHOW_NEW_CARTOON_POPUP"), false);
}

bool MainPreferences::isEpisodesWasLoaded()
{
    return getBooleanForKey(ascii("PREFS_EPISODES_WAS_LOADED"));
}
void MainPreferences::setEpisodesWasLoadedTrue()
{
    setBooleanForKey(true, ascii("PREFS_EPISODES_WAS_LOADED"), false);
}
bool MainPreferences::getCoppaShowed()
{
    return getBooleanForKey(ascii("PREFS_COPPA_SHOWED"));
}
void MainPreferences::setCoppaShowed(bool showed)
{
    // Saved at once, unlike the age and the restriction flag, so the gate does not come back if
    // the process ends right after it was answered.
    setBooleanForKey(showed, ascii("PREFS_COPPA_SHOWED"), true);
}
int MainPreferences::getUserAge()
{
    return getIntForKey(ascii("PREFS_USER_AGE"));
}
void MainPreferences::setUserAge(int age)
{
    setIntForKey(age, ascii("PREFS_USER_AGE"), false);
}
bool MainPreferences::isCoppaRestricted()
{
    return getBooleanForKey(ascii("PREFS_COPPA_RESTRICTED"));
}

void MainPreferences::setCoppaRestricted(bool restricted)
{
    setBooleanForKey(restricted, ascii("PREFS_COPPA_RESTRICTED"), false);
}

bool MainPreferences::isInstallTracked()
{
    return getBooleanForKey(ascii("PREFS_INSTALL"));
}
void MainPreferences::setInstallTracked()
{
    setBooleanForKey(true, ascii("PREFS_INSTALL"), false);
}

void MainPreferences::setCohort(int cohort)
{
    setIntForKey(cohort, ascii("PREFS_COHORT_ID"), false);
    // The separate valid flag lets a reader tell cohort 0 from no cohort. It is written second
    // with the save flag, so the number is already in the cache when the save runs.
    setIntForKey(1, ascii("PREFS_COHORT_ID_VALID"), true);
}

// Not a plain getter: when the gate is not needed it marks it as showed and saves. From then on
// the gate stays hidden even if the country or the server setting later changes, unless
// setCoppaShowed(false) clears the mark.
bool MainPreferences::shouldShowCoppa()
{
    const ServerParameters& server = ServerParameters::current();
    bool needed;
    // An explicit server setting decides alone, in either direction. The country is consulted only
    // when the server gave none.
    if (server.getHideCoppaPopupIsExplicit()) {
        needed = !server.getHideCoppaPopup();
    } else {
        YString* country = getStringForKey(ascii("CACHED_GEO_LOCATION"));
        // Either sign is enough: the cached country answer, or the device's own report when no
        // answer has arrived or it names another country.
        needed = (country && country->isEqualToString(ascii("US"))) || Device::isAmerica();
    }
    if (needed)
        return !getBooleanForKey(ascii("PREFS_COPPA_SHOWED"));
    setBooleanForKey(true, ascii("PREFS_COPPA_SHOWED"), true);
    return false;
}

// ---- on-demand adverts

bool MainPreferences::adOnDemandLeft()
{
    // Days are numbered from 1970 in UTC, so the allowance renews at midnight UTC and not at local
    // midnight. For example 1700000000 s / 86400 is 19675.9, which gives day 19675.
    const double day = std::trunc(nowSeconds() / 86400.0);
    // Converting a double outside the int range is undefined, so such a day becomes 0. NaN fails
    // both comparisons and ends there too.
    const int d = day > INT_MIN && day < INT_MAX ? static_cast<int>(day) : 0;
    YString* dayKey = ascii("PREFS_AD_ON_DEMAND_SHOWN_DAY");
    YString* amountKey = ascii("PREFS_AD_ON_DEMAND_SHOWN_AMOUNT");
    // Any different day starts a new allowance, an earlier one after a clock change included. The
    // day and the amount must be reset together, or yesterday's count would be charged to today.
    if (d != getIntForKey(dayKey)) {
        setIntForKey(d, dayKey, false);
        setIntForKey(0, amountKey, false);
        return true;
    }
    // Stored amounts of 0, 1 and 2 leave an advert; 3 does not.
    return getIntForKey(amountKey) < AD_ON_DEMAND_PER_DAY;
}

void MainPreferences::alterAdOnDemandAmount(int delta)
{
    // This call also rolls the day over, so the delta below is added to today's amount. Once the
    // allowance is used up every delta is ignored, negative ones too, until the next day.
    if (!adOnDemandLeft())
        return;
    YString* amountKey = ascii("PREFS_AD_ON_DEMAND_SHOWN_AMOUNT");
    // Added in 64 bits and then clamped, since a large delta could overflow an int.
    const long long amount = static_cast<long long>(getIntForKey(amountKey)) + delta;
    setIntForKey(static_cast<int>(amount < INT_MIN ? INT_MIN : amount > INT_MAX ? INT_MAX : amount), amountKey, false);
}

// ---- segmentation parameters

YObject* MainPreferences::getApplicationSystemParameter(YAppSystemParameterType type)
{
    // Only type 0 is answered. Its value is one string of name:value:type entries joined with
    // commas, such as "age:12:double,boxes_unlocked:3:double".
    if (type != 0)
        return nullptr;
    YArray<YString>* parts = YArray<YString>::create();
    YString* locale = getStringForKey(PREFS_LOCALE);
    parts->addObject(YString::format("language:%1:string", locale ? locale : YString::createWithAscii("", 0)));
    parts->addObject(YString::format("age:%1:double", getUserAge()));
    parts->addObject(YString::format("boxes_unlocked:%1:double", getTotalPacksUnlocked()));
    parts->addObject(YString::format("levels_won:%1:double", getTotalLevelsWon()));
    parts->addObject(YString::format("banners_shown:%1:double", getBannersSeenCount()));
    parts->addObject(YString::format("banners_clicked:%1:double", getBannersClickedCount()));
    parts->addObject(YString::format("sp_used:%1:double", getSPUsedCount()));
    // This read can write: getSPCount sets a stock with a failing digest to 0 and saves.
    parts->addObject(YString::format("sp_left:%1:double", getSPCount()));
    YArray<YString>* installed = YNative::ApplicationFunctionality::getInstalledAppsOL(nullptr);
    if (installed && installed->count() > 0) {
        // Joined with semicolons because the comma already separates the entries of the whole
        // string.
        YString* joined = YString::stringFromComponents(installed, YString::createWithAscii(";", -1));
        parts->addObject(YString::format("our_games_installed:%1:string", joined));
    }
    return YString::stringFromComponents(parts, YString::createWithAscii(",", -1));
}
