// The hint replay around the step: recorded touches reach the game screen in the frame after
// their window, candy records are kept and forced, a replay event stops the replay behind a
// firefly, and a replay of a won level wins at the same step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/gadgets/Bomb.h"
#include "scene/BombSystem.h"
#include "scene/LevelHint.h"
#include "scene/StepFixture.h"
#include "scene/SceneAccess.h"

namespace {

using namespace sceneres;
using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::candyOverCreature;
using scenetest::mapOf;

class SceneReplay : public scenetest::StepTest {
protected:
    // Level 0-3 under way as a replay; its hint, for the test to fill.
    LevelHint* replayingLevel()
    {
        playLevel(0, 3);
        LevelHint* hint = screen.hintFor(0, 3);
        screen.replaying = true;
        return hint;
    }
    // The frames in which the screen handed touches to the scene, one entry a touch.
    static std::vector<int> touchFrames(testsupport::SceneRun& run, int frames)
    {
        std::vector<int> seen;
        for (int i = 0; i < frames; i++) {
            const size_t before = run.screen->touchLog.size();
            const int frame = run.frames;
            run.frame();
            for (size_t k = before; k < run.screen->touchLog.size(); k++)
                seen.push_back(frame);
        }
        return seen;
    }
};

TEST_F(SceneReplay, RecordedTouchesReachTheScreenInTheFramesTheyWereMadeIn)
{
    // Recorded from a feed: each touch at the level time of its frame.
    playLevel(0, 3);
    LevelHint* hint = screen.hintFor(0, 3);
    screen.recording = true;
    {
        testsupport::SceneRun run(loaded(mapOf({MAP_SIZE, CREATURE})), &screen);
        ASSERT_TRUE(run.setFeed("2 down 10 20\n2 down 30 40 1\n5 move 12 22\n9 up 14 24\n9 up 30 40 1\n"));
        run.run(12);
    }
    ASSERT_EQ(3u, hint->touches.size());
    // Without targets: the touches alone, none waiting for the player.
    hint->process();
    hint->replayEvents.clear();

    screen.recording = false;
    screen.replaying = true;
    screen.touchLog.clear();
    testsupport::SceneRun replay(loaded(mapOf({MAP_SIZE, CREATURE})), &screen);
    EXPECT_EQ((std::vector<int>{2, 2, 5, 9, 9}), touchFrames(replay, 12));
    EXPECT_EQ((std::vector<std::string>{"0 0 10 20 replay", "0 1 30 40 replay", "1 0 12 22 replay", "2 0 14 24 replay",
                                        "2 1 30 40 replay"}),
              screen.touchLog);
}

TEST_F(SceneReplay, TouchesOfNoFingerAndRecordsOfNoElementAreLeftOut)
{
    LevelHint* hint = replayingLevel();
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"10\" y=\"10\"/>"}));
    const float t = levelCore(scene).levelTime + 1.0f / 60;
    hint->addTouch(t, 0, 1, 1, 5);
    hint->addTouch(t, 0, 1, 1, -1);
    hint->addTouch(t, 0, 7, 8, 4);
    hint->process();
    hint->replayEvents[t] = LevelHint::ReplayEvent{1, 0, 0, {}};
    hint->hasCandyRecords = true;
    hint->addCandyRecord({{1, {5, 5}}, {9, {5, 5}}, {30, {5, 5}}, {-2, {5, 5}}, {0, {100, 200}}}, levelCore(scene).stepCount + 1);
    hint->processed = true; // the events set by hand stay
    testsupport::SceneRun run(scene, &screen);
    run.run(2);
    EXPECT_EQ((std::vector<std::string>{"0 4 7 8 replay"}), screen.touchLog);
    EXPECT_FALSE(levelCore(scene).replayWaiting) << "an event without points has no firefly to wait behind";
    EXPECT_EQ(nullptr, levelCore(scene).fireflyHint);
    EXPECT_EQ(nullptr, scene->getCandyMatPoint(1));
}

TEST_F(SceneReplay, CandyRecordsAreKeptWhileRecordingAndForcedWhileReplaying)
{
    const std::vector<std::string> map = {MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"100\" y=\"100\"/>",
                                          "<candy candyNumber=\"second\" x=\"200\" y=\"100\"/>",
                                          "<bomb x=\"50\" y=\"50\" bombNumber=\"third\"/>"};
    playLevel(0, 3);
    LevelHint* hint = screen.hintFor(0, 3);
    hint->hasCandyRecords = true;
    screen.recording = true;
    GameScene* recorded = loaded(mapOf(map));
    EXPECT_EQ(1u, hint->candyRecords.size()) << "the load's step";
    testsupport::SceneRun(recorded, &screen).run(10);
    ASSERT_EQ(11u, hint->candyRecords.size());
    const LevelHint::CandyRecord last = hint->candyRecord(11);
    EXPECT_EQ(3u, last.size());
    EXPECT_EQ(recorded->getCandyMatPoint(1)->pos.y, last.at(1).y);
    EXPECT_EQ(sceneSystem<BombSystem>(recorded).list()->objectAtIndex(0)->point->pos.x, last.at(9).x);

    // Forced: the second candy now goes where the record says, and starts there at rest.
    for (auto& step : hint->candyRecords)
        step.second[1] = Vector{400, 100.0f + step.first};
    screen.recording = false;
    screen.replaying = true;
    GameScene* replayed = loaded(mapOf(map));
    EXPECT_EQ(101.0f, replayed->getCandyMatPoint(1)->pos.y);
    EXPECT_EQ(replayed->getCandyMatPoint(1)->pos.y, replayed->getCandyMatPoint(1)->prevPos.y) << "at rest";
    testsupport::SceneRun run(replayed, &screen);
    for (int i = 0; i < 10; i++) {
        run.frame();
        EXPECT_EQ(100.0f + levelCore(replayed).stepCount, replayed->getCandyMatPoint(1)->pos.y);
        EXPECT_EQ(replayed->getCandyMatPoint(0)->pos.y, hint->candyRecord(levelCore(replayed).stepCount).at(0).y);
    }
}

TEST_F(SceneReplay, AReplayEventStopsTheReplayBehindAFirefly)
{
    LevelHint* hint = replayingLevel();
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"10\" y=\"10\" isDriven=\"true\"/>"}));
    // Two events in the window of the next frame: the second firefly stays.
    const float t1 = levelCore(scene).levelTime + 1.0f / 60;
    const float t2 = std::nextafter(t1, 0.0f);
    hint->addTouch(t2, 0, 1, 1, 0);
    hint->addTouch(t1, 0, 2, 2, 1);
    hint->process();
    hint->replayEvents[t2] = LevelHint::ReplayEvent{1, 4, 0, {{0, 10, 10}, {0.1f, 50, 10}, {0.2f, 50, 60}}};
    hint->replayEvents[t1] = LevelHint::ReplayEvent{2, 0, 0, {{0, 300, 400}}};
    // And one after them, which waits with the level.
    const float later = t1 + 2.0f / 60;
    hint->addTouch(later, 1, 3, 3, 0);
    hint->processed = true; // the events set by hand stay
    testsupport::SceneRun run(scene, &screen);
    run.frame();
    ASSERT_TRUE(levelCore(scene).replayWaiting);
    ASSERT_NE(nullptr, levelCore(scene).fireflyHint);
    EXPECT_EQ(nullptr, levelCore(scene).fireflyHint->delegate) << "a firefly that does not fly reports nothing";
    EXPECT_FLOAT_EQ(300, levelCore(scene).fireflyHint->x);
    EXPECT_FLOAT_EQ(70, levelCore(scene).fireflyHint->radius);
    EXPECT_EQ(TouchableHint::ACTION_TAP, levelCore(scene).fireflyHint->action);
    EXPECT_EQ(2, plays(SET_SND_SUPERPOWERS_HINT)) << "the firefly's call for each event";
    EXPECT_EQ(2, std::count(soundCalls().begin(), soundCalls().end(), "stop 156 count 1")) << "the candies hush, twice";

    // While it waits the level stands, and the window's touches wait with it.
    const std::string digest = scene->stateDigest();
    const int step = levelCore(scene).stepCount;
    run.run(5);
    EXPECT_EQ(step, levelCore(scene).stepCount);
    EXPECT_EQ(digest, scene->stateDigest());
    EXPECT_TRUE(screen.touchLog.empty());

    // The player's answer (the touch rules clear the flag) lets the replay go on where it stood.
    levelCore(scene).replayWaiting = false;
    run.frame();
    EXPECT_EQ(step + 1, levelCore(scene).stepCount);
    EXPECT_EQ((std::vector<std::string>{"0 0 1 1 replay", "0 1 2 2 replay"}), screen.touchLog);
    run.run(3);
    ASSERT_EQ(3u, screen.touchLog.size());
    EXPECT_EQ("1 0 3 3 replay", screen.touchLog.back());
}

TEST_F(SceneReplay, AFlyingFireflyReportsItsFlightToTheScene)
{
    LevelHint* hint = replayingLevel();
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE}));
    const float t = levelCore(scene).levelTime + 1.0f / 60;
    hint->addTouch(t, 0, 1, 1, 0);
    hint->process();
    hint->replayEvents[t] = LevelHint::ReplayEvent{1, 4, 0, {{0, 10, 10}, {0.1f, 50, 10}, {0.2f, 50, 60}}};
    testsupport::SceneRun run(scene, &screen);
    run.frame();
    ASSERT_NE(nullptr, levelCore(scene).fireflyHint);
    EXPECT_EQ(scene, static_cast<GameScene*>(levelCore(scene).fireflyHint->delegate));
    EXPECT_EQ(TouchableHint::ACTION_SWIPE, levelCore(scene).fireflyHint->action);
    EXPECT_EQ(4, levelCore(scene).fireflyHint->touchIndex);
    run.run(15);
    EXPECT_TRUE(levelCore(scene).replayWaiting) << "it flies while the replay waits";
}

TEST_F(SceneReplay, AReplayOfAWonLevelWinsAtTheSameStep)
{
    playLevel(0, 3);
    LevelHint* hint = screen.hintFor(0, 3);
    hint->hasCandyRecords = true;
    screen.recording = true;
    GameScene* recorded = loaded(mapOf(candyOverCreature()));
    recorded->setFixedDelta(true);
    testsupport::SceneRun first(recorded, &screen);
    first.at(30, [](GameScene* s) { cutRope(s, 0); });
    first.runToResult(400);
    ASSERT_TRUE(first.won());

    screen.recording = false;
    screen.replaying = true;
    screen.completedStars = -1;
    GameScene* replayed = loaded(mapOf(candyOverCreature()));
    replayed->setFixedDelta(true);
    testsupport::SceneRun second(replayed, &screen);
    // The frames come as they will: the fixed step makes them all 1/60.
    while (second.resultFrame < 0 && second.frames < 400)
        second.frame(second.frames % 2 ? 0.02f : 0.05f);
    ASSERT_TRUE(second.won());
    EXPECT_EQ(levelCore(recorded).decidedStep, levelCore(replayed).decidedStep);
    EXPECT_EQ(levelCore(recorded).score, levelCore(replayed).score);
    EXPECT_EQ(1, screen.completedStars);
}

} // namespace
