// The snails: one that meets a candy clings to it and makes it heavier, and a second snail takes
// the candy over from the first.
#include <gtest/gtest.h>

#include "game/elements/Snail.h"
#include "game/physics/ConstraintedPoint.h"
#include "scene/GadgetStepFixture.h"
#include "scene/SceneAccess.h"
#include "scene/SnailSystem.h"

namespace {

using scenetest::CREATURE;
using scenetest::MAP_SIZE;

// Sets the candy down on each snail in turn and runs one update step after each placement, reading
// the snails' state and the candy's weight. The two halves depend on each other: the candy must be
// clinging to the first snail before the second can take it over. In state, 1 stands for clinging
// and 2 for having let go.
class SnailSystemTest : public scenetest::GadgetStepTest {};

TEST_F(SnailSystemTest, ASnailMakesItsCandyHeavierAndASecondSnailTakesItOver)
{
    GameScene* scene = level({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"20\" y=\"20\"/>",
                              "<snail x=\"100\" y=\"100\"/>", "<snail x=\"250\" y=\"100\"/>"});
    Snail* first = sceneSystem<SnailSystem>(scene).list()->objectAtIndex(0);
    Snail* second = sceneSystem<SnailSystem>(scene).list()->objectAtIndex(1);
    // Keeps both snails readable through the steps, even if the scene gives up its own reference
    // to one.
    first->retain();
    second->retain();
    ConstraintedPoint* point = scene->getCandyMatPoint(0);
    // Read before any contact, because the 4.8 is checked as an addition to it.
    const float weight = point->weight;
    placeCandy(scene, 0, first->getPos(), Vector{0, 0});
    scene->update(1.0f / 60);
    EXPECT_EQ(1, first->state);
    EXPECT_EQ(0, first->candyIndex);
    EXPECT_FLOAT_EQ(weight + 4.8f, point->weight);

    placeCandy(scene, 0, second->getPos(), Vector{0, 0});
    scene->update(1.0f / 60);
    EXPECT_EQ(2, first->state) << "let go";
    EXPECT_EQ(1, second->state);
    EXPECT_EQ(0, second->candyIndex);
    first->release();
    second->release();
}

} // namespace
