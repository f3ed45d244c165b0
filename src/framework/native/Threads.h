#pragma once
// Worker threads and the platform mutex. Every worker routine opens a YThread guard as its first
// statement; the guard drains the thread's autorelease list and detaches the thread at its end.
#include <pthread.h>

namespace YNative {
namespace Threads {

using Routine = void* (*)(void*);

// Starts a detached worker running routine(arg). Returns 0 on success, or the platform's error
// code, in which case the routine never runs and the caller must not wait for it.
int launchTask(Routine routine, void* arg);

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

class YMutex {
public:
    YMutex() { pthread_mutex_init(&m_, nullptr); }
    ~YMutex() { pthread_mutex_destroy(&m_); }
    YMutex(const YMutex&) = delete;
    YMutex& operator=(const YMutex&) = delete;
    void lock() { pthread_mutex_lock(&m_); }
    void unlock() { pthread_mutex_unlock(&m_); }

private:
    pthread_mutex_t m_;
};

class MutexLock {
public:
    explicit MutexLock(YMutex& m) : m_(m) { m_.lock(); }
    ~MutexLock() { m_.unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    YMutex& m_;
};

} // namespace Threads
} // namespace YNative
