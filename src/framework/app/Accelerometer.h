#pragma once
// The device's accelerometer: keeps its last reading, optionally smoothed and optionally with the
// slow part taken away (a high-pass filter). The application makes one at launch; nothing starts
// it, and a desktop has no sensor to feed it.
#include "framework/YObject.h"
#include "platform/host/MotionSensor.h"

class Accelerometer : public YObject {
public:
    Y_OBJECT_ALLOC(Accelerometer)

    Accelerometer* init() override { return this; }
    // Stops first.
    void dealloc() override;

    // Becomes the shared sensor's listener (through a delegate of its own) at the given number of
    // readings a second; the smoothing factor goes back to 0.1.
    virtual void startAccelerometerWithFrequencyuseFilteruseHighPassFilter(float frequency, bool useFilter,
                                                                           bool useHighPassFilter);
    // Releases the shared sensor's current listener, whoever started it, and clears it.
    virtual void stopAccelerometer();
    virtual void setFilterFactor(float factor) { filterFactor = factor; }

    // One reading in g, filtered as the switches say.
    void takeReading(double x, double y, double z);

    float accelX;
    float accelY;
    float accelZ;
    bool useFilter;
    bool useHighPassFilter;
    float filterFactor; // weight of a new reading in the smoothing
};

// What the sensor calls; it passes every reading on to its accelerometer.
class AccelerometerDelegate : public platform::AccelerationListener {
public:
    explicit AccelerometerDelegate(Accelerometer* target) : accelerometer(target) {}
    void didAccelerate(double x, double y, double z) override;

    Accelerometer* accelerometer; // not retained
};
