// How a level ends: fixture maps played to their outcome, with the step that decided them and the
// step their result reached the game screen; the score; a pack's last level and its farewell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/elements/Star.h"
#include "graphics/animation/FlashAnimation.h"
#include "resources/ElementScenes.h"
#include "scene/Creatures.h"
#include "scene/StarSystem.h"
#include "scene/StepFixture.h"
#include "scene/SceneAccess.h"
#include "scene/SystemTestAccess.h"

namespace {

using namespace sceneres;
using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::candyOverCreature;
using scenetest::mapOf;

constexpr int CUT_FRAME = 30;
// The dispatcher counts 2.0 s and 1.0 s of frames of 1/60 s: 120 of them add up to a hair under
// 2.0 in single precision, so the win's call comes with the 121st.
constexpr int WON_DELAY_STEPS = 121;
constexpr int LOST_DELAY_STEPS = 60;

class SceneOutcome : public scenetest::StepTest {
protected:
    // Plays the map, cutting rope 0 at CUT_FRAME when asked, until the result arrives.
    testsupport::SceneRun play(const std::vector<std::string>& objects, bool cut = true, int limit = 600)
    {
        GameScene* scene = loaded(mapOf(objects));
        testsupport::SceneRun run(scene, &screen);
        if (cut)
            run.at(CUT_FRAME, [](GameScene* s) { cutRope(s, 0); });
        run.runToResult(limit);
        return run;
    }
};

TEST_F(SceneOutcome, ACandyCutOverTheCreatureIsEatenAndTheLevelWon)
{
    testsupport::SceneRun run = play(candyOverCreature());
    GameScene* scene = run.scene;
    ASSERT_TRUE(run.won());
    EXPECT_EQ(1, scene->starsCollected());
    EXPECT_EQ(1, screen.completedStars);
    EXPECT_TRUE(sceneSystem<Creatures>(scene).basicAte());
    EXPECT_EQ(nullptr, levelCore(scene).candies->objectAtIndex(0)) << "eaten";
    EXPECT_EQ(levelCore(scene).decidedStep, levelCore(scene).stepCount - (run.frames - 1 - run.decidedFrame));
    EXPECT_FLOAT_EQ(levelCore(scene).decidedStep / 60.0f, levelCore(scene).decidedTime);
    EXPECT_EQ(WON_DELAY_STEPS, screen.resultStep - levelCore(scene).decidedStep) << "2.0 s of the dispatcher's time";
    EXPECT_EQ(static_cast<int>(std::ceil((30 - levelCore(scene).decidedTime) * 100 / 10 * 10 + 1000)), levelCore(scene).score);
    EXPECT_EQ((std::vector<int>{23}), adEvents) << "the win, before 5 s of play";
    EXPECT_EQ(1, testsupport::AchievementRecord::steps("acStarsCollected200"));
}

TEST_F(SceneOutcome, ACandyBesideTheCreatureFallsOffTheScreenAndTheLevelIsLost)
{
    testsupport::SceneRun run = play(candyOverCreature(30));
    GameScene* scene = run.scene;
    ASSERT_TRUE(run.lost());
    EXPECT_TRUE(screen.lost);
    EXPECT_EQ(LOST_DELAY_STEPS, screen.resultStep - levelCore(scene).decidedStep) << "1.0 s of the dispatcher's time";
    EXPECT_EQ(nullptr, levelCore(scene).candies->objectAtIndex(0)) << "broken";
    EXPECT_FALSE(sceneSystem<Creatures>(scene).basicAte());
    EXPECT_EQ(0, levelCore(scene).score);
    // The candy broke once its point passed the bottom margin.
    EXPECT_EQ(1, std::count(screen.calls.begin(), screen.calls.end(), "lost"));
}

TEST_F(SceneOutcome, WithoutACutTheLevelPlaysOn)
{
    testsupport::SceneRun run = play(candyOverCreature(), false, 400);
    EXPECT_EQ(-1, run.resultFrame);
    EXPECT_EQ(0, levelCore(run.scene).decidedStep);
    EXPECT_NE(nullptr, levelCore(run.scene).candies->objectAtIndex(0));
    EXPECT_FALSE(levelCore(run.scene).inputLocked);
}

TEST_F(SceneOutcome, WithTheAncestorTheLevelIsWonInTheStepTheSecondCreatureEats)
{
    res()->add(185, RES_TYPE_ELEMENT, scenetest::namedTree(185, 10));
    // The basic creature eats candy 0 first; the ancestor gets candy 1, which hangs higher.
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<target targetType=\"special\" x=\"60\" y=\"400\"/>",
                                     "<candy candyNumber=\"first\" x=\"160\" y=\"250\"/>",
                                     "<candy candyNumber=\"second\" x=\"60\" y=\"100\"/>",
                                     "<grab x=\"160\" y=\"190\" radius=\"-1\" length=\"30\" candyNumber=\"first\"/>",
                                     "<grab x=\"60\" y=\"40\" radius=\"-1\" length=\"30\" candyNumber=\"second\"/>"}));
    testsupport::SceneRun run(scene, &screen);
    run.at(CUT_FRAME, [](GameScene* s) {
        cutRope(s, 0);
        cutRope(s, 1);
    });
    int basicAteAt = -1;
    int ancestorAteAt = -1;
    while (run.resultFrame < 0 && run.frames < 600) {
        run.frame();
        if (basicAteAt < 0 && sceneSystem<Creatures>(scene).basicAte())
            basicAteAt = levelCore(scene).stepCount;
        if (ancestorAteAt < 0 && sceneSystem<Creatures>(scene).ancestorAte())
            ancestorAteAt = levelCore(scene).stepCount;
    }
    ASSERT_TRUE(run.won());
    EXPECT_LT(basicAteAt, ancestorAteAt);
    EXPECT_EQ(ancestorAteAt, levelCore(scene).decidedStep) << "not before the second has eaten";
    EXPECT_EQ(2, levelCore(scene).candiesEaten);
    EXPECT_EQ(0, screen.completedStars);
}

TEST_F(SceneOutcome, WithoutABasicCreatureTheLevelCannotBeWon)
{
    // An ancestor where the creature would stand: the level never starts its play, so the candy
    // falls through it and is lost.
    res()->add(185, RES_TYPE_ELEMENT, scenetest::namedTree(185, 10));
    std::vector<std::string> map = candyOverCreature();
    map[1] = "<target targetType=\"special\" x=\"160\" y=\"400\"/>";
    testsupport::SceneRun run = play(map, true, 400);
    EXPECT_FALSE(sceneSystem<Creatures>(run.scene).ancestorAte());
    EXPECT_TRUE(run.lost());
    EXPECT_FALSE(levelCore(run.scene).levelWon);
}

TEST_F(SceneOutcome, ADiscoBallIsNeitherEatenNorLost)
{
    // The ball falls through the mouth and off the screen; the candy hangs aside.
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<discoball ballNumber=\"first\" x=\"160\" y=\"200\"/>",
                                     "<candy candyNumber=\"first\" x=\"40\" y=\"100\"/>",
                                     "<grab x=\"40\" y=\"40\" radius=\"-1\" length=\"30\" candyNumber=\"first\"/>"}));
    testsupport::SceneRun run(scene, &screen);
    run.run(180);
    ConstraintedPoint* ball = scene->getCandyMatPoint(2);
    ASSERT_NE(nullptr, ball) << "not eaten";
    EXPECT_GT(ball->pos.y, 960 + 200) << "well off the screen";
    EXPECT_EQ(0, levelCore(scene).decidedStep);
    EXPECT_FALSE(sceneSystem<Creatures>(scene).basicAte());
    EXPECT_FALSE(levelCore(scene).inputLocked);
}

TEST_F(SceneOutcome, AStarThatTimesOutFirstLeavesTheWinWithoutIt)
{
    std::vector<std::string> map = candyOverCreature();
    map.back() = "<star x=\"160\" y=\"300\" timeout=\"0.5\"/>";
    testsupport::SceneRun run = play(map);
    ASSERT_TRUE(run.won());
    EXPECT_EQ(0, run.scene->starsCollected());
    EXPECT_EQ(0, screen.completedStars);
    EXPECT_EQ(static_cast<int>(std::ceil((30 - levelCore(run.scene).decidedTime) * 100 / 10 * 10)), levelCore(run.scene).score);
}

TEST_F(SceneOutcome, TheScoreIsTheStarsAndTheTimeLeftOfThirtySecondsInSinglePrecision)
{
    struct Case {
        int stars;
        float time;
        float timeBonus;
        int score;
    };
    const Case cases[] = {
        {3, 12.345f, 1765.4999f, 4766},
        {2, 31.0f, 0.0f, 2000},
        {3, 0.0f, 3000.0f, 6000},
        {2, 30.0f, 0.0f, 2000},
        {0, 29.99f, 1.0000229f, 2},
    };
    for (const Case& c : cases) {
        GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE}));
        StarSystemTestAccess::setStarsCollected(sceneSystem<StarSystem>(scene), c.stars);
        levelCore(scene).levelTime = c.time;
        scene->gameWonIm();
        EXPECT_FLOAT_EQ(c.timeBonus, levelCore(scene).timeBonus) << c.time;
        EXPECT_EQ(c.score, levelCore(scene).score) << c.time;
        EXPECT_FLOAT_EQ(c.time, levelCore(scene).decidedTime);
    }
}

TEST_F(SceneOutcome, APacksLastLevelWaitsForTheFarewell)
{
    struct Case {
        int pack;
        int level;
        bool last;
    };
    const Case cases[] = {{0, 14, true}, {11, 19, true}, {11, 14, false}, {3, 13, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("pack " + std::to_string(c.pack) + " level " + std::to_string(c.level));
        playLevel(c.pack, c.level);
        screen = scenetest::TestGameScreen();
        achievements.clear();
        GameScene* scene = loaded(mapOf(candyOverCreature()), c.pack);
        testsupport::SceneRun run(scene, &screen);
        run.at(CUT_FRAME, [](GameScene* s) { cutRope(s, 0); });
        FlashAnimation* look = sceneSystem<Creatures>(scene).basicWumpet()->currentPack;
        int chewEnded = -1;
        int disappearStarted = -1;
        int disappearEnded = -1;
        bool pending = false;
        bool disappearing = false;
        while (run.resultFrame < 0 && run.frames < 1200) {
            run.frame();
            const bool disappear = look->isTimelineAtIndexPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_DISAPPEAR);
            // The farewell waits no more once the chew has ended.
            if (pending && !sceneSystem<Creatures>(scene).farewellPending())
                chewEnded = levelCore(scene).stepCount;
            if (!disappearing && disappear)
                disappearStarted = levelCore(scene).stepCount;
            if (disappearing && !disappear)
                disappearEnded = levelCore(scene).stepCount;
            pending = sceneSystem<Creatures>(scene).farewellPending();
            disappearing = disappear;
        }
        ASSERT_TRUE(run.won());
        // The screen hears of the win in its deciding step, farewell or not, with the panel's stars.
        EXPECT_EQ(levelCore(scene).decidedStep, screen.decidedStep);
        EXPECT_EQ(screen.completedStars, screen.decidedStars);
        EXPECT_EQ(c.last ? 1 : 0, achievements.unlocks(acBoxCompleted[c.pack]->name));
        if (!c.last) {
            EXPECT_EQ(WON_DELAY_STEPS, screen.resultStep - levelCore(scene).decidedStep);
            EXPECT_EQ(-1, disappearStarted);
            continue;
        }
        // The chew was 1 s of its scene at 0.6 of the frames' time.
        EXPECT_NEAR(100, chewEnded - levelCore(scene).decidedStep, 1);
        EXPECT_NEAR(18, disappearStarted - chewEnded, 1) << "0.3 s after the chew's end";
        EXPECT_EQ(std::vector<std::string>({"hint off", "superpower off", "complete 1"}),
                  std::vector<std::string>(screen.calls.end() - 3, screen.calls.end()));
        // DISAPPEAR ends in the step's creature animations, before the dispatcher counts in that
        // same step: 2.0 s of counts from there.
        EXPECT_EQ(WON_DELAY_STEPS - 1, screen.resultStep - disappearEnded) << "2.0 s after DISAPPEAR ends";
        EXPECT_NE(nullptr, sceneSystem<Creatures>(scene).farewellEffect());
    }
}

} // namespace
