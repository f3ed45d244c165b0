/*
 * Takes sensor readings through a heap-allocated delegate and keeps the latest in accelX, accelY
 * and accelZ, either raw or blended with the values already there. Starting puts a new delegate
 * into the sensor's single listener slot, and stopping deletes whatever listener that slot holds.
 */
#include "framework/app/Accelerometer.h"

// Stopping comes first because the delegate holds an unretained pointer to this object and would
// otherwise deliver readings to freed memory.
void Accelerometer::dealloc()
{
    stopAccelerometer();
    YObject::dealloc();
}

void Accelerometer::startAccelerometerWithFrequencyuseFilteruseHighPassFilter(float frequency, bool filter,
                                                                              bool highPass)
{
    // The listener it replaces would otherwise be lost.
    delete platform::MotionSensor::listener();
    platform::MotionSensor::setListener(new AccelerometerDelegate(this));
    // The sensor wants seconds between readings, so a frequency of 50 gives an interval of 0.02.
    platform::MotionSensor::setUpdateInterval(1.0 / frequency);
    useFilter = filter;
    useHighPassFilter = highPass;
    filterFactor = 0.1f;
}

void Accelerometer::stopAccelerometer()
{
    delete platform::MotionSensor::listener();
    platform::MotionSensor::setListener(nullptr);
}

void Accelerometer::takeReading(double x, double y, double z)
{
    if (!useFilter) {
        accelX = static_cast<float>(x);
        accelY = static_cast<float>(y);
        accelZ = static_cast<float>(z);
        return;
    }
    // With the factor at 0.1 and no high-pass step, a steady reading of 1 starting from 0 gives
    // 0.1, then 0.19.
    const double f = filterFactor;
    accelX = static_cast<float>(f * x + (1.0 - f) * accelX);
    accelY = static_cast<float>(f * y + (1.0 - f) * accelY);
    accelZ = static_cast<float>(f * z + (1.0 - f) * accelZ);
    if (useHighPassFilter) {
        accelX = static_cast<float>(x - accelX);
        accelY = static_cast<float>(y - accelY);
        accelZ = static_cast<float>(z - accelZ);
    }
}

void AccelerometerDelegate::didAccelerate(double x, double y, double z)
{
    if (accelerometer)
        accelerometer->takeReading(x, y, z);
}
