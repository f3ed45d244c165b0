// The wall-clock timers: when they count as run out, how seldom the tick looks at them, what the
// save keeps of them, and damaged or odd keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "framework/YString.h"
#include "play/Scheduler.h"
#include "support/SaveDataFixture.h"

using testsupport::S;

namespace {

// Tests timers that are kept as a start and a duration in the preferences and measured against a
// clock the test sets through t. update gathers frame time, and once a second has built up it
// calls the handlers of the timers that have run out and then removes timer and handler. A timer
// therefore needs both: t moved past its end, and enough frame time given to update. watch
// installs a handler that records its id in calls. The tests also cover handlers that change
// timers themselves, and keys that are missing, of the wrong type or at the limits of their range.
class SchedulerTest : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        scheduler.clock = [this] { return t; };
    }
    // Attaches a handler that writes down the ids it was called with.
    void watch(int32_t id)
    {
        scheduler.handlers[id] = [this](int32_t fired) { calls.push_back(fired); };
    }

    Scheduler scheduler;
    double t = 1000000.0;
    std::vector<int32_t> calls;
};

TEST_F(SchedulerTest, AZeroSecondTimerRunsOutOnlyAtTheNextWholeSecond)
{
    t = 5000.2; // rounds to 5000
    scheduler.setTimeout(7, 0);
    EXPECT_TRUE(scheduler.exists(7));
    struct Case {
        double clock;
        bool expired;
        int64_t remaining;
    };
    // The clock is rounded to whole seconds, and a timer is out only when less than 0 remains. At
    // 5000.49 it still reads 5000 and 0 remains; at 5000.5 it reads 5001, which leaves -1.
    const Case cases[] = {{5000.0, false, 0}, {5000.49, false, 0}, {5000.5, true, -1}, {5001.0, true, -1}, {5003.0, true, -3}};
    for (const Case& c : cases) {
        t = c.clock;
        EXPECT_EQ(scheduler.expired(7), c.expired) << c.clock;
        EXPECT_EQ(scheduler.remaining(7), c.remaining) << c.clock;
    }
}

TEST_F(SchedulerTest, TheTickLooksOncePerAccumulatedSecondAndDropsTheRemainder)
{
    scheduler.setTimeout(1, 0);
    watch(1);
    // The timer is long overdue from here on, so only the gathered frame time holds the call back.
    t += 100;
    for (int i = 0; i < 99; ++i)
        scheduler.update(0.01f); // 0.99 s in all
    EXPECT_TRUE(calls.empty());
    scheduler.update(0.02f);
    EXPECT_EQ(calls, std::vector<int32_t>{1});
    // 0.99 + 0.02 is about 1.01, and the surplus 0.01 is thrown away instead of carried into the
    // next second.
    EXPECT_EQ(scheduler.accumulator, 0.0f);
    EXPECT_FALSE(scheduler.exists(1));
    EXPECT_FALSE(scheduler.hasHandler(1));

    // Called once only, even when the clock goes back and forth afterwards.
    scheduler.setTimeout(1, 5);
    watch(1);
    // An hour back leaves the 5 s timer with 3605 s to go, so the long update calls nothing. The
    // 7200 s added later put the clock an hour past the start: the next update fires and the one
    // after finds nothing.
    t -= 3600;
    scheduler.update(10.0f);
    EXPECT_EQ(calls.size(), 1u);
    t += 7200;
    scheduler.update(1.0f);
    scheduler.update(1.0f);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SchedulerTest, ARunOutTimerWithoutAHandlerStaysUntilCancelledAndThenStartsAfresh)
{
    // No handler is attached, so the update has nothing to call and leaves the timer in place.
    scheduler.setTimeout(3, 10);
    t += 60;
    scheduler.update(5.0f);
    EXPECT_TRUE(scheduler.exists(3));
    EXPECT_TRUE(scheduler.expired(3));

    scheduler.cancel(3);
    EXPECT_FALSE(scheduler.exists(3));
    EXPECT_FALSE(scheduler.expired(3));
    // The duration key stays; only the start key says whether a timer runs.
    EXPECT_EQ(stored().integerForKey("Scheduler_3_duration"), 10);

    scheduler.setTimeout(3, 20);
    EXPECT_TRUE(scheduler.exists(3));
    EXPECT_FALSE(scheduler.expired(3));
    EXPECT_EQ(scheduler.remaining(3), 20);
}

TEST_F(SchedulerTest, TimersReachStorageAtOnceUnderTheirIdWithItsSign)
{
    t = 1700000000.0;
    scheduler.setTimeout(-5, 30);
    // Nothing asks for a save between setTimeout and this read, so setTimeout itself has to write
    // through to storage.
    EXPECT_EQ(stored().integerForKey("Scheduler_-5_started_at"), 1700000000);
    EXPECT_EQ(stored().integerForKey("Scheduler_-5_duration"), 30);
    restart();
    EXPECT_TRUE(scheduler.exists(-5));
    t += 31;
    EXPECT_TRUE(scheduler.expired(-5));
}

TEST_F(SchedulerTest, AHandlerThatRestartsItsOwnTimerLosesItToTheCancelAfterIt)
{
    scheduler.setTimeout(9, 0);
    scheduler.handlers[9] = [this](int32_t id) {
        calls.push_back(id);
        // The new 60 s timer has the same id, and update cancels that id after the handler
        // returns, so it is lost together with the handler.
        scheduler.setTimeout(id, 60);
    };
    t += 2;
    scheduler.update(1.0f);
    EXPECT_EQ(calls, std::vector<int32_t>{9});
    EXPECT_FALSE(scheduler.exists(9));
    EXPECT_FALSE(scheduler.hasHandler(9));
}

TEST_F(SchedulerTest, AHandlerThatCancelsAnotherDueTimerKeepsThatOneFromBeingCalled)
{
    scheduler.setTimeout(1, 0);
    scheduler.setTimeout(2, 0);
    // Each cancels the other: whichever comes first, the second is skipped.
    auto cancelOther = [this](int32_t id) {
        calls.push_back(id);
        // 3 - id turns 1 into 2 and 2 into 1. update has to look again whether a timer still
        // exists just before calling its handler; a list of due timers made beforehand would call
        // both.
        scheduler.cancel(3 - id);
    };
    scheduler.handlers[1] = cancelOther;
    scheduler.handlers[2] = cancelOther;
    t += 2;
    scheduler.update(1.0f);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(scheduler.exists(1));
    EXPECT_FALSE(scheduler.exists(2));
}

TEST_F(SchedulerTest, MissingOrTextKeysAndHugeDurationsNeitherCrashNorFire)
{
    EXPECT_FALSE(scheduler.exists(40));
    EXPECT_FALSE(scheduler.expired(40));
    preferences->setStringForKey(S("soon"), S("Scheduler_41_started_at"), false);
    preferences->setStringForKey(S("later"), S("Scheduler_41_duration"), false);
    watch(40);
    watch(41);
    scheduler.update(1.0f);
    EXPECT_TRUE(calls.empty());

    // Durations are held to the 32-bit range when stored: the largest becomes 2147483647 and the
    // smallest -2147483648. The negative one ends before it starts, so timer 43 is out at once,
    // while 42 has some 68 years to go.
    scheduler.setTimeout(42, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(preferences->getIntForKey(S("Scheduler_42_duration")), std::numeric_limits<int32_t>::max());
    scheduler.setTimeout(43, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(preferences->getIntForKey(S("Scheduler_43_duration")), std::numeric_limits<int32_t>::min());
    EXPECT_TRUE(scheduler.expired(43));
    EXPECT_FALSE(scheduler.expired(42));
    // Start plus duration would overflow 64 bits here. The remaining time must still come out
    // positive and not wrap round to a timer that is long over.
    preferences->setInt64ForKey(std::numeric_limits<int64_t>::max(), S("Scheduler_44_started_at"), false);
    preferences->setIntForKey(std::numeric_limits<int32_t>::max(), S("Scheduler_44_duration"), false);
    EXPECT_GT(scheduler.remaining(44), 0);
}

} // namespace
