// The step allocates nothing once a level's first frames have made what it keeps: replays of
// whole solutions run thousands of steps, and a step's allocations were a tenth of its time.
// This program's operator new counts what the test's own thread asks for while counting is on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/LevelHint.h"
#include "scene/StepFixture.h"
#include "support/CountingNew.h"
#include "scene/SceneAccess.h"

namespace {

using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;

class SceneStepAllocation : public scenetest::StepTest {};

TEST_F(SceneStepAllocation, StepsAfterTheFirstFramesAllocateNothing)
{
    // Ropes, a chain and the rope between the candies swinging, a bubble, stars and a spider's
    // worth of gadgets: every stage has work, and nothing ends the level for a while.
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE,
        "<candy candyNumber=\"first\" x=\"100\" y=\"160\"/>",
        "<candy candyNumber=\"second\" x=\"220\" y=\"160\"/>",
        "<grab x=\"60\" y=\"40\" radius=\"-1\" length=\"110\" candyNumber=\"first\"/>",
        "<grab x=\"150\" y=\"30\" radius=\"-1\" length=\"120\" candyNumber=\"first\" breakable=\"false\"/>",
        "<grab x=\"260\" y=\"40\" radius=\"-1\" length=\"90\" candyNumber=\"second\"/>",
        "<grab x=\"160\" y=\"330\" radius=\"30\"/>",
        "<star x=\"100\" y=\"290\" path=\"RC20\" moveSpeed=\"30\"/>",
        "<star x=\"220\" y=\"300\"/>",
        "<bubble x=\"20\" y=\"380\"/>",
        "<snail x=\"300\" y=\"380\"/>",
        "<gameDesign candiesConnected=\"true\" candiesConnectedLength=\"60\" water=\"10\"/>"}));
    ASSERT_NE(nullptr, scene);
    for (int i = 0; i < 3; i++)
        scene->update(1.0f / 60);

    testsupport::threadAllocations = 0;
    testsupport::countingThread = true;
    int steps = 0;
    for (; steps < 240 && levelCore(scene).decidedStep == 0; steps++)
        scene->update(1.0f / 60);
    testsupport::countingThread = false;
    EXPECT_GT(steps, 60) << "the level ended too soon to show anything";
    EXPECT_EQ(0, testsupport::threadAllocations) << "allocations in " << steps << " steps";
}

TEST_F(SceneStepAllocation, ReplayedStepsBetweenTouchesAllocateNothing)
{
    // A replay hands over touches and collects the next window's every step; between the
    // recorded touches neither may make anything.
    playLevel(0, 3);
    LevelHint* hint = screen.hintFor(0, 3);
    screen.replaying = true;
    hint->addTouch(30.0f, 0, 10, 10, 0);
    hint->addTouch(30.1f, 2, 10, 10, 0);
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE,
        "<candy candyNumber=\"first\" x=\"100\" y=\"160\"/>",
        "<grab x=\"60\" y=\"40\" radius=\"-1\" length=\"110\" candyNumber=\"first\"/>",
        "<grab x=\"150\" y=\"30\" radius=\"-1\" length=\"120\" candyNumber=\"first\"/>"}));
    ASSERT_NE(nullptr, scene);
    for (int i = 0; i < 3; i++)
        scene->update(1.0f / 60);

    testsupport::threadAllocations = 0;
    testsupport::countingThread = true;
    for (int steps = 0; steps < 120; steps++)
        scene->update(1.0f / 60);
    testsupport::countingThread = false;
    EXPECT_EQ(0, levelCore(scene).decidedStep);
    EXPECT_EQ(0, testsupport::threadAllocations);
}

} // namespace
