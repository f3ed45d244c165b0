/*
 * Checks the arithmetic that fits a picture into a differently shaped area, and the way back from
 * window points to picture points. The first test works in whole pixels, the second also crosses
 * the scale between points and pixels.
 */
#include <gtest/gtest.h>

#include "platform/window/Letterbox.h"

namespace {

struct FitCase {
    const char* name;
    int pictureWidth, pictureHeight, areaWidth, areaHeight;
    platform::Letterbox expected;
};

TEST(Letterbox, PictureFitsCentredWithBars)
{
    // The tighter side sets the scale and the rest is halved into bars: for 1920×1080 it is 1080 /
    // 960 = 1.125, so the width is 720 and each bar (1920 - 720) / 2 = 600.
    const FitCase cases[] = {
        {"same size", 640, 960, 640, 960, {0, 0, 640, 960}},
        {"wider area: bars left and right", 640, 960, 1280, 960, {320, 0, 640, 960}},
        {"taller area: bars above and below", 640, 960, 640, 1200, {0, 120, 640, 960}},
        {"smaller area scales down", 640, 960, 320, 600, {0, 60, 320, 480}},
        {"full HD desktop", 640, 960, 1920, 1080, {600, 0, 720, 1080}},
        {"odd leftover goes to the far side", 2, 2, 5, 2, {1, 0, 2, 2}},
        {"empty area", 640, 960, 0, 0, {0, 0, 0, 0}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Letterbox b = platform::fitLetterbox(c.pictureWidth, c.pictureHeight, c.areaWidth, c.areaHeight);
        EXPECT_EQ(c.expected.x, b.x);
        EXPECT_EQ(c.expected.y, b.y);
        EXPECT_EQ(c.expected.width, b.width);
        EXPECT_EQ(c.expected.height, b.height);
    }
}

TEST(Letterbox, WindowPointsMapBackToPicturePoints)
{
    // Launched at 320×480 points on a HiDPI screen (picture 640×960 pixels, 2 per point), then
    // widened to 640×480 points.
    const platform::WindowGeometry g{640, 480, 1280, 960, 640, 960, 2.0f};
    float x = 0, y = 0;
    // Point 160 is pixel 320, exactly the width of the left bar, (1280 - 640) / 2, which leaves 0.
    g.toPicturePoints(160, 0, &x, &y);
    EXPECT_FLOAT_EQ(0, x) << "the picture's left edge, after a 160-point bar";
    EXPECT_FLOAT_EQ(0, y);
    g.toPicturePoints(480, 480, &x, &y);
    EXPECT_FLOAT_EQ(320, x) << "the picture's right edge";
    EXPECT_FLOAT_EQ(480, y);
    g.toPicturePoints(0, 240, &x, &y);
    EXPECT_FLOAT_EQ(-160, x) << "a point in the bar lands outside the picture";
}

} // namespace
