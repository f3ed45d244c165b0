// The air pumps: how hard and which way a puff blows what lies in front of the nozzle, what it
// leaves alone, its sounds and dirt, and the tapped pump's delay before it blows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/ValueHelpers.h"
#include "game/LevelRandom.h"
#include "game/effects/GadgetParticles.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Pump.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/AnimationsPool.h"
#include "scene/AxeSystem.h"
#include "scene/BombSystem.h"
#include "scene/GadgetRulesFixture.h"
#include "scene/GadgetStepFixture.h"
#include "scene/PumpSystem.h"
#include "scene/SceneFixture.h"
#include "scene/SceneAccess.h"
#include "support/FixedStep.h"

namespace {

using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::firstIn;
using scenetest::mapOf;

// Calls the pump system's methods directly on a built level, one call at a time, so the result is
// that of the call and not of a whole step.
class PumpSystemTest : public scenetest::GadgetRulesTest {};

// A pump in the level's step.
class PumpStep : public scenetest::GadgetStepTest {};

TEST_F(PumpSystemTest, APumpBlowsHardestAtItsNozzleAndNothingBesideOrBehind)
{
    struct Case {
        const char* what;
        float angle;     // the map's: -90 blows up the screen, 0 to the right
        // In scene pixels, since it is added to the pump's own x and y: x counts along the air
        // from the pump, y sideways. The map text below is in map units, two pixels each.
        Vector ahead;    // the candy from the pump: along the air, across it
        // Falls in a straight line with the distance: (290 - distance) * 725 / 290, or 2.5 for
        // each pixel left of 290. At 145 px that is 145 * 2.5 = 362.5, at 280 px 10 * 2.5 = 25.
        // Across the air, 91 px is still blown at full strength for its distance and 93 px not at
        // all.
        float force;
    };
    const Case cases[] = {
        {"just in front", -90, {1, 0}, 289 * 725.0f / 290},
        {"145 px ahead: half", -90, {145, 0}, 362.5f},
        {"280 px ahead", -90, {280, 0}, 10 * 725.0f / 290},
        {"beside the column", -90, {100, 114 / 2 + 70 / 2 + 1}, 0},
        {"at the edge of the column", -90, {100, 114 / 2 + 70 / 2 - 1}, 190 * 725.0f / 290},
        {"behind the pump", -90, {-10, 0}, 0},
        {"a pump turned to the right, 145 px ahead", 0, {145, 0}, 362.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* s = level({"<pump x=\"160\" y=\"240\" angle=\"" + std::to_string(c.angle) + "\"/>",
                              "<candy x=\"20\" y=\"20\" candyNumber=\"first\"/>"});
        Pump* pump = sceneSystem<PumpSystem>(s).list()->objectAtIndex(0);
        Candy* candy = levelCore(s).candies->objectAtIndex(0);
        ConstraintedPoint* p = s->getCandyMatPoint(0);
        // The air's way and the way across it.
        const Vector along = vectRotate(Vector{0, -1}, pump->angleRadians);
        const Vector across = vectRotate(Vector{1, 0}, pump->angleRadians);
        // The candy's own position is moved, while its physics point stays where the load left it:
        // the flow is judged by where the candy stands, and the push shows on the point. The
        // corner must be worked out again after x and y change, as the box is tested from it.
        candy->x = pump->x + along.x * c.ahead.x + across.x * c.ahead.y;
        candy->y = pump->y + along.y * c.ahead.x + across.y * c.ahead.y;
        calculateTopLeft(candy);
        const Vector before = p->pos;
        // True in all the cases, also where the force is 0, so the result does not tell whether
        // anything was blown.
        EXPECT_TRUE(sceneSystem<PumpSystem>(s).handlePumpFlow(pump, p, candy, kStep));
        // The push is a shift of the position within the same step: 362.5 * 1/60 is about 6.04 px.
        // Both axes are compared, so a sideways drift fails too.
        EXPECT_NEAR(along.x * c.force * kStep, p->pos.x - before.x, 2e-3);
        EXPECT_NEAR(along.y * c.force * kStep, p->pos.y - before.y, 2e-3);
    }
}

TEST_F(PumpSystemTest, APuffBlowsWhatIsLooseInFrontOfThePump)
{
    // Everything straight ahead of a pump that blows up the screen, far enough apart that the
    // step sets no bomb off and no axe breaks a candy.
    const std::vector<std::string> objects = {
        "<pump x=\"160\" y=\"400\" angle=\"-90\"/>",
        "<candy x=\"130\" y=\"380\" candyNumber=\"first\"/>",
        "<candy x=\"190\" y=\"380\" candyNumber=\"second\" isDriven=\"true\"/>",
        "<bomb x=\"130\" y=\"330\"/>",
        "<bomb x=\"190\" y=\"330\" bombNumber=\"second\"/>",
        "<axe x=\"160\" y=\"280\"/>",
        "<bomb x=\"100\" y=\"100\" bombNumber=\"third\"/>",
        "<grab x=\"160\" y=\"360\" radius=\"-1\" length=\"200\" candyNumber=\"third\" bombed=\"true\" kickable=\"true\" kicked=\"true\" "
        "moveLength=\"-1\"/>",
        "<grab x=\"150\" y=\"360\" radius=\"-1\" length=\"200\" candyNumber=\"third\" bombed=\"true\" kickable=\"true\" "
        "moveLength=\"-1\"/>",
    };
    struct Case {
        const char* what;
        bool levelOver;
    };
    for (const Case c : {Case{"in play", false}, Case{"once the level is over", true}}) {
        SCOPED_TRACE(c.what);
        GameScene* s = level(objects);
        Pump* pump = sceneSystem<PumpSystem>(s).list()->objectAtIndex(0);
        // Marked as exploded by hand: it keeps its point and its place in the list, but a puff
        // must pass it by.
        sceneSystem<BombSystem>(s).list()->objectAtIndex(1)->exploded = true;
        levelCore(s).inputLocked = c.levelOver;
        // The order here must match moved and names below, which are read by the same index.
        std::vector<ConstraintedPoint*> points = {s->getCandyMatPoint(0), s->getCandyMatPoint(1),
                                                  sceneSystem<BombSystem>(s).list()->objectAtIndex(0)->point,
                                                  sceneSystem<BombSystem>(s).list()->objectAtIndex(1)->point,
                                                  sceneSystem<AxeSystem>(s).list()->objectAtIndex(0)->point,
                                                  levelCore(s).grabs->objectAtIndex(0)->rope->head,
                                                  levelCore(s).grabs->objectAtIndex(1)->rope->head};
        // Where the last frame laid the grabs out: their boxes are tested there.
        for (int i = 0; i < levelCore(s).grabs->count(); i++)
            calculateTopLeft(levelCore(s).grabs->objectAtIndex(i));
        std::vector<float> ys;
        for (ConstraintedPoint* p : points)
            ys.push_back(p->pos.y);
        const size_t sounds = calls().size();
        sceneSystem<PumpSystem>(s).operatePump(pump, kStep);

        const bool moved[] = {true, false, true, false, true, true, false};
        const char* const names[] = {"candy", "winged candy", "bomb", "exploded bomb", "axe", "kicked grab's head",
                                     "grab's head"};
        // Blown up the screen means a smaller y. With the level over none of the seven may rise,
        // but the checks after the loop hold in both cases: the pump still plays its timeline, one
        // sound and its dirt.
        for (size_t i = 0; i < points.size(); i++)
            EXPECT_EQ(moved[i] && !c.levelOver, points[i]->pos.y < ys[i]) << names[i];

        EXPECT_TRUE(pump->isTimelineAtIndexPlaying(0));
        ASSERT_EQ(sounds + 1, calls().size());
        const std::string sound = calls().back();
        EXPECT_TRUE(sound == "play 162 loop 0 volume 1" || sound == "play 163 loop 0 volume 1" ||
                    sound == "play 164 loop 0 volume 1" || sound == "play 165 loop 0 volume 1")
            << sound;
        PumpDirt* dirt = firstIn<PumpDirt>(levelCore(s).animations);
        ASSERT_NE(nullptr, dirt);
        EXPECT_EQ(5, dirt->particleCount);
        EXPECT_NEAR(pump->x, dirt->x, 1e-3);
        EXPECT_NEAR(pump->y - 40, dirt->y, 1e-3) << "40 px toward the nozzle";
        EXPECT_NEAR(-90, dirt->angle, 1e-3);
    }
}

TEST_F(PumpSystemTest, EachOfTheFourPumpSoundsComesUp)
{
    GameScene* s = level({"<pump x=\"160\" y=\"400\"/>"});
    // A fixed seed makes the hundred draws the same in every run. The whole log is compared as a
    // set, so a fifth sound, from the load as well, would fail the test.
    levelCore(s).levelRandom.seed(7);
    for (int i = 0; i < 100; i++)
        sceneSystem<PumpSystem>(s).operatePump(sceneSystem<PumpSystem>(s).list()->objectAtIndex(0), kStep);
    std::set<std::string> heard(calls().begin(), calls().end());
    EXPECT_EQ((std::set<std::string>{"play 162 loop 0 volume 1", "play 163 loop 0 volume 1",
                                     "play 164 loop 0 volume 1", "play 165 loop 0 volume 1"}),
              heard);
}

TEST_F(PumpStep, ATappedPumpBlowsAtTheStepItsTwentiethOfASecondRunsOut)
{
    GameScene* scene = level({MAP_SIZE, CREATURE, "<pump x=\"20\" y=\"200\" angle=\"0\"/>"});
    Pump* pump = sceneSystem<PumpSystem>(scene).list()->objectAtIndex(0);
    const float x = pump->drawX + pump->bb.x + pump->bb.w / 2;
    const float y = pump->drawY + pump->bb.y + pump->bb.h / 2;
    testsupport::SceneRun run(scene, &screen);
    const std::string at = std::to_string(int(x)) + " " + std::to_string(int(y));
    ASSERT_TRUE(run.setFeed("5 down " + at + "\n6 up " + at + "\n"));
    // Sums the four sounds, as the pump picks one of them at random for a puff.
    auto puffs = [this] {
        int n = 0;
        for (int id = 162; id <= 165; id++)
            n += plays(id);
        return n;
    };
    // Runs frames 0 to 5. The tap of frame 5 starts the timer at 0.05 before that frame's step,
    // which takes off the first 1/60; frame 6 takes the second, and frame 7 brings it to 0 and
    // blows. The release at frame 6 does not cancel the wait.
    run.run(6);
    EXPECT_FLOAT_EQ(0.05f - 1.0f / 60, pump->touchTimer) << "tapped before frame 5's step";
    run.run(1);
    EXPECT_EQ(0, puffs());
    run.run(1);
    EXPECT_EQ(1, puffs()) << "three steps of 1/60 s";
    EXPECT_EQ(0, pump->touchTimer);
    run.run(30);
    EXPECT_EQ(1, puffs()) << "a timer at 0 blows nothing more";
}

} // namespace
