#include "progress/MainPreferences.h"

#include <cmath>
#include <climits>
#include <cstdio>

#include "framework/Device.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "framework/native/DateTime.h"
#include "progress/AnalyticsEvents.h"

namespace {

YString* key(const char* text)
{
    return YString::createWithAscii(text, -1);
}

// Whole seconds between two millisecond stamps; a damaged stamp cannot overflow the count.
int secondsBetween(double laterMs, double earlierMs)
{
    double s = std::trunc((laterMs - earlierMs) / 1000.0);
    if (!(s > INT_MIN))
        return INT_MIN;
    return s < INT_MAX ? static_cast<int>(s) : INT_MAX;
}

// The hunt's snowflakes that earn the hat.
constexpr int HAT_SNOWFLAKES = 40;

// A per-level key: the prefix, then "_<pack>_<level>". The prefixes end in an underscore, so the
// stored keys carry two ("PREFS_SNOWFLAKES__3_7").
YString* levelKey(const char* prefix, int pack, int level)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s_%d_%d", prefix, pack, level);
    return key(text);
}

bool inGame(int pack, int level)
{
    return level >= 0 && level < MainPreferences::levelsInPack(pack);
}

// Until the root controller adds the common properties, events go straight to the second client.
void logEvent(const char* name, YDictionary* params)
{
    AnalyticsEvents::logEventWithParams(key(name), params, 2);
}

} // namespace

MainPreferences* MainPreferences::init()
{
    nowMSec = YNative::DateTime::getAsDoubleMSec;
    Preferences::init();
    retainInto(pushSource, YString::createWithAscii("none", -1));
    gamesStarted = 0;
    // A first start gets the defaults (sound on among them); later starts keep what was saved.
    if (getBooleanForKey(key("PREFS_EXIST"))) {
        loadProgressMirror();
    } else {
        setBooleanForKey(true, key("PREFS_EXIST"), false);
        resetToDefaults();
    }
    if (getTotalCollectedSnowflakes() == HAT_SNOWFLAKES)
        setThemeHatBought(true);
    setLocalNotificationActivated(false);
    return this;
}

void MainPreferences::dealloc()
{
    releaseAndClear(pushSource);
    Preferences::dealloc();
}

void MainPreferences::resetToDefaults()
{
    setIntForKey(SoundMgr::getDefaultState(), PREFS_AUDIO_STATE_KEY, false);
    for (int pack = 0; pack < PACKS_COUNT; pack++) {
        for (int level = 0; level < levelsInPack(pack); level++)
            setLevelSnowflakes(pack, level, 0);
    }
}

void MainPreferences::loadProgressMirror()
{
    for (int pack = 0; pack < PACKS_COUNT; pack++) {
        for (int level = 0; level < levelsInPack(pack); level++) {
            levelSnowflakes[pack][level] = getIntForKey(levelKey("PREFS_SNOWFLAKES_", pack, level));
            levelStarBits[pack][level] = getIntForKey(levelKey("PREFS_STARS_", pack, level));
        }
    }
}

MainPreferences* MainPreferences::shared()
{
    return dynamic_cast<MainPreferences*>(prefs);
}

int MainPreferences::levelsInPack(int pack)
{
    if (pack < 0 || pack >= PACKS_COUNT)
        return 0;
    return pack == PACKS_COUNT - 1 ? 20 : 15;
}

int MainPreferences::getLevelSnowflakes(int pack, int level)
{
    // The position a level is played from may come from a developer's map list outside the game.
    return inGame(pack, level) ? levelSnowflakes[pack][level] : 0;
}

void MainPreferences::setLevelSnowflakes(int pack, int level, int n)
{
    if (!inGame(pack, level))
        return;
    levelSnowflakes[pack][level] = n;
    setIntForKey(n, levelKey("PREFS_SNOWFLAKES_", pack, level), false);
}

int MainPreferences::getTotalCollectedSnowflakes()
{
    long long total = 0;
    for (int pack = 0; pack < PACKS_COUNT; pack++) {
        for (int level = 0; level < levelsInPack(pack); level++)
            total += levelSnowflakes[pack][level];
    }
    // A save edited by hand cannot overflow the sum.
    return static_cast<int>(total < INT_MIN ? INT_MIN : total > INT_MAX ? INT_MAX : total);
}

bool MainPreferences::isThemeHatBought()
{
    return getBooleanForKey(key("PREFS_XMAS_HAT_BOUGHT"));
}

void MainPreferences::setThemeHatBought(bool bought)
{
    setBooleanForKey(bought, key("PREFS_XMAS_HAT_BOUGHT"), false);
    setBooleanForKey(bought, key("PREFS_XMAS_HAT_ON"), false);
}

bool MainPreferences::isThemeHatOn()
{
    if (!getBooleanForKey(key("PREFS_XMAS_HAT_ON")))
        return false;
    return isThemeHatBought() || getTotalCollectedSnowflakes() == HAT_SNOWFLAKES;
}

int MainPreferences::getLevelBestStars(int pack, int level)
{
    if (!inGame(pack, level))
        return 0;
    const int bits = levelStarBits[pack][level];
    for (int stars = 3; stars > 0; stars--)
        if (bits & (1 << stars))
            return stars;
    return 0;
}

ScoreRecord MainPreferences::recordWonLevel(int pack, int level, int stars, bool blueStar, int score, int snowflakes,
                                            bool usedSuperpower, bool usedHint)
{
    if (!inGame(pack, level))
        return ScoreRecord::NotBetter;
    const int bits = levelStarBits[pack][level] | (1 << (stars < 0 ? 0 : stars > 3 ? 3 : stars)) | (blueStar ? 16 : 0);
    levelStarBits[pack][level] = bits;
    setIntForKey(bits, levelKey("PREFS_STARS_", pack, level), false);
    setIntForKey(2, levelKey("PREFS_STATUS_", pack, level), false);
    if (level + 1 < levelsInPack(pack) && getIntForKey(levelKey("PREFS_STATUS_", pack, level + 1)) == 0)
        setIntForKey(1, levelKey("PREFS_STATUS_", pack, level + 1), false);
    if (snowflakes > getLevelSnowflakes(pack, level))
        setLevelSnowflakes(pack, level, snowflakes);
    return ScoreRecord::Recorded;
}

void MainPreferences::alterSPCount(int delta)
{
    YString* countKey = key("PREFS_SUPERPOWERS_COUNT");
    const int count = getIntForKey(countKey);
    if (delta >= 1) {
        // A stock edited up to the limit stays there rather than wrapping round.
        setIntForKey(count > INT_MAX - delta ? INT_MAX : count + delta, countKey, false);
    } else {
        if (count >= 1)
            setIntForKey(count + delta < 0 ? 0 : count + delta, countKey, false);
        if (delta < 0 && !getBooleanForKey(key("PREFS_SUPERPOWERS_USED")))
            setBooleanForKey(true, key("PREFS_SUPERPOWERS_USED"), false);
    }
    savePreferences();
}

bool MainPreferences::getStuckSP(int mask)
{
    return (getIntForKey(key("PREFS_STUCK_SUPERPOWER")) & mask) != 0;
}

void MainPreferences::setStuckSP(int mask)
{
    YString* k = key("PREFS_STUCK_SUPERPOWER");
    setIntForKey(getIntForKey(k) | mask, k, true);
}

bool MainPreferences::setTipShownFlagForPower()
{
    YString* k = key("PREFS_SUPERPOWERS_USED");
    if (getBooleanForKey(k))
        return true;
    setBooleanForKey(true, k, true);
    return false;
}

bool MainPreferences::isLocalNotificationActivated()
{
    return getBooleanForKey(key("PREFS_LOCAL_NOTIFICATION_ACTIVATED"));
}

void MainPreferences::setLocalNotificationActivated(bool activated)
{
    setBooleanForKey(activated, key("PREFS_LOCAL_NOTIFICATION_ACTIVATED"), false);
}

void MainPreferences::setNotificationsToken(YString* token)
{
    setStringForKey(token, key("PREFS_PUSH_DEVICE_TOKEN"), false);
}

YString* MainPreferences::getNotificationsToken()
{
    return getStringForKey(key("PREFS_PUSH_DEVICE_TOKEN"));
}

void MainPreferences::startSession()
{
    double now = nowMSec();
    int away = secondsBetween(now, getDoubleForKey(key("PREFS_START_SESSION_TIME")));
    setDoubleForKey(now, key("PREFS_START_SESSION_TIME"), false);
    double lastEnd = getDoubleForKey(key("PREFS_END_SESSION_TIME"));
    if (away > 10) {
        YDictionary* params = YDictionary::dictionary();
        params->setObjectforKey(YNumber::numberWithInt(secondsBetween(now, lastEnd)), key("time_offline"));
        params->setObjectforKey(pushSource, key("push"));
        logEvent("LAUNCH_SESSION_STARTED", params);
    }
}

void MainPreferences::endSession()
{
    double now = nowMSec();
    int length = secondsBetween(now, getDoubleForKey(key("PREFS_START_SESSION_TIME")));
    if (length > 10) {
        setDoubleForKey(getDoubleForKey(key("PREFS_TOTAL_TIME_IN_GAME")) + length, key("PREFS_TOTAL_TIME_IN_GAME"),
                        false);
        YDictionary* params = YDictionary::dictionary();
        params->setObjectforKey(YNumber::numberWithInt(length), key("session_time"));
        params->setObjectforKey(YNumber::numberWithInt(gamesStarted), key("games_started"));
        logEvent("LAUNCH_SESSION_COMPLETED", params);
        setIntForKey(getIntForKey(key("PREFS_TOTAL_GAME_STARTED")) + gamesStarted, key("PREFS_TOTAL_GAME_STARTED"),
                     false);
        gamesStarted = 0;
    }
    setDoubleForKey(now, key("PREFS_END_SESSION_TIME"), true);
}

bool MainPreferences::shouldShowCoppa()
{
    YString* country = getStringForKey(key("CACHED_GEO_LOCATION"));
    bool needed = (country && country->isEqualToString(key("US"))) || Device::isAmerica();
    if (needed)
        return !getBooleanForKey(key("PREFS_COPPA_SHOWED"));
    setBooleanForKey(true, key("PREFS_COPPA_SHOWED"), true);
    return false;
}

bool MainPreferences::isCoppaRestricted()
{
    return getBooleanForKey(key("PREFS_COPPA_RESTRICTED"));
}
