#include <gtest/gtest.h>

#include "game/DelayedDispatcher.h"
#include "play/Scheduler.h"
#include "screens/MainRootController.h"
#include "support/SaveDataFixture.h"

namespace {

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
    EXPECT_FALSE(root->performTick(1.0f / 60));
    EXPECT_TRUE(root->performTick(1.0f / 60));
    EXPECT_FALSE(root->performTick(1.0f / 60));
    root->release();
}

class MainRootTick : public testsupport::SaveDataTest {};

TEST_F(MainRootTick, TheWallClockSchedulerRunsInTheTickBeforeTheControllers)
{
    Scheduler& scheduler = Scheduler::instance();
    double now = 1.7e9;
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
    root->delayedDispatcher->callObjectSelectorParamafterDelay(root, requestDeactivation, nullptr, 0.0f);
    now += 11;
    root->performTick(1.0f);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(dispatcherAfter);
    root->performTick(1.0f);
    EXPECT_EQ(fired, 1) << "once, then forgotten";
    scheduler.handlers.clear();
    scheduler.clock = nullptr;
    root->release();
}

} // namespace
