#pragma once
// Non-recursive mutexes: a thread that locks one it already holds blocks forever.
#include <mutex>

namespace utility {

class mutex {
public:
    mutex() = default;
    mutex(const mutex&) = delete;
    mutex& operator=(const mutex&) = delete;
    void lock() { m_.lock(); }
    void unlock() { m_.unlock(); }

private:
    // The one implementation under every mutex name of the game; the platform layer uses it bare.
    std::mutex m_;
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
