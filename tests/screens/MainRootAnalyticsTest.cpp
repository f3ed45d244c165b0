// The root as the game's analytics entry point: what reaches each client, how often, and with which
// common properties, whichever layer sent the event.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/YBuildConfig.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "framework/YValuable.h"
#include "platform/host/Trace.h"
#include "progress/AnalyticsEvents.h"
#include "progress/EventLogger.h"
#include "screens/MainRootController.h"
#include "support/SaveDataFixture.h"

using testsupport::S;

namespace {

using Params = std::map<std::string, std::string>;

// Holds plain string copies, so the checks do not depend on how long the logged objects live.
struct Event {
    std::string name;
    Params params;
};

// Records what reaches one analytics client, in order of arrival.
class RecordingClient : public AnalyticsClient {
public:
    void start(const std::string&) override {}
    void logEvent(YString* name, YDictionary* params) override
    {
        Event event{name->asUtf8(), {}};
        // A null dictionary skips the loop and leaves the event with no params.
        for (YDictionary::KeyValuePair* p = params ? params->firstPair() : nullptr; p; p = p->next) {
            // A value of another type is recorded as "?" rather than dropped, so its key still
            // counts. Keys are cast unchecked and must be YString.
            YValuable* value = dynamic_cast<YValuable*>(p->object);
            event.params[static_cast<YString*>(p->key)->asUtf8()] = value ? value->YStringValue()->asUtf8() : "?";
        }
        events.push_back(event);
    }
    std::vector<Event> events;
};

class MainRootAnalytics : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        savedKey = YBuildConfig::ANALYTICS_KEY;
        savedToken = YBuildConfig::ANALYTICS_TOKEN;
        // Both keys are set before setup runs; the old pointers go back in TearDown because these
        // are globals shared with other tests.
        YBuildConfig::ANALYTICS_KEY = "key";
        YBuildConfig::ANALYTICS_TOKEN = "token";
        AnalyticsEvents::reset();
        AnalyticsEvents::setClients(&first, &second);
        AnalyticsEvents::setup();
        root = MainRootController::alloc();
        root->initWithParent(nullptr);
    }
    void TearDown() override
    {
        // Null when the test has already released the root itself.
        if (root)
            root->release();
        // One test installs a sink that refers to its own local vector, which no longer exists
        // once the test body has returned.
        platform::trace::setSink(nullptr);
        platform::trace::setEnabled(false);
        // The clients are members of this fixture, so the global pointers to them must be cleared
        // before it is destroyed.
        AnalyticsEvents::setClients(nullptr, nullptr);
        AnalyticsEvents::reset();
        YBuildConfig::ANALYTICS_KEY = savedKey;
        YBuildConfig::ANALYTICS_TOKEN = savedToken;
        SaveDataTest::TearDown();
    }

    RecordingClient first;
    RecordingClient second;
    MainRootController* root = nullptr;
    const char* savedKey = nullptr;
    const char* savedToken = nullptr;
};

TEST_F(MainRootAnalytics, EachChannelOfTheMaskGetsTheEventOnce)
{
    struct Case {
        int mask;
        size_t first, second;
    };
    // Bit 1 selects the first client and bit 2 the second. Mask 4 reaches neither, and 7 = 4 + 2 +
    // 1 reaches each of them once, the extra bit changing nothing.
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 0, 1}, Case{3, 1, 1}, Case{4, 0, 0}, Case{7, 1, 1}}) {
        first.events.clear();
        second.events.clear();
        MainRootController::logEvent(S("MMENU_SHOWN"), c.mask);
        EXPECT_EQ(first.events.size(), c.first) << "mask " << c.mask;
        EXPECT_EQ(second.events.size(), c.second) << "mask " << c.mask;
    }
}

TEST_F(MainRootAnalytics, EveryEventCarriesTheCommonPropertiesOverItsOwn)
{
    // 41 here against 999 in the event's own params: the two differ, so the value received tells
    // which one won.
    preferences->setIntForKey(41, S("PREFS_SESSION_COUNT"), false);
    YDictionary* params = YDictionary::dictionary();
    params->setObjectforKey(YNumber::numberWithInt(999), S("session"));
    // The object comes first and the key second, so this stores "x" under "own".
    params->setObjectforKey(S("x"), S("own"));
    MainRootController::logEventWithParams(S("LEVSCR_SHOWN"), params, 1);

    ASSERT_EQ(first.events.size(), 1u);
    const Params& got = first.events[0].params;
    EXPECT_EQ(got.at("session"), "41") << "the common value wins over the event's own";
    EXPECT_EQ(got.at("own"), "x");
    const char* const common[] = {
        "uuid", "gender", "age", "cohort_day", "cohort_day_number", "cohort_year_number", "start_version",
        "push_enabled", "config_number", "facebook_connected", "session", "days_after_install",
        "total_time_played", "levels_completed", "games_played", "stars_collected", "packs_unlocked",
        "packs_completed", "hints_used", "hints_left", "cartoons_seen", "banners_seen", "banners_clicked",
        "last_played_level", "snowflakes", "sp_used", "sp_left"};
    for (const char* name : common)
        EXPECT_EQ(got.count(name), 1u) << "missing common property " << name;
    // The 27 common names plus "own" make 28. The event's "session" shares a key with a common one
    // and adds nothing, and an unlisted property would fail here.
    EXPECT_EQ(got.size(), sizeof common / sizeof *common + 1);
    EXPECT_EQ(got.at("gender"), "undefined");
    EXPECT_EQ(got.at("config_number"), "default");
}

TEST_F(MainRootAnalytics, TheUuidIsTheSameForEveryEventOfARun)
{
    // Mask 3 goes to both clients and mask 1 to the first alone, hence two events there and one in
    // the second.
    MainRootController::logEvent(S("A"), 3);
    MainRootController::logEvent(S("B"), 1);
    ASSERT_EQ(first.events.size(), 2u);
    ASSERT_EQ(second.events.size(), 1u);
    const std::string uuid = first.events[0].params.at("uuid");
    // Without this check, uuids that were all empty would pass as equal.
    EXPECT_FALSE(uuid.empty());
    EXPECT_EQ(first.events[1].params.at("uuid"), uuid);
    EXPECT_EQ(second.events[0].params.at("uuid"), uuid);
}

TEST_F(MainRootAnalytics, TheCohortIsTheDateOfTheFirstLaunch)
{
    // 5 March 2021, 12:00 UTC: the same calendar day in every time zone a test machine uses.
    preferences->setDoubleForKey(1614945600.0, S("PREFS_FIRST_LAUNCH_DATE"), false);
    MainRootController::logEvent(S("A"), 1);
    ASSERT_EQ(first.events.size(), 1u);
    EXPECT_EQ(first.events[0].params.at("cohort_day"), "03/05/2021");
    // Day of the year counted from 1: 31 for January, 28 for February and 5 in March make 64.
    EXPECT_EQ(first.events[0].params.at("cohort_day_number"), "64");
    EXPECT_EQ(first.events[0].params.at("cohort_year_number"), "2021");
}

TEST_F(MainRootAnalytics, EventsFromBelowGetThemWhileTheRootLivesAndAreTracedOnce)
{
    std::vector<std::string> lines;
    platform::trace::setEnabled(true);
    platform::trace::setSink([&lines](const std::string& line) { lines.push_back(line); });
    // Sent through the shared logger and not through the root, yet it must still pick up the
    // root's common properties.
    EventLogger::shared()->logEventWithParams(S("GAME_LEVEL_COMPLETED"), YDictionary::dictionary(), 2);
    MainRootController::logEvent(S("MMENU_SHOWN"), 3);
    // Mask 3 delivers the second event to two clients but traces one line: tracing is per event,
    // not per client.
    EXPECT_EQ(lines, (std::vector<std::string>{"event GAME_LEVEL_COMPLETED", "event MMENU_SHOWN"}));
    ASSERT_EQ(second.events.size(), 2u);
    EXPECT_EQ(second.events[0].params.count("uuid"), 1u) << "a sender below the root gets the common properties";

    root->release();
    // Keeps TearDown from releasing the root a second time.
    root = nullptr;
    second.events.clear();
    EventLogger::shared()->logEventWithParams(S("GAME_LEVEL_COMPLETED"), YDictionary::dictionary(), 2);
    ASSERT_EQ(second.events.size(), 1u);
    EXPECT_EQ(second.events[0].params.count("uuid"), 0u) << "without the root, events go on as they are";
}

} // namespace
