// Work held for a player's first frame: run once, in order, when the frame loop says so; at once
// when nothing is held; never for a run that ends after its first frame.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/FirstFrame.h"

namespace {

TEST(FirstFrame, HeldWorkRunsOnceInOrderAfterTheFrameOrNotAtAll)
{
    std::string done;
    platform::afterFirstFrame([&] { done += "a"; });
    EXPECT_EQ("a", done) << "nothing held: at once";

    platform::holdDecodingUntilFirstFrame(true);
    platform::afterFirstFrame([&] { done += "b"; });
    platform::afterFirstFrame([&] { done += "c"; });
    platform::afterFirstFrame(nullptr);
    EXPECT_EQ("a", done);
    platform::holdDecodingUntilFirstFrame(false);
    platform::runWorkAfterFirstFrame();
    platform::runWorkAfterFirstFrame();
    EXPECT_EQ("abc", done);

    platform::holdDecodingUntilFirstFrame(true);
    platform::afterFirstFrame([&] { done += "d"; });
    platform::holdDecodingUntilFirstFrame(false);
    platform::dropWorkAfterFirstFrame();
    platform::runWorkAfterFirstFrame();
    EXPECT_EQ("abc", done) << "dropped with the run";
}

} // namespace
