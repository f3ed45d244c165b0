/*
 * Feeds readings to an accelerometer through the platform's motion sensor and checks the values it
 * stores. The fixture sends each reading to the listener the sensor has at that moment, so an
 * accelerometer must be started before it is fed. Smoothing builds on the stored values, so
 * results depend on earlier readings.
 */
#include <gtest/gtest.h>

#include "framework/app/Accelerometer.h"
#include "platform/host/MotionSensor.h"

namespace {

class AccelerometerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        accelerometer = Accelerometer::alloc()->init();
    }
    void TearDown() override
    {
        accelerometer->release();
        EXPECT_EQ(nullptr, platform::MotionSensor::listener()) << "a released accelerometer stops listening";
    }
    void feed(double x, double y, double z)
    {
        // A missing listener ends feed here, before the pointer is used, but the calling test
        // carries on.
        ASSERT_NE(nullptr, platform::MotionSensor::listener());
        platform::MotionSensor::listener()->didAccelerate(x, y, z);
    }
    Accelerometer* accelerometer = nullptr;
};

TEST_F(AccelerometerTest, NothingListensUntilStarted)
{
    EXPECT_EQ(nullptr, platform::MotionSensor::listener());
    accelerometer->startAccelerometerWithFrequencyuseFilteruseHighPassFilter(50, true, false);
    EXPECT_NE(nullptr, platform::MotionSensor::listener());
    // The frequency is turned into an interval: 50 gives 1/50 = 0.02.
    EXPECT_DOUBLE_EQ(1.0 / 50, platform::MotionSensor::updateInterval());
    EXPECT_EQ(0.1f, accelerometer->filterFactor);
    accelerometer->stopAccelerometer();
    EXPECT_EQ(nullptr, platform::MotionSensor::listener());
}

struct FilterCase {
    const char* name;
    bool smooth;
    bool highPass;
    float expected[3]; // accelX after each of three readings of 1 g
};

TEST_F(AccelerometerTest, ReadingsAreKeptRawSmoothedOrHighPassed)
{
    // Smoothing stores 0.1·reading + 0.9·old: 0.1, then 0.1 + 0.09 = 0.19, then 0.1 + 0.171 =
    // 0.271. High-passing stores the reading minus that result, so its third value is 1 − (0.1 +
    // 0.9·0.09) = 0.819.
    const FilterCase cases[] = {
        {"raw", false, false, {1.0f, 1.0f, 1.0f}},
        {"raw, high-pass ignored", false, true, {1.0f, 1.0f, 1.0f}},
        {"smoothed", true, false, {0.1f, 0.19f, 0.271f}},
        // Smoothing starts from the replaced value: 0.1·1 + 0.9·0.9 = 0.91, leaving 0.09.
        {"high-passed", true, true, {0.9f, 0.09f, 0.819f}},
    };
    for (const FilterCase& k : cases) {
        // The same accelerometer serves all cases, and the filter would otherwise start from the
        // previous case's last values.
        accelerometer->accelX = accelerometer->accelY = accelerometer->accelZ = 0;
        accelerometer->startAccelerometerWithFrequencyuseFilteruseHighPassFilter(60, k.smooth, k.highPass);
        for (int i = 0; i < 3; i++) {
            // Different values per axis show up any mixing of axes; both filters are linear, so
            // the expected values scale by −2 and 0.5.
            feed(1.0, -2.0, 0.5);
            EXPECT_NEAR(k.expected[i], accelerometer->accelX, 1e-6) << k.name << ", reading " << i + 1;
            EXPECT_NEAR(-2 * k.expected[i], accelerometer->accelY, 1e-6) << k.name << ", reading " << i + 1;
            EXPECT_NEAR(0.5 * k.expected[i], accelerometer->accelZ, 1e-6) << k.name << ", reading " << i + 1;
        }
    }
}

TEST_F(AccelerometerTest, AnotherStartReplacesTheListenerAndTheFactorGoesBack)
{
    accelerometer->startAccelerometerWithFrequencyuseFilteruseHighPassFilter(60, true, false);
    accelerometer->setFilterFactor(0.5f);
    feed(1, 1, 1);
    EXPECT_FLOAT_EQ(0.5f, accelerometer->accelX);
    accelerometer->startAccelerometerWithFrequencyuseFilteruseHighPassFilter(30, true, false);
    EXPECT_EQ(0.1f, accelerometer->filterFactor);
    feed(1, 1, 1);
    // The new start resets the factor to 0.1 but keeps the stored value: 0.1·1 + 0.9·0.5 = 0.55.
    EXPECT_FLOAT_EQ(0.55f, accelerometer->accelX);
}

} // namespace
