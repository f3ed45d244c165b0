// The hidden element: under superpowers a candy near it takes the blue star, once a level.
#include <gtest/gtest.h>

#include "game/elements/HiddenElement.h"
#include "graphics/animation/FlashAnimation.h"
#include "scene/GadgetStepFixture.h"
#include "scene/HiddenElementSystem.h"
#include "scene/SceneAccess.h"
#include "scene/StarSystem.h"
#include "scene/SuperpowerSystem.h"
#include "scene/SuperpowerSystemTestAccess.h"

namespace {

using namespace sceneres;
using scenetest::CREATURE;
using scenetest::MAP_SIZE;

class HiddenElementSteps : public scenetest::GadgetStepTest {};

TEST_F(HiddenElementSteps, TheBlueStarIsTakenOnlyUnderSuperpowersNearItAndOnceALevel)
{
    // The table brackets the reach: a candy 30 away takes the star, one 75 away does not. The
    // third case puts the candy right on the flower without superpowers, so distance alone must
    // not be enough.
    struct Case {
        int superpowers;
        float distance;
        bool taken;
    } cases[] = {{1, 30, true}, {1, 75, false}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Two flowers share one spot, so a candy near the first is just as near the second. That
        // is what makes the single achievement step below prove the once-a-level rule.
        GameScene* scene = level({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"20\" y=\"20\"/>",
                                  "<hiddenElement x=\"160\" y=\"100\"/>", "<hiddenElement x=\"160\" y=\"100\"/>"});
        // The first case records a step and the later ones expect 0, so the record has to start
        // empty for each.
        achievements.clear();
        HiddenElement* flower = sceneSystem<HiddenElementSystem>(scene).list()->objectAtIndex(0);
        ASSERT_NE(nullptr, flower);
        SuperpowerSystemTestAccess::setPowers(sceneSystem<SuperpowerSystem>(scene), c.superpowers);
        placeCandy(scene, 0, Vector{flower->x + c.distance, flower->y}, Vector{0, 0});
        scene->update(1.0f / 60);
        EXPECT_EQ(c.taken, scene->blueStarTaken());
        EXPECT_EQ(c.taken, sceneSystem<StarSystem>(scene).hudStar(3)->visible);
        EXPECT_EQ(c.taken ? 1 : 0, testsupport::AchievementRecord::steps("acStarsCollected200")) << "one of the two flowers";
        // Three states come out of two facts: 30 away with powers is collected, 75 away with
        // powers is shown but left, and no powers keeps it hidden.
        EXPECT_EQ(c.taken ? HIDDEN_STAR_COLLECTED : c.superpowers ? HIDDEN_STAR_SHOWN : HIDDEN_STAR_HIDDEN,
                  flower->starState);
    }
}

} // namespace
