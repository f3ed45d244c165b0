/*
 * Reads the steady clock as seconds in a double and sleeps until a moment on that same scale, so
 * waitUntil needs moments derived from now().
 */
#include "platform/host/FrameClock.h"

#include <chrono>
#include <thread>

namespace platform {

double MonotonicClock::now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void MonotonicClock::waitUntil(double moment)
{
    const std::chrono::duration<double> target(moment);
    std::this_thread::sleep_until(
        std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(target)));
}

} // namespace platform
