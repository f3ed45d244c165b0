/*
 * Holds one listener pointer and one interval for the whole process; setting either replaces the
 * previous value, and the getters return the latest.
 */
#include "platform/host/MotionSensor.h"

namespace platform {
namespace MotionSensor {
namespace {
AccelerationListener* g_listener = nullptr;
double g_interval = 0;
} // namespace

void setListener(AccelerationListener* listener)
{
    g_listener = listener;
}

AccelerationListener* listener()
{
    return g_listener;
}

void setUpdateInterval(double seconds)
{
    g_interval = seconds;
}

double updateInterval()
{
    return g_interval;
}

} // namespace MotionSensor
} // namespace platform
