/*
 * Keeps each timer as a start second and a duration in the preferences and works out expiry from
 * them on demand. setTimeout writes both keys, and exists, expired and remaining read them back
 * against now(). update polls only the ids in handlers, so a timer without a handler keeps its
 * keys until cancel is called. A start of 0 stands for no timer, and missing preferences read the
 * same way.
 */
#include "play/Scheduler.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "framework/Preferences.h"
#include "framework/YString.h"
#include "framework/native/DateTime.h"
#include "progress/MainPreferences.h"

namespace {

YString* keyString(const std::string& text)
{
    return YString::createWithAscii(text.c_str(), -1);
}

} // namespace

Scheduler& Scheduler::instance()
{
    static Scheduler scheduler;
    return scheduler;
}

Scheduler::Scheduler()
{
    handlers.max_load_factor(1.0f);
}

std::string Scheduler::startKey(int32_t id)
{
    return "Scheduler_" + std::to_string(id) + "_started_at";
}

std::string Scheduler::durationKey(int32_t id)
{
    return "Scheduler_" + std::to_string(id) + "_duration";
}

double Scheduler::now() const
{
    double seconds;
    if (clock) {
        seconds = clock();
    } else {
        MainPreferences* preferences = MainPreferences::shared();
        seconds = preferences && preferences->nowMSec ? preferences->nowMSec() / 1000.0 : YNative::DateTime::getAsDouble();
    }
    // NaN or infinity becomes 0, so callers can compare and cast the result.
    return std::isfinite(seconds) ? std::round(seconds) : 0.0;
}

int64_t Scheduler::start(int32_t id) const
{
    return prefs ? prefs->getInt64ForKey(keyString(startKey(id))) : 0;
}

int32_t Scheduler::duration(int32_t id) const
{
    return prefs ? prefs->getIntForKey(keyString(durationKey(id))) : 0;
}

void Scheduler::setTimeout(int32_t id, int64_t seconds)
{
    if (!prefs)
        return;
    const double t = now();
    // Casting a double outside the int64 range is undefined, so the ends are cut off just inside
    // 2^63, about 9.22e18.
    const int64_t started = t >= 9.2e18 ? std::numeric_limits<int64_t>::max() : t <= -9.2e18 ? 0 : static_cast<int64_t>(t);
    const int64_t lowest = std::numeric_limits<int32_t>::min();
    const int64_t highest = std::numeric_limits<int32_t>::max();
    const int32_t length = static_cast<int32_t>(seconds < lowest ? lowest : seconds > highest ? highest : seconds);
    prefs->setInt64ForKey(started, keyString(startKey(id)), true);
    prefs->setIntForKey(length, keyString(durationKey(id)), true);
}

bool Scheduler::exists(int32_t id) const
{
    return start(id) != 0;
}

bool Scheduler::expired(int32_t id) const
{
    const int64_t started = start(id);
    if (started == 0)
        return false;
    // Summed as doubles, so large stored values cannot overflow. Started at 1000 for 60 s, it is
    // still false at 1060 and true at 1061.
    return now() > static_cast<double>(started) + static_cast<double>(duration(id));
}

int64_t Scheduler::remaining(int32_t id) const
{
    const double t = std::trunc(now());
    const double left = static_cast<double>(start(id)) + static_cast<double>(duration(id)) - t;
    // A damaged start key cannot overflow the answer.
    if (left >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (left <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(left);
}

// Zeroing the start key is enough to end the timer; the duration key keeps its old value.
void Scheduler::cancel(int32_t id)
{
    if (prefs)
        prefs->setInt64ForKey(0, keyString(startKey(id)), true);
    handlers.erase(id);
}

void Scheduler::update(float dt)
{
    accumulator += dt;
    if (!(accumulator >= 1.0f))
        return;
    // The excess is dropped: frames of 0.4 s fire at 1.2 and restart from 0, not 0.2.
    accumulator = 0;
    // Ids are collected first because handlers and cancel change the map, which would invalidate
    // the loop's iterator.
    std::vector<int32_t> due;
    for (const auto& entry : handlers)
        if (expired(entry.first))
            due.push_back(entry.first);
    for (int32_t id : due) {
        auto it = handlers.find(id);
        // An earlier handler in this pass may have removed this one.
        if (it == handlers.end())
            continue;
        // A copy: the handler may replace or remove its own entry.
        std::function<void(int32_t)> handler = it->second;
        if (handler)
            handler(id);
        cancel(id);
    }
}
