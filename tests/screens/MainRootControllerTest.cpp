#include <gtest/gtest.h>

#include "game/DelayedDispatcher.h"
#include "screens/MainRootController.h"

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

} // namespace
