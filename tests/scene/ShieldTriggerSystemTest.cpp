// The shield trigger: candies entering it together switch the shield once, and a candy switches
// it again only after it has left and come back.
#include <gtest/gtest.h>

#include "game/elements/ShieldTrigger.h"
#include "scene/GadgetStepFixture.h"
#include "scene/SceneAccess.h"
#include "scene/ShieldTriggerSystem.h"

namespace {

using namespace sceneres;
using scenetest::CREATURE;
using scenetest::MAP_SIZE;

class ShieldTriggerSteps : public scenetest::GadgetStepTest {};

TEST_F(ShieldTriggerSteps, CandiesEnteringAShieldTriggerTogetherSwitchItOnce)
{
    GameScene* scene = level({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"20\" y=\"20\"/>",
                              "<candy candyNumber=\"second\" x=\"40\" y=\"20\"/>", "<shieldTrigger x=\"160\" y=\"100\"/>"});
    ShieldTrigger* trigger = scene->system<ShieldTriggerSystem>().shieldTriggers()->objectAtIndex(0);
    auto place = [&](float d0, float d1) {
        placeCandy(scene, 0, Vector{trigger->x - d0, trigger->y}, Vector{0, 2});
        placeCandy(scene, 1, Vector{trigger->x + d1, trigger->y}, Vector{0, 2});
        scene->update(1.0f / 60);
    };
    place(20, 39);
    EXPECT_EQ(1, plays(SET_SND_SHIELD_TRIGGER));
    EXPECT_TRUE(levelCore(scene).candies->objectAtIndex(0)->inShieldTrigger);
    EXPECT_TRUE(levelCore(scene).candies->objectAtIndex(1)->inShieldTrigger);
    EXPECT_TRUE(levelCore(scene).candies->objectAtIndex(0)->getChild(CANDY_CHILD_DOOR)->visible);
    place(10, 10);
    EXPECT_EQ(1, plays(SET_SND_SHIELD_TRIGGER)) << "still inside";
    place(10, 60);
    place(10, 10);
    EXPECT_EQ(2, plays(SET_SND_SHIELD_TRIGGER)) << "the second candy left and came back";
}

} // namespace
