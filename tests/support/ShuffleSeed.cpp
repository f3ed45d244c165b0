// Says which order a shuffled run took. GoogleTest's own note is left out of brief output, and
// without the seed a failure that depends on the order cannot be run again.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
class ShuffleSeedListener : public ::testing::EmptyTestEventListener {
    void OnTestIterationStart(const ::testing::UnitTest& unitTest, int) override
    {
        if (!GTEST_FLAG_GET(shuffle) || !GTEST_FLAG_GET(brief))
            return;
        // The same shard runs the same cases: name it too.
        std::string shard;
        const char* total = std::getenv("GTEST_TOTAL_SHARDS");
        const char* index = std::getenv("GTEST_SHARD_INDEX");
        if (total && index)
            shard = std::string("GTEST_TOTAL_SHARDS=") + total + " GTEST_SHARD_INDEX=" + index + " ";
        std::printf("Note: Randomizing tests' orders with a seed of %d (again: %s%s --gtest_shuffle "
                    "--gtest_random_seed=%d)\n",
                    unitTest.random_seed(), shard.c_str(), program_invocation_name, unitTest.random_seed());
        std::fflush(stdout);
    }
};

__attribute__((constructor)) void installShuffleSeed()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new ShuffleSeedListener);
}
} // namespace
