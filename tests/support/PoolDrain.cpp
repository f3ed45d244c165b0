// Drains the framework's autorelease pool after every test, as the frame loop does after every
// frame, so that objects a test autoreleased are gone before the leak checker looks. The workers a
// test started are joined first: a worker that has told of its end may still be ending its thread,
// and no test leaves one behind for the next or for the leak checker.
#include <gtest/gtest.h>

extern "C" void wumpet_drain_autorelease_pool() __attribute__((weak));
extern "C" void wumpet_join_tasks() __attribute__((weak));

namespace {
class PoolDrainListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // Present only in programs that start workers.
        if (wumpet_join_tasks)
            wumpet_join_tasks();
        if (wumpet_drain_autorelease_pool)
            wumpet_drain_autorelease_pool();
    }
};

__attribute__((constructor)) void installPoolDrain()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new PoolDrainListener);
}
} // namespace
