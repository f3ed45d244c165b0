// What the level asks of the save data about superpowers and results: the stock and when it
// reaches storage, the one-time grants, the tip shown once, a level's best stars; and where the
// game's events go until the root controller takes them.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "framework/YBuildConfig.h"
#include "framework/YString.h"
#include "platform/storage/UserDefaults.h"
#include "progress/AnalyticsEvents.h"
#include "progress/EventLogger.h"
#include "progress/MainPreferences.h"
#include "support/SaveDataFixture.h"

using platform::storage::UserDefaults;
using testsupport::S;

namespace {

// The stored helpers read what has been saved, while stock() reads the running game's raw count
// without the digest check that getSPCount() makes.
class SuperpowerStock : public testsupport::SaveDataTest {
protected:
    int storedInt(const char* key) { return stored().integerForKey(key); }
    bool storedBool(const char* key) { return stored().boolForKey(key); }
    int stock() { return preferences->getIntForKey(S("PREFS_SUPERPOWERS_COUNT")); }
};

// The result is held between 0 and INT_MAX: 1 - 3 gives 0, and INT_MAX - 1 + 5 stays at INT_MAX
// instead of overflowing. A negative change sets the used mark even at 0; a change of 0 does not.
TEST_F(SuperpowerStock, TheStockChangesAndIsSavedAtOnceButNeverGoesBelowZero)
{
    struct Case {
        int before;
        int delta;
        int after;
        bool spent; // marked as spent on this install
    };
    const Case cases[] = {
        {0, 3, 3, false}, {2, -1, 1, true}, {2, 0, 2, false}, {0, -1, 0, true},
        {1, -3, 0, true}, {INT_MAX - 1, 5, INT_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " " + std::to_string(c.delta));
        preferences->setIntForKey(c.before, S("PREFS_SUPERPOWERS_COUNT"), false);
        // Without a fresh digest alterSPCount() would take the count for an edited one and end at
        // 0.
        preferences->setSPHash();
        preferences->setBooleanForKey(false, S("PREFS_SUPERPOWERS_USED"), false);
        preferences->alterSPCount(c.delta);
        EXPECT_EQ(c.after, stock());
        EXPECT_EQ(c.after, storedInt("PREFS_SUPERPOWERS_COUNT")) << "saved at once";
        EXPECT_EQ(c.spent, preferences->getBooleanForKey(S("PREFS_SUPERPOWERS_USED")));
    }
}

// A grant is added to those already there: 1 and then 2 leave 3 in storage, not 2.
TEST_F(SuperpowerStock, GrantsAreBitsThatOnlyAccumulate)
{
    EXPECT_FALSE(preferences->getStuckSP(2));
    preferences->setStuckSP(1);
    EXPECT_FALSE(preferences->getStuckSP(2));
    preferences->setStuckSP(2);
    EXPECT_TRUE(preferences->getStuckSP(2));
    EXPECT_TRUE(preferences->getStuckSP(1));
    EXPECT_TRUE(preferences->getStuckSP(3));
    EXPECT_EQ(3, storedInt("PREFS_STUCK_SUPERPOWER")) << "saved at once";
}

// The call returns the flag as it was and then sets it, so false means the tip is still to be
// shown. Spending a superpower sets the same flag, which is why no tip follows it.
TEST_F(SuperpowerStock, TheTipIsShownOnceAndNotAfterASuperpowerWasSpent)
{
    EXPECT_FALSE(preferences->setTipShownFlagForPower());
    EXPECT_TRUE(storedBool("PREFS_SUPERPOWERS_USED"));
    EXPECT_TRUE(preferences->setTipShownFlagForPower());

    preferences->setBooleanForKey(false, S("PREFS_SUPERPOWERS_USED"), false);
    preferences->setIntForKey(1, S("PREFS_SUPERPOWERS_COUNT"), false);
    preferences->setSPHash();
    preferences->alterSPCount(-1);
    EXPECT_TRUE(preferences->setTipShownFlagForPower());
}

// Bit n stands for a result of n stars, from 1 to 3; bits 0 and 4 do not count as stars. For
// example 2 + 8 + 16 has bits 1, 3 and 4 set and gives 3.
TEST_F(SuperpowerStock, ALevelsBestStarsAreItsHighestStarBit)
{
    struct Case {
        int bits;
        int best;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{16, 0}, Case{1 << 2, 2}, Case{(1 << 1) | (1 << 3) | 16, 3},
                          Case{(1 << 1) | 16, 1}}) {
        preferences->setLevelStarsEncoded(4, 9, c.bits);
        EXPECT_EQ(c.best, preferences->getLevelBestStars(4, 9)) << c.bits;
    }
    EXPECT_EQ(0, preferences->getLevelBestStars(0, 15)) << "pack 0 has 15 levels";
    EXPECT_EQ(0, preferences->getLevelBestStars(12, 0));
    EXPECT_EQ(0, preferences->getLevelBestStars(-1, 0));

    // The mirror is read from the save at start.
    preferences->setIntForKey(1 << 2, S("PREFS_STARS__11_19"), true);
    // The value was written under its key only, past the mirror, so a new start is needed to load
    // it: bit 2 gives 2 stars.
    preferences->release();
    UserDefaults::resetStandard();
    preferences = MainPreferences::alloc()->init();
    EXPECT_EQ(2, preferences->getLevelBestStars(11, 19));
}

// Keeps names only. The unnamed namespace lets this class share its name with one in another test
// file.
class RecordingClient : public AnalyticsClient {
public:
    void start(const std::string&) override {}
    void logEvent(YString* name, YDictionary*) override { events.push_back(name->asUtf8()); }
    std::vector<std::string> events;
};

// In a profile of its own: the events are recorded in its cache folder.
using EventLogging = SuperpowerStock;

// By default the shared logger passes events to the analytics clients by mask: 1 is the first, 2
// the second, and 7 reaches both, once each.
TEST_F(EventLogging, UntilTheRootControllerComesEventsGoToEachChannelOfTheMaskOnce)
{
    const char* key = YBuildConfig::ANALYTICS_KEY;
    const char* token = YBuildConfig::ANALYTICS_TOKEN;
    // Both are locals known to a global dispatcher, so they must be detached before the test
    // returns. The checks are EXPECTs, which let the clean-up at the end run even after a failure.
    RecordingClient first, second;
    AnalyticsEvents::reset();
    AnalyticsEvents::setClients(&first, &second);
    YBuildConfig::ANALYTICS_KEY = "KEY";
    YBuildConfig::ANALYTICS_TOKEN = "TOKEN";
    AnalyticsEvents::setup();

    EventLogger::shared()->logEventWithParams(S("ONE"), nullptr, 1);
    EventLogger::shared()->logEventWithParams(S("TWO"), nullptr, 2);
    EventLogger::shared()->logEventWithParams(S("BOTH"), nullptr, 7);
    EXPECT_EQ((std::vector<std::string>{"ONE", "BOTH"}), first.events);
    EXPECT_EQ((std::vector<std::string>{"TWO", "BOTH"}), second.events);

    struct Root : EventLogger {
        void logEventWithParams(YString* name, YDictionary*, int mask) override
        {
            seen.push_back(name->asUtf8() + " " + std::to_string(mask));
        }
        std::vector<std::string> seen;
    } root;
    // From here the root object receives the events in place of the default logger. It is a local
    // too, and is taken out again right after use.
    EventLogger::setShared(&root);
    EventLogger::shared()->logEventWithParams(S("THREE"), nullptr, 3);
    EventLogger::setShared(nullptr);
    EXPECT_EQ(std::vector<std::string>{"THREE 3"}, root.seen);
    // Mask 3 names both channels, yet neither count grew: the override alone decides whether an
    // event goes further.
    EXPECT_EQ(2u, first.events.size()) << "the root controller passes events on itself";

    AnalyticsEvents::setClients(nullptr, nullptr);
    AnalyticsEvents::reset();
    YBuildConfig::ANALYTICS_KEY = key;
    YBuildConfig::ANALYTICS_TOKEN = token;
}

} // namespace
