// Cross-promotion: the date window on the program's clock, the descriptor's fields and what bad
// descriptors leave alone, and the rules that let the in-level view show.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

#include "framework/Preferences.h"
#include "framework/native/DateTime.h"
#include "promo/CrossPromotion.h"
#include "promo/PromoFixture.h"

using namespace promotest;

namespace {

// struct tm counts years from 1900 and months from 0, hence the subtractions. An isdst of -1 lets
// mktime decide about summer time. The result follows the machine's time zone.
double local(int year, int month, int day, int hour, int minute, int second)
{
    struct tm f = {};
    f.tm_year = year - 1900;
    f.tm_mon = month - 1;
    f.tm_mday = day;
    f.tm_hour = hour;
    f.tm_min = minute;
    f.tm_sec = second;
    f.tm_isdst = -1;
    return static_cast<double>(std::mktime(&f));
}

class CrossPromotion : public PromoTest {
protected:
    void SetUp() override
    {
        PromoTest::SetUp();
        // A static flag, so a showing in one test would otherwise carry over to the next.
        PromoView::wasShown = false;
    }
    void TearDown() override
    {
        // The set clock and the environment variable belong to the whole process. Left in place,
        // they would change the outcome of later tests.
        YNative::DateTime::clearClock();
        unsetenv("WUMPET_CROSS_PROMO_URL");
        PromoTest::TearDown();
    }
    std::string stored(const char* key)
    {
        YString* value = prefs->getStringForKey(S(key));
        return value ? value->asUtf8() : "<none>";
    }
    void storeGood()
    {
        ASSERT_TRUE(PromoLoader::store(parse("<promo><available>1</available><date>0</date>"
                                             "<url>https://example.test/vrl2</url>"
                                             "<title><en>The sequel</en></title></promo>")));
    }
};

TEST_F(CrossPromotion, TheWindowIsStrictAtBothEnds)
{
    // Midnight on 1 February 2014 is outside and one second later is inside; at the other end
    // 23:59:59 on 30 September is inside and the following midnight is outside. The last case is
    // the machine's real time, which lies after the window.
    struct Case {
        double at;
        bool checked;
    } cases[] = {{local(2014, 2, 1, 0, 0, 0), false},
                 {local(2014, 2, 1, 0, 0, 1), true},
                 {local(2014, 9, 30, 23, 59, 59), true},
                 {local(2014, 10, 1, 0, 0, 0), false},
                 {static_cast<double>(std::time(nullptr)), false}};
    for (const Case& c : cases)
        EXPECT_EQ(PromoLoader::inWindow(c.at), c.checked) << c.at;

    // The missing address is reported before the date is considered. Once the address is set, the
    // clock decides, and an empty reason means that nothing holds the loader back.
    EXPECT_EQ(PromoLoader::dormantReason(), "unconfigured");
    setenv("WUMPET_CROSS_PROMO_URL", "https://example.test/promo.xml", 1);
    YNative::DateTime::setClock(local(2015, 6, 1, 12, 0, 0));
    EXPECT_EQ(PromoLoader::dormantReason(), "window");
    YNative::DateTime::setClock(local(2014, 6, 1, 12, 0, 0));
    EXPECT_EQ(PromoLoader::dormantReason(), "");
}

TEST_F(CrossPromotion, DescriptorFieldsAndWhatBadOnesLeave)
{
    storeGood();
    EXPECT_EQ(stored("PREFS_PROMO_VRL2_TITLE"), "The sequel");
    EXPECT_EQ(stored("PREFS_PROMO_VRL2_URL"), "https://example.test/vrl2");
    EXPECT_TRUE(prefs->getBooleanForKey(S("PREFS_PROMO_VRL2_IS_AVAILABLE")));

    // No root: junk, HTML that is no XML, a truncated reply.
    EXPECT_FALSE(PromoLoader::store(nullptr));
    // A title with only a language the interface does not use keeps the earlier title.
    ASSERT_TRUE(PromoLoader::store(parse("<promo><title><ru>Сиквел</ru></title></promo>")));
    EXPECT_EQ(stored("PREFS_PROMO_VRL2_TITLE"), "The sequel");

    // A date must be a whole number that fits in 64 bits. "12x" gives 0 and not 12, and twenty
    // nines overflow and give 0 too. Unlike the title, a bad date does not keep the earlier value:
    // "abc" replaces 1400000000 with 0.
    struct Case {
        const char* text;
        int64_t value;
    } dates[] = {{"1400000000", 1400000000}, {"abc", 0}, {"99999999999999999999", 0}, {"12x", 0}};
    for (const Case& c : dates) {
        ASSERT_TRUE(PromoLoader::store(parse(std::string("<promo><date>") + c.text + "</date></promo>")));
        EXPECT_EQ(prefs->getInt64ForKey(S("PREFS_PROMO_VRL2_DATE")), c.value) << c.text;
    }
}

TEST_F(CrossPromotion, TheViewShowsAtMostThreeTimesFromTheDayOfRelease)
{
    YNative::DateTime::setClock(local(2014, 6, 1, 12, 0, 0));
    storeGood();
    const int64_t now = static_cast<int64_t>(local(2014, 6, 1, 12, 0, 0));
    // Whole days are counted and the rest is dropped: 23 hours ahead gives 0 days and the view may
    // show, 25 hours gives 1 and it may not.
    prefs->setInt64ForKey(now + 23 * 3600, S("PREFS_PROMO_VRL2_DATE"), false);
    EXPECT_EQ(PromoView::daysBeforeRelease(), 0);
    EXPECT_TRUE(PromoView::shouldShowAd());
    prefs->setInt64ForKey(now + 25 * 3600, S("PREFS_PROMO_VRL2_DATE"), false);
    EXPECT_EQ(PromoView::daysBeforeRelease(), 1);
    EXPECT_FALSE(PromoView::shouldShowAd());
    prefs->setInt64ForKey(now, S("PREFS_PROMO_VRL2_DATE"), false);
    // The count holds the showings so far, so 3 closes the view and 2 still allows the third one.
    prefs->setIntForKey(3, S("PREFS_VRL2_F2P_AD_COUNT"), false);
    EXPECT_FALSE(PromoView::shouldShowAd());
    prefs->setIntForKey(2, S("PREFS_VRL2_F2P_AD_COUNT"), false);
    EXPECT_TRUE(PromoView::shouldShowAd());
    // A fresh profile is in its first launch with no level won.
    EXPECT_FALSE(PromoView::shouldShow());
}

TEST_F(CrossPromotion, AServedDateAgesAwayStaysAhead)
{
    YNative::DateTime::setClock(local(2014, 6, 1, 12, 0, 0));
    storeGood();
    // The difference in days is held at the limits of int. 371085174374400 / 86400 is exactly
    // 2^32; cut to 32 bits it would become 0, and less the days up to 2014 the release would seem
    // long past and the view would show. The smallest date must likewise stay in the past,
    // although subtracting the present time from it would overflow 64 bits.
    struct Case {
        const char* date;
        int days;
        bool shows;
    } cases[] = {
        {"9223372036854775807", INT_MAX, false},
        {"371085174374400", INT_MAX, false}, // 2^32 days after 1970
        {"-9223372036854775808", INT_MIN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        ASSERT_TRUE(PromoLoader::store(parse(std::string("<promo><date>") + c.date + "</date></promo>")));
        EXPECT_EQ(PromoView::daysBeforeRelease(), c.days);
        EXPECT_EQ(PromoView::shouldShowAd(), c.shows);
    }
}

} // namespace
