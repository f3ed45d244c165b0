// The harness that plays a level with a touch feed: feed events reach the game screen's handlers
// in their frames, are recorded into the level's solution while recording, and are held back
// during a replay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/LevelHint.h"
#include "scene/SceneFixture.h"
#include "scene/SceneAccess.h"

namespace {

using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;

// A SceneRun steps the scene and feeds touches through the recording screen, whose flags and log
// the tests set and read.
class SceneHarness : public scenetest::SceneTest {};

TEST_F(SceneHarness, AFeedReachesTheScreenInItsFrames)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE}));
    testsupport::SceneRun run(scene, &screen);
    std::string error;
    // An unknown kind of touch makes setFeed refuse the text and name its line. The same run then
    // accepts a good feed.
    EXPECT_FALSE(run.setFeed("3 sideways 1 2\n", &error));
    EXPECT_NE(std::string::npos, error.find("line 1")) << error;
    // A feed line is frame, kind, x, y and an optional touch index that is 0 when left out; lines
    // starting with # are skipped. The log writes kind, index, x and y, with down as 0, move as 1
    // and up as 2, so "2 move 150 200 1" becomes "1 1 150 200".
    ASSERT_TRUE(run.setFeed("# a swipe\n2 down 100 200\n2 move 150 200 1\n4 up 200 210\n"));
    std::vector<int> seenAt;
    for (int frame : {1, 2, 3, 4})
        run.at(frame, [this, &seenAt](GameScene*) { seenAt.push_back(int(screen.touchLog.size())); });
    run.run(6);
    EXPECT_EQ((std::vector<int>{0, 2, 2, 3}), seenAt) << "each frame's events come before its actions";
    EXPECT_EQ((std::vector<std::string>{"0 0 100 200", "1 1 150 200", "2 0 200 210"}), screen.touchLog);
    EXPECT_EQ(6, run.frames);
    EXPECT_EQ(7, levelCore(scene).stepCount) << "the load's own step and one a frame";
}

TEST_F(SceneHarness, WhileRecordingTouchesGoIntoTheLevelsSolution)
{
    // The level is chosen before the scene is loaded, and the hint is asked for under the same
    // pack and level.
    playLevel(2, 5);
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE}));
    LevelHint* hint = screen.hintFor(2, 5);
    screen.recording = true;
    testsupport::SceneRun run(scene, &screen);
    ASSERT_TRUE(run.setFeed("0 down 10 20\n3 up 30 40 2\n"));
    run.run(4);
    // An assertion that stops the test, since the iterators below are only valid to read when
    // entries exist. Touches are grouped by level time, and these two fall in different frames.
    ASSERT_EQ(2u, hint->touches.size());
    auto first = hint->touches.begin();
    EXPECT_FLOAT_EQ(1.0f / 60, first->first) << "the level time of the step before the touch";
    EXPECT_EQ(0, first->second[0].kind);
    auto last = hint->touches.rbegin();
    EXPECT_EQ(2, last->second[0].kind);
    EXPECT_EQ(2, last->second[0].touchIndex);
    EXPECT_FLOAT_EQ(30.0f, last->second[0].x);
    EXPECT_EQ(nullptr, screen.getLevelHint(2, 4));
}

TEST_F(SceneHarness, DuringAReplayOnlyItsTouchesPassOrThePlayersWhileItWaits)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE}));
    testsupport::SceneRun run(scene, &screen);
    screen.replaying = true;
    ASSERT_TRUE(run.setFeed("0 down 10 20\n1 up 10 20\n2 down 30 40\n3 up 30 40\n"));
    // Plays frames 0 and 1; the next run(2) goes on with frames 2 and 3. The final log holds only
    // the later pair, so touches held back are not delivered afterwards.
    run.run(2);
    EXPECT_TRUE(screen.touchLog.empty()) << "the player's own touches wait for the replay";
    levelCore(scene).replayWaiting = true;
    run.run(2);
    EXPECT_EQ((std::vector<std::string>{"0 0 30 40", "2 0 30 40"}), screen.touchLog);
}

} // namespace
