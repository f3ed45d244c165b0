// A level plays the same every time: the same map and feed give the same state after every frame,
// whatever the frames' lengths under the fixed delta, and the level's random numbers come from
// the stream every load seeds, which drawing never draws from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/LevelRandom.h"
#include "scene/Creatures.h"
#include "scene/StepFixture.h"
#include "scene/SceneAccess.h"

namespace {

using namespace sceneres;
using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;

// Two candies on ropes over both creatures, a chain, a star on a path and a timed one, a disco
// ball and an auto-grab: everything this step plays with.
const std::vector<std::string> LEVEL = {
    MAP_SIZE,
    CREATURE,
    "<target targetType=\"special\" x=\"60\" y=\"400\"/>",
    "<candy candyNumber=\"first\" x=\"160\" y=\"200\"/>",
    "<candy candyNumber=\"second\" x=\"80\" y=\"150\" isDriven=\"true\"/>",
    "<discoball ballNumber=\"first\" x=\"250\" y=\"150\"/>",
    "<grab x=\"160\" y=\"140\" radius=\"-1\" length=\"30\" candyNumber=\"first\"/>",
    "<grab x=\"100\" y=\"90\" radius=\"-1\" length=\"40\" candyNumber=\"second\" breakable=\"false\"/>",
    "<grab x=\"250\" y=\"90\" radius=\"-1\" length=\"20\" disco=\"true\" candyNumber=\"first\"/>",
    "<grab x=\"200\" y=\"250\" radius=\"40\"/>",
    "<star x=\"160\" y=\"300\" path=\"RC20\" moveSpeed=\"30\"/>",
    "<star x=\"60\" y=\"300\" timeout=\"2\"/>",
};

class SceneDeterminism : public scenetest::StepTest {
protected:
    // The digests of every frame of one run; frame i's delta is dts[i % size].
    std::vector<std::string> play(const std::vector<float>& dts, bool fixed, int frames = 420)
    {
        GameScene* scene = loaded(mapOf(LEVEL));
        scene->setFixedDelta(fixed);
        testsupport::SceneRun run(scene, &screen);
        run.at(40, [](GameScene* s) { cutRope(s, 2); });
        run.at(90, [](GameScene* s) { cutRope(s, 0); });
        run.at(150, [](GameScene* s) { s->releaseRopeForTheCandy(1, false); });
        std::vector<std::string> digests;
        for (int i = 0; i < frames; i++) {
            run.frame(dts[size_t(i) % dts.size()]);
            digests.push_back(scene->stateDigest());
        }
        outcome = levelCore(scene).decidedStep;
        return digests;
    }

    int outcome = 0;
};

TEST_F(SceneDeterminism, TheSameMapAndFeedPlayTheSameTwice)
{
    const std::vector<std::string> first = play({1.0f / 60}, false);
    const int decided = outcome;
    EXPECT_NE(0, decided) << "the run gets somewhere";
    EXPECT_EQ(first, play({1.0f / 60}, false));
    EXPECT_EQ(decided, outcome);
}

TEST_F(SceneDeterminism, UnderTheFixedDeltaTheFramesLengthsChangeNothing)
{
    const std::vector<std::string> plain = play({1.0f / 60}, false);
    EXPECT_EQ(plain, play({1.0f / 50, 1.0f / 70}, true));
    EXPECT_NE(plain, play({1.0f / 50, 1.0f / 70}, false)) << "without it the frames' clock shows";
}

TEST_F(SceneDeterminism, EveryLoadSeedsTheLevelsStreamAndDrawingNeverDrawsFromIt)
{
    GameScene* scene = loaded(mapOf(LEVEL));
    const LevelRandom afterLoad = levelCore(scene).levelRandom;
    const int countdown = sceneSystem<Creatures>(scene).basicIdleCountdown();
    levelCore(scene).levelRandom.next();
    GameScene* again = loaded(mapOf(LEVEL));
    EXPECT_EQ(countdown, sceneSystem<Creatures>(again).basicIdleCountdown());
    LevelRandom copy = afterLoad;
    EXPECT_EQ(copy.next(), LevelRandom(levelCore(again).levelRandom).next());
    ASSERT_TRUE(load(scene, mapOf(LEVEL)));
    copy = afterLoad;
    EXPECT_EQ(copy.next(), LevelRandom(levelCore(scene).levelRandom).next()) << "a reload seeds it again";

    // A chain's tints are drawing's own.
    for (int i = 0; i < 20; i++)
        again->update(1.0f / 60);
    const LevelRandom beforeDraw = levelCore(again).levelRandom;
    startFrame();
    again->draw();
    LevelRandom a = beforeDraw;
    EXPECT_EQ(a.next(), LevelRandom(levelCore(again).levelRandom).next());
}

} // namespace
