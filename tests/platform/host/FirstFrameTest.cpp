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

TEST(FirstFrame, HeldWorkRunsOnceTheMainThreadWaitsForABatch)
{
    std::string done;
    platform::holdDecodingUntilFirstFrame(true);
    platform::afterFirstFrame([&] { done += "a"; });
    platform::decodingAwaited();
    EXPECT_EQ("a", done) << "the frame comes after the batch anyway";
    EXPECT_TRUE(platform::decodingHeld()) << "held until the frame has run";
    platform::afterFirstFrame([&] { done += "b"; });
    EXPECT_EQ("ab", done) << "asked for during the wait: at once";
    platform::decodingAwaited();
    platform::holdDecodingUntilFirstFrame(false);
    platform::runWorkAfterFirstFrame();
    EXPECT_EQ("ab", done) << "each once";

    // The next launch holds again until it is waited for.
    platform::holdDecodingUntilFirstFrame(true);
    platform::afterFirstFrame([&] { done += "c"; });
    EXPECT_EQ("ab", done);
    platform::holdDecodingUntilFirstFrame(false);
    platform::dropWorkAfterFirstFrame();
}

} // namespace
