#pragma once
// The phone's shared accelerometer: one listener receives its readings (in g along the device's
// three axes) at the interval asked for. A desktop has no such sensor, so nothing ever delivers a
// reading here; tests feed the listener themselves.
namespace platform {

class AccelerationListener {
public:
    virtual ~AccelerationListener() = default;
    virtual void didAccelerate(double x, double y, double z) = 0;
};

namespace MotionSensor {

// Not owned; null for none.
void setListener(AccelerationListener* listener);
AccelerationListener* listener();
void setUpdateInterval(double seconds);
double updateInterval();

} // namespace MotionSensor
} // namespace platform
