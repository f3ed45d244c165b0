// What the save data counts about play: sessions and the first launch, the country answer, the
// age gate's need, the daily allowance of on-demand adverts and the segmentation parameters.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "framework/YBuildConfig.h"
#include "framework/YData.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "platform/host/Trace.h"
#include "platform/net/AnswerQueue.h"
#include "progress/AgeGateAnswer.h"
#include "progress/EventLogger.h"
#include "progress/GeoLocation.h"
#include "progress/MainPreferences.h"
#include "progress/ServerParameters.h"
#include "support/LocalHttpServer.h"
#include "support/SaveDataFixture.h"

using testsupport::nextFrame;
using testsupport::S;

namespace {

// 14 November 2023, 22:13:20 UTC, in milliseconds.
constexpr double kNow = 1.7e12;

// Takes the events that pass through the game's logger, as "NAME k=v ..." lines.
class EventCapture : public EventLogger {
public:
    // The shared logger points here for as long as the object lives. As a fixture member it is
    // registered before SetUp runs and still registered during TearDown; the destructor leaves no
    // logger behind and does not put back an earlier one.
    EventCapture() { EventLogger::setShared(this); }
    ~EventCapture() override { EventLogger::setShared(nullptr); }
    void logEventWithParams(YString* name, YDictionary* params, int mask) override
    {
        // traceLine() starts its text with the six characters "event ", which are cut off here,
        // and it knows nothing of the mask, which is appended. LAUNCH_FIRST_TIME without
        // parameters and with mask 2 becomes "LAUNCH_FIRST_TIME mask=2".
        lines.push_back(EventLogger::traceLine(name, params).substr(6) + " mask=" + std::to_string(mask));
    }
    std::vector<std::string> lines;
};

// Runs the preferences on a clock that stands still until a test moves it, and catches the events
// they log.
class CountersTest : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        // The lambda reads the member at each call, so a test moves the preferences' time just by
        // assigning to now.
        preferences->nowMSec = [this] { return now; };
    }
    void TearDown() override
    {
        // The server parameters are one object shared by the whole process. Without this reset the
        // age gate flags set in one test would decide the next one's answer.
        ServerParameters::current() = ServerParameters();
        SaveDataTest::TearDown();
    }
    // In milliseconds. Each test gets a fixture of its own and so starts at kNow again.
    double now = kNow;
    EventCapture events;
};

TEST_F(CountersTest, TheFirstStartStampsTheInstallAndCountsItsSession)
{
    preferences->startSession();
    // Stops the test here if an event is missing, before the lines are indexed. The order counts:
    // the first launch is logged ahead of the session it belongs to.
    ASSERT_EQ(2u, events.lines.size());
    EXPECT_EQ("LAUNCH_FIRST_TIME mask=2", events.lines[0]);
    // No session has ended before the first: no time away, not the clock's whole count.
    EXPECT_EQ("LAUNCH_SESSION_STARTED push=none time_offline=0 mask=2", events.lines[1]);
    const auto file = stored();
    // The clock's milliseconds are stored as seconds: 1.7e12 / 1000 = 1700000000. The next key
    // holds the same moment as an integer.
    EXPECT_EQ(1700000000.0, file.doubleForKey("PREFS_FIRST_LAUNCH_DATE")) << "saved at once";
    EXPECT_EQ(1700000000, file.integerForKey("PREFS_FIRST_LAUNCH_DATE_EX"));
    std::string text;
    // Only the key's presence is checked, as the value depends on the build.
    EXPECT_TRUE(file.stringForKey("PREFS_LAUNCH_APP_VERSSION", text));
    EXPECT_TRUE(file.stringForKey("CACHED_GEO_LOCATION", text));
    // The country is stored as an empty string. That differs from a missing key, for which
    // stringForKey() would not have returned true.
    EXPECT_EQ("", text);

    // Later starts are no first launch; the time away runs from the last end.
    now += 30000;
    preferences->endSession();
    events.lines.clear();
    // The session lasted 30 s and the player is then away for 60 s. The expected time_offline=60
    // shows that the count runs from the session's end; from its start it would be 90.
    now += 60000;
    preferences->startSession();
    EXPECT_EQ(std::vector<std::string>{"LAUNCH_SESSION_STARTED push=none time_offline=60 mask=2"}, events.lines);
    EXPECT_EQ(0, preferences->getDaysAfterInstall());
    // Days are counted whole, from the install at kNow: one millisecond short of three days still
    // gives 2.
    now = kNow + 3 * 86400000.0 - 1;
    EXPECT_EQ(2, preferences->getDaysAfterInstall());
    now = kNow + 3 * 86400000.0;
    EXPECT_EQ(3, preferences->getDaysAfterInstall());
}

TEST_F(CountersTest, TheGamesStartedInASessionAddUpToTheLimitAtMost)
{
    // One below the limit, so that adding the three games of this session would pass it:
    // 2147483646 + 3 does not fit an int, and the stored total has to stop at 2147483647.
    preferences->setIntForKey(INT_MAX - 1, S("PREFS_TOTAL_GAME_STARTED"), false);
    preferences->startSession();
    // The session's own counter is set directly in place of playing; endSession() is what adds it
    // to the stored total.
    preferences->gamesStarted = 3;
    now += 20000;
    preferences->endSession();
    EXPECT_EQ(INT_MAX, stored().integerForKey("PREFS_TOTAL_GAME_STARTED"));
}

TEST_F(CountersTest, TheTimeInGameAddsTheRunningSessionOncePastTenSeconds)
{
    EXPECT_EQ(0, preferences->getTotalTimeInGame()) << "no session started yet";
    preferences->setDoubleForKey(100, S("PREFS_TOTAL_TIME_IN_GAME"), false);
    preferences->startSession();
    struct Case {
        double runningMs;
        double total;
    };
    // The stored total is 100 s. At 10999 ms the session still adds nothing, while at 11000 ms all
    // of its 11 s are added, not just the part beyond ten, which gives 111.
    for (const Case& c : {Case{5000, 100}, Case{10999, 100}, Case{11000, 111}}) {
        now = kNow + c.runningMs;
        EXPECT_EQ(c.total, preferences->getTotalTimeInGame()) << c.runningMs;
    }
}

TEST_F(CountersTest, TheCountryIsTwoUpperCaseLettersOrNothing)
{
    struct Case {
        const char* answer;
        bool ok;
        const char* stored;
    };
    // "U1" has the right length but holds a digit. The last case is a single accented letter that
    // takes two bytes in UTF-8, so a check of the length alone would let it through. The second
    // "us" is a good body from a failed request and must not be used.
    const Case cases[] = {{"us", true, "US"}, {"De", true, "DE"}, {"U1", true, ""}, {"USA", true, ""},
                          {"us", false, ""}, {"", true, ""},    {"\xc3\xa9", true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // A value that no case expects: if an answer were ignored, XX would stay and the
        // comparison would fail.
        preferences->setStringForKey(S("XX"), S("CACHED_GEO_LOCATION"), false);
        const std::string bytes = c.answer;
        GeoLocation::acceptAnswer(YData::dataWithBytes(bytes.data(), static_cast<int>(bytes.size())), c.ok);
        EXPECT_EQ(c.stored, preferences->getStringForKey(S("CACHED_GEO_LOCATION"))->asUtf8());
    }
    GeoLocation::acceptAnswer(nullptr, true);
    EXPECT_EQ("", preferences->getStringForKey(S("CACHED_GEO_LOCATION"))->asUtf8());
}

TEST_F(CountersTest, EachSessionStartLooksTheCountryUpOnTheBannerServer)
{
    testsupport::LocalHttpServer server;
    const char* saved = YBuildConfig::BANNER_SERVER;
    const std::string base = server.url("");
    // BANNER_SERVER is a bare pointer into base's buffer, so base must stay alive and unchanged
    // for as long as lookups use it.
    YBuildConfig::BANNER_SERVER = base.c_str();
    struct Case {
        int status;
        const char* body;
        const char* stored;
    };
    // A failed lookup empties the country: the age gate then goes by the device's region.
    const Case cases[] = {{200, "de", "DE"}, {500, "FR", ""}, {404, "", ""}, {200, "USA", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        testsupport::LocalHttpServer::Reply reply;
        reply.status = c.status;
        reply.body = c.body;
        server.on(GeoLocation::kPath, reply);
        preferences->setStringForKey(S("XX"), S("CACHED_GEO_LOCATION"), false);
        // With a launch date present this is no first start. A first start leaves an empty country
        // in the save data, as the first test shows, and that would wipe out the XX checked below.
        preferences->setDoubleForKey(1, S("PREFS_FIRST_LAUNCH_DATE"), false);
        preferences->startSession();
        EXPECT_EQ("XX", preferences->getStringForKey(S("CACHED_GEO_LOCATION"))->asUtf8()) << "answered inside the call";
        // The answer is handed over at the next frame. The check before this line still sees XX,
        // the one after it sees the result.
        nextFrame();
        EXPECT_EQ(c.stored, preferences->getStringForKey(S("CACHED_GEO_LOCATION"))->asUtf8());
    }
    const auto got = server.requests();
    // Four session starts made four requests, so a failed answer is not asked for again within its
    // session.
    ASSERT_EQ(4u, got.size());
    EXPECT_EQ("GET", got[0].method);
    EXPECT_EQ("/feeder/geo", got[0].target) << "nothing of the player goes with the lookup";

    // No banner server: nothing is asked and the stored country stays.
    YBuildConfig::BANNER_SERVER = "";
    preferences->setStringForKey(S("NL"), S("CACHED_GEO_LOCATION"), false);
    preferences->startSession();
    nextFrame();
    EXPECT_EQ("NL", preferences->getStringForKey(S("CACHED_GEO_LOCATION"))->asUtf8());
    // Still the four from above: the start without a server sent nothing.
    EXPECT_EQ(4u, server.requests().size());
    YBuildConfig::BANNER_SERVER = saved;
}

TEST_F(CountersTest, TheFeedsExplicitParameterDecidesTheAgeGateBeforeTheCountry)
{
    preferences->setStringForKey(S("US"), S("CACHED_GEO_LOCATION"), false);
    EXPECT_TRUE(preferences->shouldShowCoppa()) << "a player in the US";
    // The explicit flag makes the value of hideCoppaPopup count at all; with it set, true hides
    // the gate even for the US.
    ServerParameters::current().hideCoppaPopupIsExplicit = true;
    ServerParameters::current().hideCoppaPopup = true;
    EXPECT_FALSE(preferences->shouldShowCoppa());
    EXPECT_TRUE(stored().boolForKey("PREFS_COPPA_SHOWED")) << "marked and saved";

    // The call above stored the mark that the gate was shown. It is cleared so that the next
    // answer comes from the feed's parameter and not from that mark.
    preferences->setBooleanForKey(false, S("PREFS_COPPA_SHOWED"), false);
    preferences->setStringForKey(S("FR"), S("CACHED_GEO_LOCATION"), false);
    // The explicit flag is still set, so false now demands the gate, in France as well.
    ServerParameters::current().hideCoppaPopup = false;
    EXPECT_TRUE(preferences->shouldShowCoppa()) << "due whatever the country";
}

TEST_F(CountersTest, ThreeOnDemandAdvertsADayAndANewDayStartsAgain)
{
    for (int shown = 0; shown < 3; shown++) {
        EXPECT_TRUE(preferences->adOnDemandLeft()) << shown;
        preferences->alterAdOnDemandAmount(1);
    }
    EXPECT_FALSE(preferences->adOnDemandLeft()) << "the fourth of the day";
    // A fourth advert is not counted: the stored amount stays at 3.
    preferences->alterAdOnDemandAmount(1);
    EXPECT_EQ(3, preferences->getIntForKey(S("PREFS_AD_ON_DEMAND_SHOWN_AMOUNT")));
    // Exactly one day later. The amount is read after adOnDemandLeft(), the call that notices the
    // new day and starts the count at 0 again.
    now += 86400000.0;
    EXPECT_TRUE(preferences->adOnDemandLeft());
    EXPECT_EQ(0, preferences->getIntForKey(S("PREFS_AD_ON_DEMAND_SHOWN_AMOUNT")));
}

TEST_F(CountersTest, CountersFlagsAndTheSegmentationText)
{
    preferences->incrementSPUsedCount();
    preferences->incrementSPUsedCount();
    preferences->incrementBannersSeenCount();
    preferences->setIntForKey(2147483647, S("PREFS_BANNERS_CLICKED_COUNT"), false);
    preferences->incrementBannersClickedCount();
    EXPECT_EQ(2147483647, preferences->getBannersClickedCount()) << "a counter at the limit stays there";
    preferences->alterSPCount(3);
    preferences->setUserAge(12);
    preferences->setStringForKey(S("de"), PREFS_LOCALE, false);

    EXPECT_EQ(nullptr, preferences->getApplicationSystemParameter(1));
    // The parameter comes back as a general object. The cast gives null for any other type, and
    // the assertion below stops the test before text is used.
    YString* text = dynamic_cast<YString*>(preferences->getApplicationSystemParameter(0));
    ASSERT_NE(nullptr, text);
    // Each parameter is name:value:type, joined by commas in a fixed order. The counts set above
    // differ from each other where possible, so that swapped fields would show.
    const std::string expected = "language:de:string,age:12:double,boxes_unlocked:1:double,levels_won:0:double,"
                                 "banners_shown:1:double,banners_clicked:2147483647:double,sp_used:2:double,"
                                 "sp_left:3:double";
    // Only the beginning is compared; parameters that follow sp_left do not matter here.
    EXPECT_EQ(expected, text->asUtf8().substr(0, expected.size()));

    // With false the call only asks and leaves the state alone; with true it also uses the first
    // run up, so the third call gets false.
    EXPECT_TRUE(preferences->checkForFirstRun(false));
    EXPECT_TRUE(preferences->checkForFirstRun(true));
    EXPECT_FALSE(preferences->checkForFirstRun(true));
    preferences->setCohort(46);
    EXPECT_EQ(1, stored().integerForKey("PREFS_COHORT_ID_VALID")) << "saved at once";
    EXPECT_EQ(46, stored().integerForKey("PREFS_COHORT_ID"));
}

TEST(EventTrace, AnEventIsOneLineWithSortedKeysAndNothingThatSplitsIt)
{
    YDictionary* params = YDictionary::dictionary();
    // The value holds the characters that have a meaning in a line: the space between pairs, the
    // equals sign within a pair, the line break and the percent sign of the escapes themselves.
    // The value comes before the key in the call, and zeta is added first to show that the keys
    // are sorted.
    params->setObjectforKey(S("a b%c=d\ne"), S("zeta"));
    params->setObjectforKey(S("plain"), S("alpha"));
    EXPECT_EQ("event GAME_LEVEL_COMPLETED alpha=plain zeta=a%20b%25c%3Dd%0Ae",
              EventLogger::traceLine(S("GAME_LEVEL_COMPLETED"), params));
    EXPECT_EQ("event EMPTY", EventLogger::traceLine(S("EMPTY"), nullptr));

    // Traced once whatever the channels, and whoever takes the event after.
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it has to be taken out again before the test
    // returns.
    platform::trace::setSink([&lines](const std::string& line) { lines.push_back(line); });
    platform::trace::setEnabled(true);
    // The capture itself writes nothing to the sink. The two traced lines therefore come from the
    // way to the registered logger, with mask 7 as with mask 0.
    EventCapture capture;
    EventLogger::shared()->logEventWithParams(S("BOTH"), nullptr, 7);
    EventLogger::shared()->logEventWithParams(S("NONE"), nullptr, 0);
    platform::trace::setEnabled(false);
    platform::trace::setSink(nullptr);
    EXPECT_EQ((std::vector<std::string>{"event BOTH", "event NONE"}), lines);
    EXPECT_EQ(2u, capture.lines.size());
}

} // namespace

namespace {

// The gate's answer reaches the disk whole: what a kill right after leaves is what the next start
// reads.
TEST_F(CountersTest, TheAgeGatesAnswerIsStoredInOneSave)
{
    struct Case {
        int age;
        bool restricted;
    };
    // 12 and 13 lie on either side of the limit. The cases share one save, so the restriction has
    // to be lifted and set again by later answers.
    const Case cases[] = {{12, true}, {13, false}, {1, true}, {99, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        storeAgeAnswer(preferences, c.age);
        relaunch(); // no save of its own on the way
        EXPECT_TRUE(preferences->getCoppaShowed());
        EXPECT_EQ(c.restricted, preferences->isCoppaRestricted());
        EXPECT_EQ(c.age, preferences->getUserAge());
    }
}

} // namespace
