// Swipes deciding a level: touch feeds played frame by frame through the game screen's handlers on
// the candy hung in a V from two grabs over the creature, to a win or a level still playing; one
// feed plays the same every run.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "scene/StepFixture.h"
#include "scene/TouchFixture.h"
#include "scene/SceneAccess.h"

namespace {

// The feeds start once the V has hung still for a third of a second; the swipes run along y 300,
// which crosses the left rope near x 240 and the right one near x 400.
constexpr int SWIPE_FRAME = 20;
constexpr int LIMIT = 400;

class SwipeOutcome : public scenetest::StepTest {
protected:
    struct Outcome {
        bool won = false;
        bool decided = false;
        int ropesCut = 0;
        int decidedStep = 0;
        std::string digest;
    };

    // The V, still until SWIPE_FRAME; then the feed (its frames counted from the level's start),
    // played until the result arrives or LIMIT frames have run.
    testsupport::SceneRun start(GameScene*& scene)
    {
        screen.completedStars = -1;
        screen.lost = false;
        screen.resultStep = -1;
        screen.calls.clear();
        scene = loaded(scenetest::vMap());
        testsupport::SceneRun run(scene, &screen);
        run.run(SWIPE_FRAME);
        return run;
    }
    Outcome finish(testsupport::SceneRun& run, const std::string& feed)
    {
        std::string error;
        EXPECT_TRUE(run.setFeed(feed, &error)) << error;
        run.runToResult(LIMIT);
        Outcome o;
        o.won = run.won();
        o.decided = levelCore(run.scene).decidedStep != 0;
        o.ropesCut = levelCore(run.scene).ropesCut;
        o.decidedStep = levelCore(run.scene).decidedStep;
        o.digest = run.scene->stateDigest();
        return o;
    }
    Outcome play(const std::string& feed)
    {
        GameScene* scene = nullptr;
        testsupport::SceneRun run = start(scene);
        return finish(run, feed);
    }

    // Where the rope crosses the line y, in x (NaN when it does not).
    static float ropeXAt(Bungee* rope, float y)
    {
        for (int i = 0; i + 1 < rope->parts->count(); i++) {
            const Vector p = rope->parts->objectAtIndex(i)->pos;
            const Vector q = rope->parts->objectAtIndex(i + 1)->pos;
            if ((p.y - y) * (q.y - y) <= 0 && p.y != q.y)
                return p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y);
        }
        return std::numeric_limits<float>::quiet_NaN();
    }
};

TEST_F(SwipeOutcome, SwipesAcrossTheVDecideTheLevel)
{
    struct Case {
        const char* what;
        const char* feed;
        bool won;
        int cuts;
    };
    const Case cases[] = {
        {"one move across both ropes", "20 down 40 300\n21 move 600 300\n22 up 600 300\n", true, 2},
        {"three moves within one frame",
         "20 down 40 300\n21 move 230 300\n21 move 420 300\n21 move 600 300\n22 up 600 300\n", true, 2},
        {"fingers 0 and 1 each across one rope in the same frames",
         "20 down 40 300 0\n20 down 600 300 1\n21 move 300 300 0\n21 move 340 300 1\n22 up 300 300 0\n"
         "22 up 340 300 1\n",
         true, 2},
        {"finger 0 alone across the left rope", "20 down 40 300 0\n21 move 300 300 0\n22 up 300 300 0\n", false, 1},
        {"fingers 0 to 3 held, finger 4 swipes",
         "20 down 20 60 0\n20 down 60 60 1\n20 down 100 60 2\n20 down 140 60 3\n"
         "21 down 40 300 4\n22 move 600 300 4\n23 up 600 300 4\n",
         true, 2},
        {"fingers 0 to 4 held, a sixth swipes",
         "20 down 20 60 0\n20 down 60 60 1\n20 down 100 60 2\n20 down 140 60 3\n20 down 180 60 4\n"
         "21 down 40 300 5\n22 move 600 300 5\n23 up 600 300 5\n",
         false, 0},
        {"a tap between the ropes", "20 down 320 300\n21 up 320 300\n", false, 0},
    };
    for (const Case& c : cases) {
        const Outcome first = play(c.feed);
        EXPECT_EQ(c.won, first.won) << c.what;
        EXPECT_EQ(c.won, first.decided) << c.what << ": nothing else ends the level";
        EXPECT_EQ(c.cuts, first.ropesCut) << c.what;
        if (c.won) {
            EXPECT_EQ(0, screen.completedStars) << c.what << ": the result reached the screen, no stars taken";
        }
        const Outcome again = play(c.feed);
        EXPECT_EQ(first.won, again.won) << c.what << ": the same feed again";
        EXPECT_EQ(first.decidedStep, again.decidedStep) << c.what;
        EXPECT_EQ(first.digest, again.digest) << c.what;
    }
}

TEST_F(SwipeOutcome, ASwipeEndingShortOfARopeCutsNothing)
{
    GameScene* scene = nullptr;
    testsupport::SceneRun run = start(scene);
    const float left = ropeXAt(levelCore(scene).grabs->objectAtIndex(0)->rope, 300);
    ASSERT_TRUE(std::isfinite(left));
    const std::string end = std::to_string(static_cast<int>(left) - 10);
    const Outcome o = finish(run, "20 down 40 300\n21 move " + end + " 300\n22 up " + end + " 300\n");
    EXPECT_FALSE(o.decided);
    EXPECT_EQ(0, o.ropesCut);
    EXPECT_EQ(-1, run.resultFrame);
    EXPECT_NE(nullptr, levelCore(scene).candies->objectAtIndex(0)) << "the candy still hangs";
}

} // namespace
