// The water: it floats a candy at its surface and sinks at the design's speed to its bottom, puts
// out a flying rocket under it and lifts a kicked grab's rope head.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/elements/Grab.h"
#include "game/elements/WaterElement.h"
#include "game/gadgets/Rocket.h"
#include "game/physics/Bungee.h"
#include "scene/GadgetStepFixture.h"
#include "scene/SceneAccess.h"
#include "scene/WaterSystem.h"
#include "scene/rockets/RocketSystem.h"

namespace {

using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::overCreature;

class WaterSystemTest : public scenetest::GadgetStepTest {};

TEST_F(WaterSystemTest, FloatingWaterHoldsTheCandyAtItsSurfaceAndSinkingWaterGoesOnToItsBottom)
{
    GameScene* still = level(overCreature({"<gameDesign water=\"220\"/>"}));
    testsupport::SceneRun floating(still, &screen);
    floating.at(scenetest::GADGET_CUT_FRAME, [](GameScene* s) { cutRope(s, 0); });
    floating.run(600);
    const float surface = 960 - 440;
    EXPECT_FLOAT_EQ(440, sceneSystem<WaterSystem>(still).level()) << "without a speed the water stays";
    EXPECT_NEAR(surface, still->getCandyMatPoint(0)->pos.y, 40);
    EXPECT_GE(plays(154), 1) << "it splashed in";

    GameScene* sinking = level(overCreature({"<gameDesign water=\"220\" waterSpeed=\"20\"/>"}));
    testsupport::SceneRun run(sinking, &screen);
    run.at(scenetest::GADGET_CUT_FRAME, [](GameScene* s) { cutRope(s, 0); });
    run.runToResult(1200);
    ASSERT_TRUE(run.won());
    EXPECT_GT(sceneSystem<WaterSystem>(sinking).level(), 0) << "won while there was still water";
    run.run(800);
    EXPECT_FLOAT_EQ(-50, sceneSystem<WaterSystem>(sinking).level());
    EXPECT_FLOAT_EQ(0, sceneSystem<WaterSystem>(sinking).element()->height);
    EXPECT_FLOAT_EQ(960 + 50, sceneSystem<WaterSystem>(sinking).element()->y);
}

TEST_F(WaterSystemTest, ARocketCarriedCandySinksSlowerAndTheWaterPutsItsRocketOut)
{
    // Both candies at rest 100 px under the surface: one free, one carried by a flying rocket.
    const std::vector<std::string> objects = {MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"40\" y=\"20\"/>",
                                              "<candy candyNumber=\"second\" x=\"280\" y=\"20\"/>",
                                              "<rocket x=\"300\" y=\"20\" angle=\"0\" impulse=\"100\" time=\"-1\"/>",
                                              "<gameDesign water=\"200\"/>"};
    GameScene* scene = level(objects);
    Rocket* rocket = sceneSystem<RocketSystem>(scene).rockets()->objectAtIndex(0);
    Candy* carried = levelCore(scene).candies->objectAtIndex(1);
    carried->rocket = rocket;
    rocket->state = ROCKET_FLYING;
    const float depth = 960 - 400 + 100;
    placeCandy(scene, 0, Vector{80, depth}, Vector{0, 0});
    placeCandy(scene, 1, Vector{560, depth}, Vector{0, 0});
    const int putOut = plays(171);
    scene->update(1.0f / 60);
    EXPECT_EQ(ROCKET_EXHAUSTED, rocket->state) << "put out at the first step under water";
    EXPECT_EQ(putOut + 1, plays(171));
    const float free = scene->getCandyMatPoint(0)->pos.y;
    const float held = scene->getCandyMatPoint(1)->pos.y;
    EXPECT_LT(free, depth - 0.5f) << "a free candy rises";
    // The flying rocket took its candy's gravity; the water lifts it 180 times less: the lift's
    // step, then the same again as the point's motion.
    EXPECT_NEAR(depth - 2 * (50.0f / 180) / 60, held, 0.001f);
    carried->rocket = nullptr;
}

TEST_F(WaterSystemTest, WaterLiftsTheRopeHeadOfAKickedGrabUnderItsSurface)
{
    // A kicked grab hangs its candy from a free head; only the one under the water floats.
    auto headRise = [this](bool water, bool kicked) {
        std::vector<std::string> objects = {MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"60\" y=\"440\"/>",
                                            std::string("<grab x=\"60\" y=\"400\" radius=\"-1\" length=\"40\" "
                                                        "candyNumber=\"first\" kickable=\"true\" kicked=\"") +
                                                (kicked ? "true" : "false") + "\"/>"};
        if (water)
            objects.push_back("<gameDesign water=\"200\"/>");
        GameScene* scene = level(objects);
        ConstraintedPoint* head = levelCore(scene).grabs->objectAtIndex(0)->rope->head;
        const float before = head->pos.y;
        scene->update(1.0f / 60);
        return before - head->pos.y;
    };
    EXPECT_GT(headRise(true, true), headRise(false, true) + 1) << "80 px/s up, under the water";
    EXPECT_FLOAT_EQ(headRise(false, false), headRise(true, false)) << "a grab that is not kicked stays";
}

} // namespace
