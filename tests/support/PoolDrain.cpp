// Drains the framework's autorelease pool after every test, as the frame loop does after every
// frame, so that objects a test autoreleased are gone before the leak checker looks. The workers a
// test started are joined first: a worker that has told of its end may still be ending its thread,
// and no test leaves one behind for the next or for the leak checker. The sound card the tests
// opened is closed at the program's end, as the game's exit closes it.
#include <gtest/gtest.h>

extern "C" void wumpet_drain_autorelease_pool() __attribute__((weak));
extern "C" void wumpet_join_tasks() __attribute__((weak));
extern "C" void wumpet_close_sound_device() __attribute__((weak));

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

    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        // Present only in programs that can play sound.
        if (wumpet_close_sound_device)
            wumpet_close_sound_device();
    }
};

__attribute__((constructor)) void installPoolDrain()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new PoolDrainListener);
}
} // namespace
