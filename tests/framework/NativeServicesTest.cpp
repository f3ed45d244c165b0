/*
 * Exercises date arithmetic, local notifications, image recognition and form posts through their
 * public functions. The date tests pin the TZ variable and pass fixed timestamps where they can,
 * so results do not hang on the machine's zone or clock. The notification list and the network
 * time-out outlive a single test, so the tests that change them put them back. The network tests
 * talk to a local server object and inspect what it received.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/native/DateTime.h"
#include "framework/native/ImageChecker.h"
#include "framework/native/LocalNotification.h"
#include "framework/native/Network.h"
#include "platform/net/TestHttpServer.h"
#include "platform/system/LocalNotifications.h"
#include "platform/system/ScopedEnv.h"
#include "support/TempDir.h"

namespace dt = YNative::DateTime;
using testsupport::ScopedEnv;
using testsupport::TestHttpServer;

namespace {

const unsigned char ONE_PIXEL_PNG[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
    0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
    0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
};

// Midnight UTC at the start of 31 December 2012: 15705 days after the epoch times 86400 seconds.
const double DEC_31_2012_UTC = 1356912000.0;
const double WEEK = 604800.0;

TEST(DateTime, AnalyticsDatesAreLocalCalendarFields)
{
    ScopedEnv env("TZ", "UTC0");
    EXPECT_EQ("01/01/1970", dt::doubleToStringForAnalytics(0)->asUtf8());
    EXPECT_EQ(1, dt::getDayFromDoubleForAnalytics(0));
    // 2012 is a leap year, so its last day is 366; the result is the day of the year counted from
    // 1, not the day of the month.
    EXPECT_EQ(366, dt::getDayFromDoubleForAnalytics(DEC_31_2012_UTC));
    EXPECT_EQ(2012, dt::getYearFromDoubleForAnalytics(DEC_31_2012_UTC));
    // POSIX zone strings count westward, so "XXX-3" is three hours ahead of UTC. 22:00 UTC on 31
    // December is then 01:00 on 1 January 2013.
    env.set("TZ", "XXX-3");
    EXPECT_EQ("01/01/2013", dt::doubleToStringForAnalytics(DEC_31_2012_UTC + 22 * 3600)->asUtf8());
    // Values that have no calendar date must give an empty text or 0 instead of garbage fields:
    // NaN here, and a number far too large for a year below.
    EXPECT_EQ("", dt::doubleToStringForAnalytics(NAN)->asUtf8());
    EXPECT_EQ(0, dt::getYearFromDoubleForAnalytics(1e300));
}

TEST(DateTime, ExpiryRejectsInvalidDatesAndComparesWithLocalMidnight)
{
    ScopedEnv env("TZ", "UTC0");
    // A rejected date counts as not expired, even when it would lie in the past. 1999 is turned
    // down like month 13 or day 32, while 2000 is accepted and has expired.
    EXPECT_FALSE(dt::isExpired(2015, 13, 1));
    EXPECT_FALSE(dt::isExpired(1999, 1, 1));
    EXPECT_FALSE(dt::isExpired(2020, 0, 1));
    EXPECT_FALSE(dt::isExpired(2020, 1, 32));
    EXPECT_TRUE(dt::isExpired(2000, 1, 1));
    EXPECT_FALSE(dt::isExpiredAt(DEC_31_2012_UTC, 2012, 12, 31)) << "the very midnight is not later than itself";
    EXPECT_TRUE(dt::isExpiredAt(DEC_31_2012_UTC + 1, 2012, 12, 31));
    env.set("TZ", "XXX-3"); // midnight comes three hours before UTC's
    // Local midnight is 21:00 UTC on 30 December, 10800 seconds before the constant, so one second
    // after it is already late.
    EXPECT_TRUE(dt::isExpiredAt(DEC_31_2012_UTC - 3 * 3600 + 1, 2012, 12, 31));
}

TEST(DateTime, WeeksCountFromTheLastDayOf2012InLocalStandardTime)
{
    struct Case {
        const char* tz;
        double now;
        int week;
    };
    // The week is 1 plus the full weeks since the boundary: 604799 seconds still give 1 and 604800
    // give 2. An hour before the boundary also gives 1, not 0. In the CET rows the boundary is
    // 23:00 UTC on 30 December, hence the 3600; 30 weeks later is late July, when summer time is
    // in force.
    const Case cases[] = {
        {"UTC0", DEC_31_2012_UTC, 1},
        {"UTC0", DEC_31_2012_UTC + WEEK - 1, 1},
        {"UTC0", DEC_31_2012_UTC + WEEK, 2},
        {"UTC0", DEC_31_2012_UTC - 3600, 1},
        {"XXX-3", DEC_31_2012_UTC + WEEK - 3 * 3600, 2},
        // Summer time does not move the boundary: it stays at standard time's midnight.
        {"CET-1CEST,M3.5.0,M10.5.0/3", DEC_31_2012_UTC - 3600 + 30 * WEEK, 31},
        {"CET-1CEST,M3.5.0,M10.5.0/3", DEC_31_2012_UTC - 3600 + 30 * WEEK - 1, 30},
    };
    for (const Case& c : cases) {
        ScopedEnv env("TZ", c.tz);
        EXPECT_EQ(c.week, dt::numberOfWeekAt(c.now)) << c.tz << " at " << static_cast<long long>(c.now);
    }
    // This one reads the real clock, so a lower bound is all that can be checked; week 500 began
    // in July 2022.
    EXPECT_GE(dt::getNumberOfWeek(), 500);
}

TEST(DateTime, NowInSecondsIsRoundedAndInMillisecondsIsNot)
{
    double seconds = dt::getAsDouble();
    double ms = dt::getAsDoubleMSec();
    EXPECT_EQ(std::round(seconds), seconds);
    // Rounding moves the seconds by up to 500 ms, and the rest of the tolerance covers the time
    // between the two calls.
    EXPECT_NEAR(seconds * 1000.0, ms, 2000.0);
    int month = dt::getCurrentMonth();
    int day = dt::getCurrentDay();
    EXPECT_TRUE(month >= 1 && month <= 12) << month;
    EXPECT_TRUE(day >= 1 && day <= 31) << day;
}

TEST(LocalNotification, ScheduleKeepsTheIdAndCancelTakesOnlyTheFirst)
{
    // The list is shared by the whole process, so it is emptied before the test as well as after
    // it.
    platform::system::LocalNotifications::clear();
    double before = dt::getAsDouble();
    YNative::LocalNotification::schedule(0, YString::createWithUtf8("first", -1), 86400, false);
    YNative::LocalNotification::schedule(0, YString::createWithUtf8("second", -1), 60, true);
    // Both entries carry id 0, yet one cancel removes just the older one. Id 5 matches nothing,
    // and cancelling it must leave the list as it is.
    YNative::LocalNotification::cancel(0);
    YNative::LocalNotification::cancel(5);
    auto left = platform::system::LocalNotifications::scheduled();
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ("second", left[0].text);
    EXPECT_EQ("0", left[0].key);
    EXPECT_EQ(1, left[0].badge);
    EXPECT_TRUE(left[0].sound);
    // before is rounded to whole seconds and was read ahead of the calls, so the fire date is
    // compared with some slack.
    EXPECT_NEAR(before + 60, left[0].fireDate, 2.0);
    platform::system::LocalNotifications::clear();
}

TEST(ImageChecker, FormatComesFromTheFirstBytesWithoutReadingPastTheData)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> head;
        bool pvrTag;
        int format;
    };
    // The PNG signature wins over the tag. FF D8 FF followed by E0, E1 or E8 gives 0, but with DB
    // it is treated like other data: 2 without the tag and 3 with it. The raw row carries the tag
    // and still gives 2, so the tag alone does not decide.
    const Case cases[] = {
        {"png", {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}, false, 1},
        {"png beats pvr", {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}, true, 1},
        {"jpeg e0", {0xFF, 0xD8, 0xFF, 0xE0}, false, 0},
        {"jpeg e1", {0xFF, 0xD8, 0xFF, 0xE1}, false, 0},
        {"jpeg e8", {0xFF, 0xD8, 0xFF, 0xE8}, false, 0},
        {"jpeg db", {0xFF, 0xD8, 0xFF, 0xDB}, false, 2},
        {"jpeg db with pvr", {0xFF, 0xD8, 0xFF, 0xDB}, true, 3},
        {"raw", {0xBD, 0x07}, true, 2},
        {"zero", {0x00}, false, 2},
        {"zero with pvr", {0x00}, true, 3},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> data(c.head);
        // 48 bytes is the shortest length that holds the four tag bytes at offset 44.
        data.resize(48, 0);
        if (c.pvrTag)
            std::copy(std::begin("PVR!"), std::begin("PVR!") + 4, data.begin() + 44);
        EXPECT_EQ(c.format, YNative::ImageChecker::getImageFormat(data.data(), data.size())) << c.name;
    }
    // Short data: an exact-size heap block, so a read past its end shows under the address sanitizer.
    for (size_t n : {size_t(0), size_t(1), size_t(3), size_t(47)}) {
        std::unique_ptr<unsigned char[]> bytes(new unsigned char[n + 1]);
        std::fill(bytes.get(), bytes.get() + n, 0xFF);
        // Even 47 bytes are one too few for the tag, so these lengths fall back to 2, as does null
        // data of length 0.
        EXPECT_EQ(2, YNative::ImageChecker::getImageFormat(bytes.get(), n)) << n << " bytes";
    }
    EXPECT_EQ(2, YNative::ImageChecker::getImageFormat(nullptr, 0));
}

TEST(ImageChecker, IsImageOnlyForBytesThatDecode)
{
    YData* png = YData::dataWithBytes(ONE_PIXEL_PNG, sizeof ONE_PIXEL_PNG);
    EXPECT_TRUE(YNative::ImageChecker::isImage(png));
    // The leading signature survives the cut, so a check of the first bytes alone would accept
    // this; the picture has to decode.
    YData* truncated = YData::dataWithBytes(ONE_PIXEL_PNG, 40);
    EXPECT_FALSE(YNative::ImageChecker::isImage(truncated));
    // Starts the way the test above expects for format 0, but no picture data follows.
    const unsigned char notJpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'};
    EXPECT_FALSE(YNative::ImageChecker::isImage(YData::dataWithBytes(notJpeg, sizeof notJpeg)));
    // The cast picks the overload for data; a bare nullptr would fit the string overload just as
    // well.
    EXPECT_FALSE(YNative::ImageChecker::isImage(static_cast<YData*>(nullptr)));

    testsupport::TempDir dir;
    // Built from a pointer range, so the zero bytes inside the picture do not end the string.
    testsupport::writeFile(dir.file("a.png"), std::string(ONE_PIXEL_PNG, ONE_PIXEL_PNG + sizeof ONE_PIXEL_PNG));
    EXPECT_TRUE(YNative::ImageChecker::isImage(YString::createWithUtf8(dir.file("a.png").c_str(), -1)));
    EXPECT_FALSE(YNative::ImageChecker::isImage(YString::createWithUtf8(dir.file("none.png").c_str(), -1)));
}

TEST(Network, FormPostsCarryTheMethodContentTypeAndBody)
{
    TestHttpServer server;
    const std::string body = "device_token=0aff&language=ru";
    YData* data = YData::dataWithBytes(body.data(), static_cast<int>(body.size()));
    // The blocking request goes first, which is why got[0] can be expected to be "/register".
    YNative::Network::sendPostRequest(YString::createWithUtf8(server.url("/register").c_str(), -1), data, false);
    YNative::Network::sendPostRequest(YString::createWithUtf8(server.url("/async").c_str(), -1), data, true);
    // The second post runs detached, so it is given time to finish before the server's list is
    // read.
    EXPECT_TRUE(platform::net::waitForDetachedRequests(5000));
    std::vector<TestHttpServer::Request> got = server.waitForRequests(2, 2000);
    ASSERT_EQ(2u, got.size());
    for (const TestHttpServer::Request& r : got) {
        EXPECT_EQ("POST", r.method);
        EXPECT_EQ("application/x-www-urlencoded;charset=UTF-8", r.headers.at("content-type"));
        EXPECT_EQ(body, r.body);
    }
    EXPECT_EQ("/register", got[0].path);
}

TEST(Network, ASilentServerDoesNotHoldTheCallerPastTheTimeOut)
{
    TestHttpServer server(false);
    // A short time-out keeps the test quick. The 5-second bound below leaves room for a slow
    // machine yet is far under the usual 30000 ms.
    YNative::Network::setTimeoutMs(300);
    auto start = std::chrono::steady_clock::now();
    YNative::Network::sendPostRequest(YString::createWithUtf8(server.url("/").c_str(), -1),
                                      YData::dataWithBytes("a=1", 3), false);
    auto took = std::chrono::steady_clock::now() - start;
    // The time-out is not tied to one request, so it is put back before the checks for the tests
    // that follow.
    YNative::Network::setTimeoutMs(30000);
    EXPECT_LT(took, std::chrono::seconds(5));
    // The request did arrive, so the quick return came from giving up on the answer and not from a
    // failed connection.
    EXPECT_EQ(1u, server.waitForRequests(1, 2000).size());
}

} // namespace
