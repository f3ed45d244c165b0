/*
 * Drives the preferences object, the analytics dispatcher and the push registration through their
 * public calls, with storage in a temporary profile and outgoing traffic caught by recording
 * clients or a local HTTP server. The fixture points storage at that profile before it creates the
 * preferences, since their init already counts a launch. Session tests replace the clock, place
 * the start and end stamps by hand and read the outcome both from the preferences and from the
 * event lines the clients recorded. Configuration strings and analytics clients are global state,
 * so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "framework/YBuildConfig.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TestHttpServer.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "platform/system/ScopedEnv.h"
#include "progress/AnalyticsEvents.h"
#include "progress/MainPreferences.h"
#include "progress/PushHandler.h"
#include "support/TempDir.h"
#include "support/YStrings.h"

using platform::storage::UserDefaults;

namespace {

using testsupport::S;

using Events = std::vector<std::string>;

// 14 November 2023, 22:13:20 UTC, in milliseconds: the sessions' clock in these tests.
constexpr double kNow = 1.7e12;

// Records every event as "name" or "name k=v k=v" (integer values), and its start credential.
class RecordingClient : public AnalyticsClient {
public:
    void start(const std::string& credential) override { credentials.push_back(credential); }
    // Pairs are appended in the order of the dictionary's linked list, so the expected strings in
    // the session tests depend on that order. Null params leave the bare name.
    void logEvent(YString* name, YDictionary* params) override
    {
        std::string line = name->asUtf8();
        for (YDictionary::KeyValuePair* p = params ? params->firstPair() : nullptr; p; p = p->next) {
            // The casts are unchecked: a value has to be a YValuable and a key a YString.
            YValuable* value = static_cast<YValuable*>(p->object);
            line += " " + static_cast<YString*>(p->key)->asUtf8() + "=" + value->YStringValue()->asUtf8();
        }
        events.push_back(line);
    }
    std::vector<std::string> credentials;
    std::vector<std::string> events;
};

class ShellServices : public ::testing::Test {
protected:
    // The profile directory comes first, then the reset of the standard store, then init;
    // otherwise the launch count and defaults would land in another profile.
    void SetUp() override
    {
        platform::storage::setProfileDir(dir.path());
        UserDefaults::resetStandard();
        savedKey = YBuildConfig::ANALYTICS_KEY;
        savedToken = YBuildConfig::ANALYTICS_TOKEN;
        savedServer = YBuildConfig::PUSH_SERVER;
        AnalyticsEvents::reset();
        AnalyticsEvents::setClients(&first, &second);
        preferences = MainPreferences::alloc()->init();
    }
    // The recording clients are members of this fixture, so they are detached here before their
    // destruction; the global dispatcher would otherwise keep dangling pointers.
    void TearDown() override
    {
        preferences->release();
        AnalyticsEvents::setClients(nullptr, nullptr);
        AnalyticsEvents::reset();
        YBuildConfig::ANALYTICS_KEY = savedKey;
        YBuildConfig::ANALYTICS_TOKEN = savedToken;
        YBuildConfig::PUSH_SERVER = savedServer;
        UserDefaults::resetStandard();
        platform::storage::setProfileDir("");
    }

    // Both credentials have to be in place before setup() runs. The configuration keeps bare
    // pointers, so the strings passed in must outlive their use; literals do.
    void setUpAnalytics(const char* key, const char* token)
    {
        YBuildConfig::ANALYTICS_KEY = key;
        YBuildConfig::ANALYTICS_TOKEN = token;
        AnalyticsEvents::setup();
    }

    testsupport::TempDir dir;
    RecordingClient first;
    RecordingClient second;
    // Owned by the fixture and released in TearDown. A test that simulates a restart releases the
    // old object and stores the new one here.
    MainPreferences* preferences;
    const char* savedKey;
    const char* savedToken;
    const char* savedServer;
};

// Bit 1 of the mask selects the first client and bit 2 the second, so 7 reaches both if both were
// started. The key goes to the first client, the token to the second.
TEST_F(ShellServices, AnalyticsMaskPicksTheClientsAndAnEmptyCredentialSwitchesOneOff)
{
    // Logged before setup, this event is missing from the lists below: it is dropped, not held
    // back for later.
    AnalyticsEvents::logEventWithParams(S("EARLY"), nullptr, 7);
    EXPECT_FALSE(AnalyticsEvents::isSetUp());
    setUpAnalytics("KEY0123456789ABCDEFG", "");
    EXPECT_TRUE(AnalyticsEvents::isSetUp());
    EXPECT_EQ(std::vector<std::string>{"KEY0123456789ABCDEFG"}, first.credentials);
    EXPECT_TRUE(second.credentials.empty()) << "a client without a token was started";
    AnalyticsEvents::logEventWithParams(S("ONE"), nullptr, 1);
    AnalyticsEvents::logEventWithParams(S("TWO"), nullptr, 2);
    AnalyticsEvents::logEventWithParams(S("BOTH"), nullptr, 7);
    EXPECT_EQ((std::vector<std::string>{"ONE", "BOTH"}), first.events);
    EXPECT_TRUE(second.events.empty());

    // reset() undoes the setup but leaves the two clients attached, so the next setup can start
    // them without another setClients().
    AnalyticsEvents::reset();
    first.events.clear();
    setUpAnalytics("KEY", "0123456789abcdef0123456789abcdef");
    AnalyticsEvents::logEventWithParams(S("TWO"), nullptr, 2);
    EXPECT_TRUE(first.events.empty());
    EXPECT_EQ(std::vector<std::string>{"TWO"}, second.events);
}

TEST_F(ShellServices, InitCountsTheLaunchAndResetWritesTheAudioDefault)
{
    EXPECT_EQ(1, preferences->getTimesPlayed());
    // After init the global prefs points at the new object.
    EXPECT_EQ(preferences, prefs);
    EXPECT_EQ("none", preferences->pushSource->asUtf8());
    // 7 is also the value of a fresh profile, so the state is moved to 0 first; without that the
    // check below would pass even if the reset wrote nothing.
    preferences->setIntForKey(0, S("AUDIO_STATE"), true);
    preferences->resetToDefaults();
    EXPECT_EQ(7, preferences->getIntForKey(S("AUDIO_STATE")));
    EXPECT_EQ(7, UserDefaults(dir.file("userdefaults.txt")).integerForKey("AUDIO_STATE")) << "a reset saves";
}

TEST_F(ShellServices, AFirstStartGetsTheDefaultsAndALaterStartKeepsTheSavedAudioState)
{
    EXPECT_EQ(7, preferences->getIntForKey(S("AUDIO_STATE"))) << "a new profile starts with sound on";
    preferences->setIntForKey(0, S("AUDIO_STATE"), true);
    preferences->release();

    // Dropping the standard store makes the next init read the file, so the checks below prove
    // what was saved and not what was still in memory.
    UserDefaults::resetStandard();
    preferences = MainPreferences::alloc()->init();
    EXPECT_EQ(2, preferences->getTimesPlayed());
    EXPECT_EQ(0, preferences->getIntForKey(S("AUDIO_STATE"))) << "the player's choice outlives a restart";
}

// The gap since the last start is cut to whole seconds and must exceed 10: 10999 ms gives 10 and
// is silent, 11000 ms gives 11 and is reported. The start stamp moves in both cases.
TEST_F(ShellServices, OnlyAStartMoreThanTenWholeSecondsAfterTheLastOneReportsASession)
{
    setUpAnalytics("", "token");
    double now = kNow;
    // The clock refers to the local variable, so adding to now moves the session time; it is valid
    // only while this test body runs.
    preferences->nowMSec = [&now] { return now; };
    // This date is written in seconds, while the session stamps below are in milliseconds.
    preferences->setDoubleForKey(kNow / 1000, S("PREFS_FIRST_LAUNCH_DATE"), false); // not the first launch
    struct Case {
        double sinceLastStartMs;
        bool reported;
    };
    const Case cases[] = {{5000, false}, {10999, false}, {11000, true}, {12500, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sinceLastStartMs);
        second.events.clear();
        now += 3600000;
        preferences->setDoubleForKey(now - c.sinceLastStartMs, S("PREFS_START_SESSION_TIME"), false);
        // The time offline runs from the end of the last session and is cut too: 100999 ms is
        // reported as 100.
        preferences->setDoubleForKey(now - 100999, S("PREFS_END_SESSION_TIME"), false);
        preferences->startSession();
        EXPECT_EQ(c.reported ? Events{"LAUNCH_SESSION_STARTED push=none time_offline=100"} : Events{}, second.events);
        EXPECT_EQ(now, preferences->getDoubleForKey(S("PREFS_START_SESSION_TIME")));
    }
    // A second start 10.999 s after the first reports nothing.
    second.events.clear();
    // Here the previous stamp was written by startSession() itself, in the last case of the loop,
    // not placed by hand.
    now += 10999;
    preferences->startSession();
    EXPECT_EQ(Events{}, second.events);
    EXPECT_EQ(now, preferences->getDoubleForKey(S("PREFS_START_SESSION_TIME")));
}

// A session's length is cut to whole seconds before it is compared and added: 30500 ms gives 30,
// so the total goes from 100 to 130. The games started move into their own total and the counter
// returns to 0.
TEST_F(ShellServices, ASessionOfMoreThanTenWholeSecondsAddsItsLengthAndEverySessionSavesItsEnd)
{
    setUpAnalytics("", "token");
    double now = kNow;
    preferences->nowMSec = [&now] { return now; };
    preferences->setDoubleForKey(100, S("PREFS_TOTAL_TIME_IN_GAME"), false);
    preferences->setDoubleForKey(now - 30500, S("PREFS_START_SESSION_TIME"), false);
    preferences->gamesStarted = 3;
    preferences->endSession();
    EXPECT_EQ(130, preferences->getDoubleForKey(S("PREFS_TOTAL_TIME_IN_GAME")));
    EXPECT_EQ(3, preferences->getIntForKey(S("PREFS_TOTAL_GAME_STARTED")));
    EXPECT_EQ(0, preferences->gamesStarted);
    EXPECT_EQ(Events{"LAUNCH_SESSION_COMPLETED games_started=3 session_time=30"}, second.events);
    EXPECT_EQ(now, UserDefaults(dir.file("userdefaults.txt")).doubleForKey("PREFS_END_SESSION_TIME")) << "saved at once";

    // 10.999 s changes no totals but still stamps its end; 11 s counts.
    struct Case {
        double lengthMs;
        double total;
        Events events;
    };
    // The total carries over from case to case, so their order matters: the short session leaves
    // 130, and the next makes it 130 + 11 = 141.
    const Case cases[] = {
        {10999, 130, {}},
        {11000, 141, {"LAUNCH_SESSION_COMPLETED games_started=2 session_time=11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lengthMs);
        second.events.clear();
        now += 60000;
        preferences->gamesStarted = 2;
        preferences->setDoubleForKey(now - c.lengthMs, S("PREFS_START_SESSION_TIME"), false);
        preferences->endSession();
        EXPECT_EQ(c.total, preferences->getDoubleForKey(S("PREFS_TOTAL_TIME_IN_GAME")));
        // A session too short to count keeps its two started games in the counter; one that counts
        // hands them over and clears it.
        EXPECT_EQ(c.events.empty() ? 2 : 0, preferences->gamesStarted);
        EXPECT_EQ(c.events, second.events);
        EXPECT_EQ(now, UserDefaults(dir.file("userdefaults.txt")).doubleForKey("PREFS_END_SESSION_TIME"));
    }
}

TEST_F(ShellServices, TheAgeGateIsDueInAmericaUntilAnswered)
{
    testsupport::ScopedEnv env;
    env.set("LC_ALL", "de_DE.UTF-8");
    EXPECT_FALSE(preferences->shouldShowCoppa());
    EXPECT_TRUE(UserDefaults(dir.file("userdefaults.txt")).boolForKey("PREFS_COPPA_SHOWED"))
        << "a gate that is not needed is marked shown and saved";

    // The call above marked the gate as shown, so the flag has to be cleared before the gate can
    // become due again.
    preferences->setBooleanForKey(false, S("PREFS_COPPA_SHOWED"), false);
    // The cached location outweighs the locale, which is still German here.
    preferences->setStringForKey(S("US"), S("CACHED_GEO_LOCATION"), false);
    EXPECT_TRUE(preferences->shouldShowCoppa());
    preferences->setStringForKey(S(""), S("CACHED_GEO_LOCATION"), false);
    // This time the region comes from the locale.
    env.set("LC_ALL", "en_US.UTF-8");
    EXPECT_TRUE(preferences->shouldShowCoppa());
    preferences->setBooleanForKey(true, S("PREFS_COPPA_SHOWED"), false);
    EXPECT_FALSE(preferences->shouldShowCoppa());
    EXPECT_FALSE(preferences->isCoppaRestricted());
}

// A player without the age restriction registers with the full set of pairs; with the restriction
// set, the same call sends only the token and a request to unregister.
TEST_F(ShellServices, PushRegistrationPostsTheTokenAndTheInstallationsPairs)
{
    testsupport::ScopedEnv zone("TZ", "XYZ-3"); // three hours east: "+0300"
    testsupport::TestHttpServer server;
    // PUSH_SERVER keeps a bare pointer into this string, so base must live as long as the server
    // is configured.
    std::string base = server.url("");
    YBuildConfig::PUSH_SERVER = base.c_str();
    preferences->setNotificationsToken(S("0aff"));
    preferences->setStringForKey(S("ru"), PREFS_LOCALE, false);
    preferences->alterSPCount(4);
    preferences->setLevelStatus(0, 0, LEVEL_WON);
    // The 3 stars won here and the 12 still needed put the second pack at 15.
    preferences->setLevelStars(0, 0, 3, false); // 12 stars short of the second pack
    preferences->setGameCompleted(true);
    PushHandler::sendPushRegistrationData();
    preferences->setBooleanForKey(true, S("PREFS_COPPA_RESTRICTED"), false);
    PushHandler::sendPushRegistrationData();
    ASSERT_TRUE(platform::net::waitForDetachedRequests(5000));
    auto got = server.waitForRequests(2, 2000);
    ASSERT_EQ(2u, got.size());
    // The requests run detached and may arrive in either order. The unregister form is the shorter
    // one, so sorting by length puts it first.
    std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.body.size() < b.body.size(); });
    EXPECT_EQ("device_token=0aff&unregister=1", got[0].body);
    EXPECT_TRUE(std::regex_match(got[1].body, std::regex("device_token=0aff&application=vrl_wd_hd&version=[^&]+"
                                                         "&language=ru&timezone=%2B0300&mac=[0-9a-f]{32}"
                                                         "&protocol=2&sp_count=4&last_box=1&perfect=0"
                                                         "&stars_needed=12&completed=1")))
        << got[1].body;
    EXPECT_EQ("/register", got[1].path);
    EXPECT_EQ("application/x-www-form-urlencoded; charset=UTF-8", got[1].headers["content-type"]);

    // The form carries the device's digest and token: never over plain http to another machine.
    testing::internal::CaptureStderr();
    // Even another loopback address counts as a different machine.
    for (const char* remote : {"http://127.0.0.2:9", "http://push.example.org"}) {
        YBuildConfig::PUSH_SERVER = remote;
        PushHandler::sendPushRegistrationData();
        // With a wait of 0 ms this holds only if no request is pending, so none was begun.
        EXPECT_TRUE(platform::net::waitForDetachedRequests(0)) << remote << ": a request was sent";
    }
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("PUSH_SERVER"));

    YBuildConfig::PUSH_SERVER = "";
    PushHandler::sendPushRegistrationData();
    EXPECT_TRUE(platform::net::waitForDetachedRequests(5000));
    // The server counts from its start: the two earlier requests are returned once the short wait
    // for a third runs out.
    EXPECT_EQ(2u, server.waitForRequests(3, 100).size()) << "sent with no push server configured";
}

} // namespace
