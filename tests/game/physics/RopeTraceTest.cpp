// A fixed scene run through the physics and compared, bit for bit, with a recorded trace: recorded
// solutions replay through this code and must end the same way on every machine and every run.
//
// To record the trace again after a deliberate change to the physics, run the test with
// WUMPET_REGENERATE_GOLDEN=1 and commit the new file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/YAutoReleasePool.h"
#include "game/physics/Bungee.h"
#include "support/FixedStep.h"

namespace {

constexpr int kSteps = 600;
constexpr int kCutStep = 90;

const char* goldenPath()
{
    return WUMPET_SOURCE_DIR "/tests/game/data/rope_trace.txt";
}

void appendPoint(std::string& out, const ConstraintedPoint* p)
{
    char text[64];
    std::snprintf(text, sizeof text, " %a %a", static_cast<double>(p->pos.x), static_cast<double>(p->pos.y));
    out += text;
}

void appendRope(std::string& out, Bungee* rope)
{
    out += " |";
    for (int i = 0; i < rope->parts->count(); ++i)
        appendPoint(out, rope->parts->objectAtIndex(i));
}

// Two ropes share the candy's point, which is integrated once per step after the ropes, as the
// game scene does; the left rope is cut at step 90.
std::string runScene()
{
    ConstraintedPoint* candy = ConstraintedPoint::alloc();
    candy->init();
    Bungee* left = Bungee::alloc();
    left->initWithHeadAtXYTailAtTXTYandLength(nullptr, 160, 150, candy, 320, 420, 220);
    Bungee* right = Bungee::alloc();
    right->initWithHeadAtXYTailAtTXTYandLength(nullptr, 500, 200, candy, 320, 420, 200);
    left->head->pin = left->head->pos;
    right->head->pin = right->head->pos;

    std::string out;
    for (int step = 0; step < kSteps; ++step) {
        if (step == kCutStep)
            left->setCut(2);
        left->update(kStep, true);
        right->update(kStep, true);
        candy->update(kStep);
        out += std::to_string(step);
        appendRope(out, left);
        appendRope(out, right);
        out += '\n';
    }
    left->release();
    right->release();
    candy->release();
    YAutoReleasePool::instance()->performAutorelease();
    return out;
}

TEST(RopeTrace, MatchesTheRecordedTraceBitForBit)
{
    std::string trace = runScene();
    if (const char* regenerate = std::getenv("WUMPET_REGENERATE_GOLDEN"); regenerate && *regenerate == '1') {
        std::ofstream file(goldenPath(), std::ios::binary | std::ios::trunc);
        file << trace;
        ASSERT_TRUE(file.good()) << "could not write " << goldenPath();
        GTEST_SKIP() << "recorded a new trace in " << goldenPath();
    }
    std::ifstream file(goldenPath(), std::ios::binary);
    ASSERT_TRUE(file.good()) << "expected the recorded trace at " << goldenPath();
    std::stringstream golden;
    golden << file.rdbuf();
    std::istringstream expected(golden.str());
    std::istringstream actual(trace);
    std::string want;
    std::string got;
    int line = 0;
    while (std::getline(expected, want)) {
        ++line;
        ASSERT_TRUE(std::getline(actual, got)) << "the run ended before step " << line - 1;
        ASSERT_EQ(want, got) << "first difference at step " << line - 1;
    }
    EXPECT_FALSE(std::getline(actual, got)) << "the run has more steps than the trace";
}

TEST(RopeTrace, TwoRunsGiveTheSameBytes)
{
    std::string first = runScene();
    std::string second = runScene();
    EXPECT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second) << "expected identical traces from two runs";
}

} // namespace
