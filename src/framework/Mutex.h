#pragma once
// Non-recursive mutexes: a thread that locks one it already holds blocks forever.
#include <pthread.h>

namespace utility {

class mutex {
public:
    mutex() { pthread_mutex_init(&m_, nullptr); }
    ~mutex() { pthread_mutex_destroy(&m_); }
    mutex(const mutex&) = delete;
    mutex& operator=(const mutex&) = delete;
    void lock() { pthread_mutex_lock(&m_); }
    void unlock() { pthread_mutex_unlock(&m_); }

private:
    pthread_mutex_t m_;
};

template <class M> class lock_guard {
public:
    explicit lock_guard(M& m) : m_(&m) { m_->lock(); }
    ~lock_guard() { m_->unlock(); }
    lock_guard(const lock_guard&) = delete;
    lock_guard& operator=(const lock_guard&) = delete;

private:
    M* m_;
};

} // namespace utility
