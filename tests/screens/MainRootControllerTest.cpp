/*
 * Drives the root controller one tick at a time and checks the order of work within a tick and
 * what a launch stores. The first two tests queue a deactivation request on the root's delayed
 * dispatcher and read its effect from performTick's result or from pendingDeactivation. The last
 * one runs two launches over the same saved data, with a clock the test moves by hand. The
 * scheduler is shared beyond a single test, so the test that hooks into it also unhooks itself.
 */
#include <gtest/gtest.h>

#include "framework/native/DateTime.h"
#include "game/DelayedDispatcher.h"
#include "play/Scheduler.h"
#include "screens/MainRootController.h"
#include "support/SaveDataFixture.h"

namespace {

// Has the shape the dispatcher calls back with. The cast is right only for a MainRootController
// target, which is what both queued calls pass.
void requestDeactivation(void* target, YObject*)
{
    static_cast<MainRootController*>(target)->onControllerDeactivationRequest(nullptr);
}

TEST(MainRootController, DelayedCallsFireBeforeTheRestOfTheTick)
{
    MainRootController* root = MainRootController::alloc();
    root->initWithParent(nullptr);
    ASSERT_NE(nullptr, root->delayedDispatcher);
    // A call that asks for a deactivation: the tick it fires in carries it out and skips the draw.
    root->delayedDispatcher->callObjectSelectorParamafterDelay(root, requestDeactivation, nullptr, 0.02f);
    // The delay of 0.02 s is longer than one tick (0.0167 s) and shorter than two (0.0333 s). So
    // the first tick returns false, the second fires the call and returns true, and the third is
    // ordinary again.
    EXPECT_FALSE(root->performTick(1.0f / 60));
    EXPECT_TRUE(root->performTick(1.0f / 60));
    EXPECT_FALSE(root->performTick(1.0f / 60));
    root->release();
}

class MainRootLaunch : public testsupport::SaveDataTest {};

TEST_F(MainRootLaunch, TheWallClockSchedulerRunsInTheTickBeforeTheControllers)
{
    Scheduler& scheduler = Scheduler::instance();
    double now = 1.7e9;
    // Reads the local by reference, so adding to now moves the scheduler's time without waiting.
    scheduler.clock = [&now] { return now; };
    MainRootController* root = MainRootController::alloc();
    root->initWithParent(nullptr);
    int fired = 0;
    bool dispatcherAfter = false;
    scheduler.setTimeout(77, 10);
    scheduler.handlers[77] = [&](int32_t) {
        ++fired;
        // The dispatcher's call of this tick has not run yet.
        dispatcherAfter = !root->pendingDeactivation;
    };
    // With no delay this call falls due in the same tick as the timeout, so the flag read in the
    // handler tells which of the two ran first.
    root->delayedDispatcher->callObjectSelectorParamafterDelay(root, requestDeactivation, nullptr, 0.0f);
    // 11 s pass the timeout's 10 s in one step.
    now += 11;
    root->performTick(1.0f);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(dispatcherAfter);
    root->performTick(1.0f);
    EXPECT_EQ(fired, 1) << "once, then forgotten";
    // Handler and clock capture locals of this test by reference, and the scheduler outlives them.
    scheduler.handlers.clear();
    scheduler.clock = nullptr;
    root->release();
}

TEST_F(MainRootLaunch, TheFirstLaunchSetsTheCohortWeekAndEveryLaunchCountsASession)
{
    // 14 November 2023 in milliseconds; the second launch a fortnight later.
    double nowMs = 1.7e12;
    // The clock is installed inside the lambda, so the launch after restart() sets it again on the
    // preferences then in use.
    auto launch = [&] {
        preferences->nowMSec = [&nowMs] { return nowMs; };
        MainRootController* root = MainRootController::alloc();
        root->initWithParent(nullptr);
        root->activate();
        root->release();
    };
    launch();
    // Takes seconds while the preferences' clock gives milliseconds: 1.7e12 ms is 1.7e9 s.
    const int week = YNative::DateTime::numberOfWeekAt(1.7e9);
    EXPECT_GT(week, 500) << "weeks since the end of 2012";
    EXPECT_EQ(preferences->getIntForKey(testsupport::S("PREFS_COHORT_ID")), week);
    EXPECT_EQ(preferences->getIntForKey(testsupport::S("PREFS_SESSION_COUNT")), 1);

    restart();
    // Two weeks on, a cohort worked out afresh would come out as week + 2 and fail the check
    // below.
    nowMs += 14 * 86400e3;
    launch();
    EXPECT_EQ(preferences->getIntForKey(testsupport::S("PREFS_COHORT_ID")), week) << "set once, at the first launch";
    EXPECT_EQ(preferences->getIntForKey(testsupport::S("PREFS_SESSION_COUNT")), 2);
}

} // namespace
