// The stars in the step: each one a candy touches is taken, with its sound, and cheers an idle
// creature.
#include <gtest/gtest.h>

#include "game/elements/Star.h"
#include "graphics/animation/FlashAnimation.h"
#include "resources/ElementScenes.h"
#include "scene/Creatures.h"
#include "scene/SceneAccess.h"
#include "scene/StarSystem.h"
#include "scene/StepFixture.h"

namespace {

using namespace sceneres;
using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;

using StarSystemTest = scenetest::StepTest;

TEST_F(StarSystemTest, EachStarPlaysItsSoundAndExcitesAnIdleCreature)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"1\" y=\"1\"/>",
                                     "<star x=\"100\" y=\"100\"/>", "<star x=\"200\" y=\"100\"/>",
                                     "<star x=\"300\" y=\"100\"/>"}));
    // The creature's idle is 1 s of its scene; it is excited only while idle.
    ASSERT_TRUE(playing(sceneSystem<Creatures>(scene).basicWumpet(), FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE));
    for (int k = 0; k < 3; k++) {
        Star* star = sceneSystem<StarSystem>(scene).list()->objectAtIndex(0);
        hold(scene, 0, star->getPos());
        scene->syncDrawState();
        scene->update(1.0f / 60);
        EXPECT_EQ(k + 1, scene->starsCollected());
        EXPECT_EQ(1, plays(SET_SND_STAR1 + k)) << "104 + the stars collected";
    }
    EXPECT_EQ(0, sceneSystem<StarSystem>(scene).list()->count());
    EXPECT_EQ(3, testsupport::AchievementRecord::steps("acStarsCollected200"));
    EXPECT_EQ(1, plays(SET_SND_MONSTER_EXCITED)) << "once: then it was excited, not idle";
    EXPECT_TRUE(playing(sceneSystem<Creatures>(scene).basicWumpet(), FX_WUMPET_ORIGINAL_CHAR_ANIMATION_EXCITED));
}

} // namespace
