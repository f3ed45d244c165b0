#include "framework/native/Threads.h"

#include <atomic>

#include "framework/YAutoReleasePool.h"

namespace YNative {
namespace Threads {

namespace {
std::atomic<ThreadCreator> g_creator{nullptr};
}

void setThreadCreator(ThreadCreator creator)
{
    g_creator.store(creator);
}

int launchTask(Routine routine, void* arg)
{
    pthread_t thread;
    ThreadCreator create = g_creator.load();
    return create ? create(&thread, nullptr, routine, arg) : pthread_create(&thread, nullptr, routine, arg);
}

// Linux has no per-thread platform object pool; the guard's work is our own pool and the detach.
YThread::YThread() = default;

YThread::~YThread()
{
    YAutoReleasePool::instance()->doneForThread();
    pthread_detach(pthread_self());
}

} // namespace Threads
} // namespace YNative
