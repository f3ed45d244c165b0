#pragma once
// Worker threads and the platform mutex. Every worker routine opens a YThread guard as its first
// statement; the guard drains the thread's autorelease list at its end.
#include <pthread.h>

#include "framework/Mutex.h"

namespace YNative {
namespace Threads {

using Routine = void* (*)(void*);

// Starts a worker running routine(arg). Returns 0 on success, or the platform's error code, in
// which case the routine never runs and the caller must not wait for it. Workers are owned here:
// those that have ended are joined at the next launch, the others by joinTasks.
int launchTask(Routine routine, void* arg);

// Waits until every worker started so far has ended and its thread is gone. The program calls it
// before it tears down what workers use; at the latest it runs when the process exits, before the
// autorelease pool goes.
void joinTasks();

// Replaces the thread creator (tests simulate a platform that refuses new threads); null restores
// pthread_create.
using ThreadCreator = int (*)(pthread_t*, const pthread_attr_t*, Routine, void*);
void setThreadCreator(ThreadCreator creator);

class YThread {
public:
    YThread();
    ~YThread();
    YThread(const YThread&) = delete;
    YThread& operator=(const YThread&) = delete;
};

// The platform mutex is the framework's one mutex under its platform name.
using YMutex = utility::mutex;
using MutexLock = utility::lock_guard<utility::mutex>;

} // namespace Threads
} // namespace YNative
