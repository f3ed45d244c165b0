#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/host/AlertBox.h"
#include "platform/system/Alerts.h"

namespace {

using platform::system::Alert;
namespace Alerts = platform::system::Alerts;

TEST(AlertBox, NothingWaitingShowsNothing)
{
    Alerts::clear();
    EXPECT_FALSE(platform::showNextAlert(nullptr));
}

// Without a display no message box can open; the oldest alert is then declined with its first
// (cancel) button instead of blocking the queue, and the next one waits for the next frame.
TEST(AlertBox, WithoutADisplayTheOldestAlertIsDeclined)
{
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "a display would open a real message box and wait for a click";
    Alerts::clear();
    int answered = -1;
    Alert rate;
    rate.title = "Rate us";
    rate.message = "Do you like the game?";
    rate.buttons = {"No, thanks", "Rate", "Later"};
    rate.onAnswer = [&](int button, const std::string&) { answered = button; };
    Alerts::show(rate);
    Alert second;
    second.buttons = {"OK"};
    Alerts::show(second);

    testing::internal::CaptureStderr();
    EXPECT_TRUE(platform::showNextAlert(nullptr));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(0, answered);
    EXPECT_EQ(1u, Alerts::pending().size()) << "one alert a frame";
    Alerts::clear();
}

} // namespace
