// Drains the framework's autorelease pool after every test, as the frame loop does after every
// frame, so that objects a test autoreleased are gone before the leak checker looks.
#include <gtest/gtest.h>

extern "C" void wumpet_drain_autorelease_pool() __attribute__((weak));

namespace {
class PoolDrainListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (wumpet_drain_autorelease_pool)
            wumpet_drain_autorelease_pool();
    }
};

__attribute__((constructor)) void installPoolDrain()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new PoolDrainListener);
}
} // namespace
