#include <gtest/gtest.h>

#include "math/Pcg32.h"

namespace {

// Levels and replays rely on these numbers: a change to the generator would change every level.
TEST(Pcg32, DrawsTheSameNumbersOnEveryPlatform)
{
    Pcg32 seeded(42);
    for (uint32_t expected : {3270867926u, 1795671209u, 1924641435u, 1143034755u})
        EXPECT_EQ(expected, seeded.next());

    Pcg32 unseeded;
    EXPECT_EQ(3894649422u, unseeded.next());
    EXPECT_EQ(73u, unseeded.uniform(1000));

    seeded.seed(0);
    EXPECT_EQ(3894649422u, seeded.next()) << "reseeding restarts the stream";
}

} // namespace
