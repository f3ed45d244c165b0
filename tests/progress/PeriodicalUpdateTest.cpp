/*
 * Checks that a dispatcher calls its registered delegate only when more than a minute has passed
 * since the last dispatch, a time it keeps in the preferences. The tests replace the dispatcher's
 * clock with a fake one, set the time through a shared variable, call checkForUpdate and read how
 * often a counting delegate was fired. The fixture releases dispatcher and delegate before the
 * save data underneath is torn down.
 */
#include <gtest/gtest.h>

#include "progress/PeriodicalUpdateDispatcher.h"
#include "support/SaveDataFixture.h"

namespace {

double fakeNow = 0;
double fakeClock()
{
    return fakeNow;
}

class CountingDelegate : public PeriodicalUpdateDispatcherDelegate {
public:
    Y_OBJECT_ALLOC(CountingDelegate)
    void firePeriodicalUpdate() override { ++fired; }
    int fired = 0;
};

class PeriodicalUpdateTest : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        dispatcher = PeriodicalUpdateDispatcher::alloc()->init();
        dispatcher->clock = fakeClock;
        delegate = CountingDelegate::alloc();
    }
    void TearDown() override
    {
        dispatcher->release();
        delegate->release();
        SaveDataTest::TearDown();
    }

    PeriodicalUpdateDispatcher* dispatcher = nullptr;
    CountingDelegate* delegate = nullptr;
};

TEST_F(PeriodicalUpdateTest, DispatchesOnlyWhenMoreThanAMinuteHasPassed)
{
    ASSERT_TRUE(dispatcher->registerForPeriodicalUpdates(delegate));
    // Registering twice is refused, otherwise one dispatch would count double in the steps below.
    EXPECT_FALSE(dispatcher->registerForPeriodicalUpdates(delegate));
    EXPECT_FALSE(dispatcher->registerForPeriodicalUpdates(nullptr));

    struct Step {
        double now;
        int fired; // dispatches so far
    } steps[] = {
        {1'700'000'000, 1}, // nothing stored yet
        {1'700'000'030, 1},
        {1'700'000'060, 1}, // exactly a minute is not more than a minute
        {1'700'000'061, 2},
        {1'700'000'000, 2}, // the clock set back waits for the stored time plus a minute
        {1'700'000'121, 2},
        {1'700'000'122, 3},
    };
    // The steps build on each other: the dispatch at 061 makes 121 exactly a minute later, still
    // too early, and 122 the first time that counts.
    for (const Step& step : steps) {
        fakeNow = step.now;
        dispatcher->checkForUpdate();
        EXPECT_EQ(step.fired, delegate->fired) << "at " << static_cast<long long>(step.now);
    }
    EXPECT_EQ(1'700'000'122.0, preferences->getDoubleForKey(testsupport::S("PREFS_LAST_PERIODICAL_UPDATE")));
}

// The time of the last dispatch survives a restart.
TEST_F(PeriodicalUpdateTest, TheLastDispatchIsKeptAcrossLaunches)
{
    dispatcher->registerForPeriodicalUpdates(delegate);
    fakeNow = 1'800'000'000;
    dispatcher->checkForUpdate();
    restart();
    // Had the stored time been lost, this check would dispatch again and the count would be 2.
    fakeNow += 30;
    dispatcher->checkForUpdate();
    EXPECT_EQ(1, delegate->fired);
}

} // namespace
