/*
 * Decides whether an interstitial may be shown now and which banner it is. The limits come from
 * the feed in cacheWithXMLNode, and recalculateShowCounts resets the saved day, week and month
 * counters when their time is over. getBannerToShow brings the counters up to date, asks
 * blockedBy, draws a banner by weight and counts it. The session counter lives in memory, the
 * other counters in the preferences, and a limit of -1 means no limit.
 */
#include "promo/InterstitialBannerSystem.h"

#include <climits>
#include <cmath>
#include <ctime>
#include <string>

#include "framework/Preferences.h"
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YString.h"
#include "framework/native/DateTime.h"
#include "platform/host/Trace.h"

// Static, so all instances share one session limit; it starts from 0 with each run of the program.
int InterstitialBannerSystem::s_showsThisSession = 0;

namespace {

// Banner 12 gets "KEY_INTERSTITIAL_TIMES_SHOWN_12_" followed by the number of the system type.
// Changing the form would lose the counts already saved.
YString* bannerKey(int id)
{
    return YString::createFromStdString("KEY_INTERSTITIAL_TIMES_SHOWN_" + std::to_string(id) + "_" +
                                        std::to_string(BANNER_SYSTEM_INTERSTITIAL));
}

// Without preferences each saved counter reads as 0, so only a limit of 0 or below, other than -1,
// still blocks.
int stored(const char* key)
{
    return prefs ? prefs->getIntForKey(ascii(key)) : 0;
}

// Counters stop at the largest int.
int plusOne(int value)
{
    return value == INT_MAX ? value : value + 1;
}

// incrementShowsCount passes `save` only with the last of its raises, so that the group is saved
// together.
void raise(const char* key, bool save)
{
    if (prefs)
        prefs->incrementIntForKey(ascii(key), save);
}

// An element missing from the feed leaves the field as it was.
void readInt(XMLNode* root, const char* name, int& field)
{
    if (XMLNode* node = root ? root->findChildWithTagNameRecursively(ascii(name), false) : nullptr)
        field = feedInteger(node->text);
}

// 00:00 local time of the Sunday that begins the week of `fields`.
int64_t weekStart(const struct tm& fields)
{
    // On Wednesday 1 May the day becomes 1 - 3 = -2, which mktime normalises to Sunday 28 April.
    // With tm_isdst at -1 it works out summer time for that Sunday instead of taking over today's.
    struct tm start = fields;
    start.tm_mday -= fields.tm_wday;
    start.tm_hour = start.tm_min = start.tm_sec = 0;
    start.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&start));
}

} // namespace

InterstitialBannerSystem* InterstitialBannerSystem::initWithLocation(BannerSystemLocation where)
{
    initWithTypeLocation(BANNER_SYSTEM_INTERSTITIAL, where);
    // The location goes into the top byte, so systems set up in the same millisecond still draw
    // different sequences.
    random.seed(static_cast<uint64_t>(YNative::DateTime::getAsDoubleMSec()) ^ (static_cast<uint64_t>(where) << 56));
    return this;
}

// The base class reads the feed first; recalculateShowCounts comes last because it applies the new
// maxPerBanner to the banners held.
void InterstitialBannerSystem::cacheWithXMLNode(XMLNode* root)
{
    BaseBannerSystem::cacheWithXMLNode(root);
    readInt(root, "bms_game_parameter_interstitials_max_per_session", maxPerSession);
    readInt(root, "bms_game_parameter_interstitials_max_per_day", maxPerDay);
    readInt(root, "bms_game_parameter_interstitials_max_per_week", maxPerWeek);
    readInt(root, "bms_game_parameter_interstitials_max_per_month", maxPerMonth);
    readInt(root, "bms_game_parameter_interstitials_max_per_lifetime", maxPerLifetime);
    readInt(root, "bms_game_parameter_interstitials_sessions", interstitialSessions);
    if (interstitialSessions < 1)
        interstitialSessions = 1;
    readInt(root, "bms_game_parameter_interstitials_max_lifetime", maxPerBanner);
    readInt(root, "bms_game_parameter_show_cross_promo_after", showCrossPromoAfter);
    readInt(root, "bms_game_parameter_show_cross_promo_interval", showCrossPromoInterval);
    recalculateShowCounts();
}

void InterstitialBannerSystem::recalculateShowCounts()
{
    if (!prefs)
        return;
    const int launch = prefs->getTimesPlayed();
    if (launch > stored("KEY_INTERSTITIALS_LAST_SESSION"))
        prefs->setIntForKey(launch, ascii("KEY_INTERSTITIALS_LAST_SESSION"), true);

    // Whole seconds: a float of a time this large is off by up to two minutes.
    const int64_t now = static_cast<int64_t>(std::floor(YNative::DateTime::getAsDouble()));
    // A window of 24 hours from the last reset, not a calendar day: one begun on Monday at 20:00
    // still counts on Tuesday at 09:00 and ends at the first check after 20:00.
    if (now - prefs->getInt64ForKey(ascii("KEY_INTERSTITIALS_LAST_DAY")) > 86400) {
        prefs->setInt64ForKey(now, ascii("KEY_INTERSTITIALS_LAST_DAY"), false);
        prefs->setIntForKey(0, ascii("KEY_INTERSTITIALS_SHOWS_DAY"), true);
    }

    struct tm today = {};
    // If the local date cannot be worked out, the week and month counters stay as they are.
    if (YNative::DateTime::localFieldsAt(static_cast<double>(now), today)) {
        // The last check tells a week or a year gone by that the weekday and month alone miss.
        const int64_t lastCheck = prefs->getInt64ForKey(ascii("KEY_INTERSTITIALS_LAST_CHECK"));
        struct tm checked = {};
        const bool hasChecked = YNative::DateTime::localFieldsAt(static_cast<double>(lastCheck), checked);
        // Saturday to Sunday goes from 6 to 0 and resets at once. Tuesday to Wednesday of the next
        // week goes up from 2 to 3, and only the comparison with the week's start notices it.
        if (today.tm_wday < stored("KEY_INTERSTITIALS_LAST_WDAY") || lastCheck < weekStart(today))
            prefs->setIntForKey(0, ascii("KEY_INTERSTITIALS_SHOWS_WEEK"), false);
        prefs->setIntForKey(today.tm_wday, ascii("KEY_INTERSTITIALS_LAST_WDAY"), true);
        if (today.tm_mon != stored("KEY_INTERSTITIALS_LAST_MONTH") || !hasChecked ||
            checked.tm_mon != today.tm_mon || checked.tm_year != today.tm_year) {
            prefs->setIntForKey(today.tm_mon, ascii("KEY_INTERSTITIALS_LAST_MONTH"), false);
            prefs->setIntForKey(0, ascii("KEY_INTERSTITIALS_SHOWS_MONTH"), true);
        }
        prefs->setInt64ForKey(now, ascii("KEY_INTERSTITIALS_LAST_CHECK"), true);
    }

    if (maxPerBanner != -1 && banners) {
        // Runs backwards because a removal moves the later banners down; going forwards would skip
        // the one after it.
        for (int i = count() - 1; i >= 0; --i)
            if (timesShown(bannerAt(i)->id) >= maxPerBanner)
                banners->removeObjectAtIndex(i);
    }
}

// Goes from the longest period to the shortest, so the reason named is the longest limit reached.
// The comparison is with "at least": a limit of 3 allows three showings, and 0 allows none.
const char* InterstitialBannerSystem::blockedBy() const
{
    if (maxPerLifetime != -1 && stored("KEY_INTERSTITIALS_SHOWS_LIFETIME") >= maxPerLifetime)
        return "lifetime";
    if (maxPerMonth != -1 && stored("KEY_INTERSTITIALS_SHOWS_MONTH") >= maxPerMonth)
        return "month";
    if (maxPerWeek != -1 && stored("KEY_INTERSTITIALS_SHOWS_WEEK") >= maxPerWeek)
        return "week";
    if (maxPerDay != -1 && stored("KEY_INTERSTITIALS_SHOWS_DAY") >= maxPerDay)
        return "day";
    if (maxPerSession != -1 && s_showsThisSession >= maxPerSession)
        return "session";
    return nullptr;
}

bool InterstitialBannerSystem::canShow() const
{
    return blockedBy() == nullptr;
}

int InterstitialBannerSystem::timesShown(int bannerId) const
{
    return prefs ? prefs->getIntForKey(bannerKey(bannerId)) : 0;
}

BaseBanner* InterstitialBannerSystem::pick()
{
    const int n = count();
    // The first choice of an instance is not random: the heaviest banner wins, and the earliest
    // among equals.
    if (picks == 0) {
        BaseBanner* best = nullptr;
        for (int i = 0; i < n; ++i)
            if (bannerAt(i)->weight > 0 && (!best || bannerAt(i)->weight > best->weight))
                best = bannerAt(i);
        return best;
    }
    // A whole number below the total of the positive weights: a banner with weight is always
    // found, and one of weight 0 never.
    uint64_t total = 0;
    // Summed in 64 bits, since a few large int weights already go past 32 bits.
    for (int i = 0; i < n; ++i)
        if (bannerAt(i)->weight > 0)
            total += static_cast<uint64_t>(bannerAt(i)->weight);
    if (total == 0)
        return nullptr;
    // Weights 5, 0 and 3 total 8. A draw of 6 is not below 5, so it becomes 1, passes over the 0
    // and falls under 3: the third banner, which has 3 chances in 8. A total beyond 32 bits joins
    // two draws into one 64-bit number.
    uint64_t x = total <= UINT32_MAX ? random.uniform(static_cast<uint32_t>(total))
                                     : ((static_cast<uint64_t>(random.next()) << 32) | random.next()) % total;
    for (int i = 0; i < n; ++i) {
        const int w = bannerAt(i)->weight;
        if (w <= 0)
            continue;
        if (x < static_cast<uint64_t>(w))
            return bannerAt(i);
        x -= static_cast<uint64_t>(w);
    }
    return nullptr;
}

BaseBanner* InterstitialBannerSystem::getBannerToShow()
{
    // A feed without interstitials is the usual case: nothing to say.
    if (count() == 0)
        return nullptr;
    // A day, week or month may have ended since the feed was read. This may also remove the last
    // banner, in which case pick() finds nothing.
    recalculateShowCounts();
    if (const char* reason = blockedBy()) {
        trace((std::string("none ") + reason).c_str());
        return nullptr;
    }
    // The session counter and `picks` go up for each attempt that passes the limits, even if no
    // banner comes of it; the saved counters only go up for a banner handed out.
    s_showsThisSession = plusOne(s_showsThisSession);
    BaseBanner* banner = pick();
    // Raised after pick(), which takes 0 as the sign of the first choice.
    picks = plusOne(picks);
    if (!banner) {
        trace("none empty");
        return nullptr;
    }
    if (!banner->checkValid()) {
        trace("none invalid");
        return nullptr;
    }
    // Counted when the banner is handed out, not when it is seen, so a caller should ask only when
    // it is about to show one.
    incrementShowsCount(banner);
    trace(("pick banner=" + std::to_string(banner->id) + " location=" + locationStrings[location]).c_str());
    return banner;
}

BaseBanner* InterstitialBannerSystem::getGameBannerToShow()
{
    // With an interval of 3, level event counts 0, 3 and 6 pass. An interval below 1 turns these
    // showings off, and has to be tested before the remainder to avoid a division by zero.
    if (count() == 0 || showCrossPromoInterval < 1 || levelEventCount % showCrossPromoInterval != 0)
        return nullptr;
    return getBannerToShow();
}

void InterstitialBannerSystem::incrementShowsThisSession()
{
    s_showsThisSession = plusOne(s_showsThisSession);
}

void InterstitialBannerSystem::raiseLevelEventCount()
{
    levelEventCount = plusOne(levelEventCount);
}

// Leaves out the session counter, which getBannerToShow has already raised; counting it here too
// would use up the session limit twice as fast.
void InterstitialBannerSystem::incrementShowsCount(BaseBanner* banner)
{
    if (!prefs || !banner)
        return;
    prefs->incrementIntForKey(bannerKey(banner->id), true);
    raise("KEY_INTERSTITIALS_SHOWS_DAY", false);
    raise("KEY_INTERSTITIALS_SHOWS_WEEK", false);
    raise("KEY_INTERSTITIALS_SHOWS_MONTH", false);
    raise("KEY_INTERSTITIALS_SHOWS_LIFETIME", true);
}

void InterstitialBannerSystem::trace(const char* what) const
{
    platform::trace::line(std::string("promo interstitial ") + what);
}
