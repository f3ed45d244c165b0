// What a launch starts before it has a window (the start-up and menu batches' pictures, sounds and
// strings made ahead) ends cleanly when no window can be made: the program fails as it always has,
// and every thread the launch began is gone when it returns.
#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <memory>

#include "app/Program.h"
#include "framework/YAutoReleasePool.h"
#include "framework/native/Threads.h"
#include "platform/system/ScopedEnv.h"
#include "resources/FixtureBundle.h"
#include "resources/HeadStart.h"
#include "screens/MainAppDelegate.h"
#include "support/TempDir.h"

namespace {

int threadsOfThisProcess()
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

std::atomic<int> threadsStarted{0};

int countingCreator(pthread_t* thread, const pthread_attr_t* attributes, YNative::Threads::Routine routine, void* arg)
{
    ++threadsStarted;
    return pthread_create(thread, attributes, routine, arg);
}

TEST(LaunchAhead, AWindowThatCannotBeMadeEndsWhatTheLaunchBegan)
{
    testsupport::TempDir bundle;
    testsupport::TempDir profile;
    fixture::copyBundle(fixture::sharedBundle(), bundle.path());
    testsupport::ScopedEnv env("SDL_VIDEODRIVER", "no-such-driver");
    platform::ProgramOptions options;
    options.data = bundle.path();
    options.profile = profile.path();
    options.frames = 10;
    const int threadsBefore = threadsOfThisProcess();
    threadsStarted = 0;
    YNative::Threads::setThreadCreator(countingCreator);
    const int result = runProgram(options, [] { return std::make_unique<MainAppDelegate>(); });
    YNative::Threads::setThreadCreator(nullptr);
    YAutoReleasePool::instance()->performAutorelease();

    EXPECT_EQ(PROGRAM_EXIT_FAILED, result);
    EXPECT_LT(0, threadsStarted.load()) << "the launch had begun its work before the window";
    EXPECT_EQ(nullptr, HeadStart::ahead());
    EXPECT_EQ(threadsBefore, threadsOfThisProcess()) << "every thread of the launch has ended and is joined";
}

} // namespace
