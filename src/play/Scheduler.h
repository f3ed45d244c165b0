#pragma once
// Scheduler: count-down timers on the wall clock, so that a timer started in one run is still
// running, or has run out, in the next. A timer is only its two preference keys; a handler that a
// caller attaches by id is called once after the timer has run out, and the timer is then
// forgotten. The root's tick calls update. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

class Scheduler {
public:
    static Scheduler& instance();

    // Starts (or restarts) timer id now; a duration beyond 32 bits is clamped to them.
    void setTimeout(int32_t id, int64_t seconds);
    bool exists(int32_t id) const;
    // Strictly past start + duration; false for a timer that does not exist.
    bool expired(int32_t id) const;
    // start + duration - now, in seconds; negative once run out. Meaningful only while exists.
    int64_t remaining(int32_t id) const;
    void cancel(int32_t id);
    bool hasHandler(int32_t id) const { return handlers.count(id) != 0; }
    // About once per accumulated second: calls the handler of every expired timer, then cancels it.
    void update(float dt);

    // The two keys of a timer.
    static std::string startKey(int32_t id);
    static std::string durationKey(int32_t id);

    // Callers attach their handlers here directly.
    std::unordered_map<int32_t, std::function<void(int32_t)>> handlers;
    float accumulator = 0;
    // Seconds since 1970; unset, the save data's clock. Tests put a clock of their own here.
    std::function<double()> clock;

    Scheduler();

private:
    // The clock rounded to the nearest whole second.
    double now() const;
    int64_t start(int32_t id) const;
    int32_t duration(int32_t id) const;
};
