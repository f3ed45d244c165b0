// The house interstitial's caps and pick: calendar resets read from the program's clock, the order
// of the caps, the per-banner cap, the weighted pick and what a pick that fails counts.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

#include "framework/Preferences.h"
#include "framework/native/DateTime.h"
#include "promo/InterstitialBannerSystem.h"
#include "promo/PromoFixture.h"

using namespace promotest;

namespace {

// Seconds since 1970 of a local date and time.
double local(int year, int month, int day, int hour = 12, int minute = 0, int second = 0)
{
    struct tm f = {};
    // struct tm counts years from 1900 and months from 0, so 4 March 2026 is stored as 126, 2 and
    // 4.
    f.tm_year = year - 1900;
    f.tm_mon = month - 1;
    f.tm_mday = day;
    f.tm_hour = hour;
    f.tm_min = minute;
    f.tm_sec = second;
    // A negative value makes mktime work out whether summer time applies on that date. A fixed 0
    // would shift summer dates by an hour where clocks change.
    f.tm_isdst = -1;
    return static_cast<double>(std::mktime(&f));
}

// Builds one feed setting, with the name repeated in the opening and closing element. The value is
// inserted as it stands, so it must not contain characters that XML reserves.
std::string param(const std::string& name, const std::string& value)
{
    return "<bms_game_parameter_" + name + ">" + value + "</bms_game_parameter_" + name + ">";
}

std::string interstitial(int id, int weight, const std::string& location = "after_load")
{
    // The id is passed twice, as first and third argument, so banners with different ids differ in
    // both. The default location matches the default of system(), and a test for another place has
    // to change both.
    return banner(id, weight, id, location, "interstitial");
}

// Gives each test a fixed clock at noon on 4 March 2026 and a session count of zero, and builds
// systems from short pieces of feed text.
class Interstitials : public PromoTest {
protected:
    void SetUp() override
    {
        PromoTest::SetUp();
        YNative::DateTime::setClock(local(2026, 3, 4));
        // The count is static and shared by all systems in the process, so shows from an earlier
        // test would otherwise use up this one's session cap.
        InterstitialBannerSystem::s_showsThisSession = 0;
    }
    void TearDown() override
    {
        // The fixed clock is global too, and is removed so that it does not reach tests outside
        // this fixture.
        YNative::DateTime::clearClock();
        PromoTest::TearDown();
    }
    InterstitialBannerSystem* system(const std::string& body, BannerSystemLocation where = BANNER_LOCATION_AFTER_LOAD)
    {
        InterstitialBannerSystem* s = InterstitialBannerSystem::alloc()->initWithLocation(where);
        // The system is autoreleased, so callers use the returned pointer without releasing it.
        s->autorelease();
        // A fixed seed makes the weighted picks the same on every run, so the share checks cannot
        // pass one time and fail the next.
        s->random.seed(39);
        s->cacheWithXMLNode(parse(feed(body)));
        return s;
    }
    int stored(const char* key) { return prefs->getIntForKey(S(key)); }
    void store(const char* key, int value) { prefs->setIntForKey(value, S(key), false); }
};

TEST_F(Interstitials, DayCapHoldsForExactlyOneDayFromItsStart)
{
    // The start is deliberately not midnight: the day cap runs for 86400 s from this moment and
    // does not end when the date changes.
    const double start = local(2026, 3, 4, 9, 30, 17);
    YNative::DateTime::setClock(start);
    // Both banners need their picture on disk, since a pick without one returns null and the two
    // shows that fill the cap would not happen.
    for (int id : {1, 2})
        writePicture(id);
    InterstitialBannerSystem* s = system(param("interstitials_max_per_day", "2") + interstitial(1, 1) + interstitial(2, 1));
    ASSERT_NE(s->getBannerToShow(), nullptr);
    ASSERT_NE(s->getBannerToShow(), nullptr);
    EXPECT_FALSE(s->canShow());
    // Exactly 86400 s later the cap still holds, and one second more lifts it, so the comparison
    // is strictly greater.
    YNative::DateTime::setClock(start + 86400);
    s->recalculateShowCounts();
    EXPECT_FALSE(s->canShow()) << "86 400 s is not more than a day";
    YNative::DateTime::setClock(start + 86401);
    s->recalculateShowCounts();
    EXPECT_TRUE(s->canShow());
}

TEST_F(Interstitials, WeekAndMonthCountersResetAtTheirCalendarBoundsOnly)
{
    // Weeks start on Sunday: 7 to 8 March resets after one day, while Monday the 2nd to Wednesday
    // the 4th does not. Monday to the Tuesday eight days later resets although the weekday only
    // moved forward. March 2025 to March 2026 resets the month as well, so the year counts and not
    // just the month's number.
    struct Case {
        const char* what;
        double before, after;
        bool weekReset, monthReset;
    } cases[] = {
        {"Saturday, then Sunday", local(2026, 3, 7), local(2026, 3, 8), true, false},
        {"Tuesday, then the next Monday", local(2026, 3, 3), local(2026, 3, 9), true, false},
        {"Monday, then Tuesday eight days later", local(2026, 3, 2), local(2026, 3, 10), true, false},
        {"Monday, then Wednesday of that week", local(2026, 3, 2), local(2026, 3, 4), false, false},
        {"March 2025, then March 2026", local(2025, 3, 11), local(2026, 3, 11), true, true},
        {"early March, then late March", local(2026, 3, 1, 0, 0, 1), local(2026, 3, 31, 23), true, false},
        {"31 January, then 1 February", local(2026, 1, 31), local(2026, 2, 1), true, true},
    };
    for (const Case& c : cases) {
        InterstitialBannerSystem* s = system("");
        YNative::DateTime::setClock(c.before);
        // The first recalculation settles the counters at the earlier date. The values are stored
        // after it, so that only the second recalculation can clear them, and 3 and 4 differ so
        // that swapped counters would show.
        s->recalculateShowCounts();
        store("KEY_INTERSTITIALS_SHOWS_WEEK", 3);
        store("KEY_INTERSTITIALS_SHOWS_MONTH", 4);
        YNative::DateTime::setClock(c.after);
        s->recalculateShowCounts();
        EXPECT_EQ(stored("KEY_INTERSTITIALS_SHOWS_WEEK"), c.weekReset ? 0 : 3) << c.what;
        EXPECT_EQ(stored("KEY_INTERSTITIALS_SHOWS_MONTH"), c.monthReset ? 0 : 4) << c.what;
    }
}

TEST_F(Interstitials, CapsBlockInTheirOrderAndBadNumbersReadZero)
{
    // All five caps are 1 and all five counters are set to 1, so every cap blocks at once and
    // blockedBy() has to choose which to name.
    InterstitialBannerSystem* s = system(param("interstitials_max_per_lifetime", "1") +
                                         param("interstitials_max_per_month", "1") +
                                         param("interstitials_max_per_week", "1") + param("interstitials_max_per_day", "1") +
                                         param("interstitials_max_per_session", "1") + interstitial(1, 1));
    store("KEY_INTERSTITIALS_SHOWS_LIFETIME", 1);
    store("KEY_INTERSTITIALS_SHOWS_MONTH", 1);
    store("KEY_INTERSTITIALS_SHOWS_WEEK", 1);
    store("KEY_INTERSTITIALS_SHOWS_DAY", 1);
    InterstitialBannerSystem::s_showsThisSession = 1;
    const char* order[] = {"lifetime", "month", "week", "day", "session"};
    const char* keys[] = {"KEY_INTERSTITIALS_SHOWS_LIFETIME", "KEY_INTERSTITIALS_SHOWS_MONTH",
                          "KEY_INTERSTITIALS_SHOWS_WEEK", "KEY_INTERSTITIALS_SHOWS_DAY"};
    // Clearing the counter just named uncovers the next cap: with lifetime at 0 the answer becomes
    // "month", then "week", "day" and "session".
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(s->blockedBy(), nullptr) << order[i];
        EXPECT_STREQ(s->blockedBy(), order[i]);
        EXPECT_FALSE(s->canShow());
        // The session count is a static field and not a stored preference, so it has no key here
        // and is cleared after the loop.
        if (i < 4)
            store(keys[i], 0);
    }
    InterstitialBannerSystem::s_showsThisSession = 0;
    EXPECT_TRUE(s->canShow());

    // Text that is not a number reads as 0, and 0 is a real cap, not a missing one. The sessions
    // setting behaves differently: 0 is raised to 1.
    InterstitialBannerSystem* junk = system(param("interstitials_max_per_day", "abc") +
                                            param("interstitials_sessions", "0") + interstitial(1, 1));
    EXPECT_EQ(junk->maxPerDay, 0);
    EXPECT_FALSE(junk->canShow()) << "a cap of 0 blocks every show";
    EXPECT_EQ(junk->getInterstitialSessions(), 1);
}

TEST_F(Interstitials, ABannerAtItsOwnCapLeavesThisAndEveryLaterConfiguration)
{
    writePicture(5);
    writePicture(6);
    // Banner 5 has weight 9 against 1, and the first pick takes the heaviest, so it is certain to
    // be the one that reaches its cap of one show.
    const std::string body = param("interstitials_max_lifetime", "1") + interstitial(5, 9) + interstitial(6, 1);
    InterstitialBannerSystem* s = system(body);
    BaseBanner* shown = s->getBannerToShow();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->id, 5);
    EXPECT_EQ(s->timesShown(5), 1);
    // The recalculation takes the capped banner out of the loaded list, leaving banner 6 alone.
    s->recalculateShowCounts();
    ASSERT_EQ(s->count(), 1);
    EXPECT_EQ(s->bannerAt(0)->id, 6);
    // Reading the same feed again must not bring banner 5 back, so its show count has to survive
    // the reload.
    s->cacheWithXMLNode(parse(feed(body)));
    ASSERT_EQ(s->count(), 1);
    EXPECT_EQ(s->bannerAt(0)->id, 6);
}

TEST_F(Interstitials, FirstPickIsTheHeaviestThenPicksFollowTheWeights)
{
    for (int id : {1, 2, 3})
        writePicture(id);
    InterstitialBannerSystem* s = system(interstitial(1, 5) + interstitial(2, 10) + interstitial(3, 10));
    BaseBanner* first = s->getBannerToShow();
    ASSERT_NE(first, nullptr);
    // Banners 2 and 3 tie at weight 10, and the one that comes earlier in the feed wins.
    EXPECT_EQ(first->id, 2);
    std::map<int, int> seen;
    const int n = 10000;
    // The rule of the heaviest first must already be used up, or it would bend the shares measured
    // below.
    ASSERT_EQ(s->picks, 1);
    // The draw alone: each shown pick saves the preferences.
    for (int i = 0; i < n; ++i) {
        BaseBanner* b = s->pick();
        ASSERT_NE(b, nullptr);
        ++seen[b->id];
    }
    // 1 : 2 : 2, each share within 3 points.
    EXPECT_NEAR(seen[1] / double(n), 0.2, 0.03) << seen[1];
    EXPECT_NEAR(seen[2] / double(n), 0.4, 0.03) << seen[2];
    EXPECT_NEAR(seen[3] / double(n), 0.4, 0.03) << seen[3];
    std::printf("10000 seeded picks, weights 5 10 10: %d %d %d\n", seen[1], seen[2], seen[3]);
}

TEST_F(Interstitials, BannersWithoutWeightAreNeverPickedAndNothingIsCountedForNone)
{
    for (int id : {1, 2, 3})
        writePicture(id);
    InterstitialBannerSystem* s = system(interstitial(1, 0) + interstitial(2, 0) + interstitial(3, 7));
    // Twenty shows cover both the first pick and the weighted ones after it. A weight of 0 must
    // lose in both.
    for (int i = 0; i < 20; ++i) {
        BaseBanner* b = s->getBannerToShow();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->id, 3);
    }
    // With a total weight of 0 there is nothing to draw from, and the pick has to give null.
    InterstitialBannerSystem* none = system(interstitial(1, 0) + interstitial(2, 0));
    // Read beforehand because the twenty shows above have already been counted. Only a change from
    // here on would be wrong.
    const int lifetime = stored("KEY_INTERSTITIALS_SHOWS_LIFETIME");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(none->getBannerToShow(), nullptr);
    EXPECT_EQ(stored("KEY_INTERSTITIALS_SHOWS_LIFETIME"), lifetime);
    EXPECT_EQ(none->timesShown(1) + none->timesShown(2), 0);
}

TEST_F(Interstitials, BetweenLevelsEveryIntervalOnly)
{
    // With the picture in place, a null result can only come from the interval.
    writePicture(1);
    // An interval of 3 offers a banner at events 3 and 6 but not at 4. Values of -1 and 0 turn the
    // offer off, even at event 0.
    struct Case {
        const char* interval;
        int levelEvents;
        bool picks;
    } cases[] = {{"3", 3, true}, {"3", 6, true}, {"3", 4, false}, {"-1", 3, false}, {"0", 0, false}};
    for (const Case& c : cases) {
        InterstitialBannerSystem* s = system(param("show_cross_promo_interval", c.interval) +
                                                 interstitial(1, 1, "between_levels"),
                                             BANNER_LOCATION_BETWEEN_LEVELS);
        // The event count is set directly, which saves playing through levels to reach it.
        s->levelEventCount = c.levelEvents;
        EXPECT_EQ(s->getGameBannerToShow() != nullptr, c.picks) << c.interval << " " << c.levelEvents;
    }
}

TEST_F(Interstitials, APickWithoutItsPictureShowsNothingAndCountsOnlyTheTry)
{
    // No picture is written for banner 1, so it can be picked but not shown. The try still adds to
    // the session count and to picks, while the stored lifetime count and the banner's own count
    // stay at 0.
    InterstitialBannerSystem* s = system(interstitial(1, 1));
    EXPECT_EQ(s->getBannerToShow(), nullptr);
    EXPECT_EQ(InterstitialBannerSystem::s_showsThisSession, 1);
    EXPECT_EQ(s->picks, 1);
    EXPECT_EQ(stored("KEY_INTERSTITIALS_SHOWS_LIFETIME"), 0);
    EXPECT_EQ(s->timesShown(1), 0);
}

TEST_F(Interstitials, CountersStopAtTheLargestInt)
{
    writePicture(1);
    InterstitialBannerSystem* s = system(interstitial(1, 1));
    // One more show would overflow a signed int, which C++ leaves undefined. The counter has to
    // stay at INT_MAX while the banner is still returned.
    store("KEY_INTERSTITIALS_SHOWS_LIFETIME", INT_MAX);
    ASSERT_NE(s->getBannerToShow(), nullptr);
    EXPECT_EQ(stored("KEY_INTERSTITIALS_SHOWS_LIFETIME"), INT_MAX);
}

} // namespace
