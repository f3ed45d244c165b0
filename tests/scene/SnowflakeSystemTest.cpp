// The snowflake hunt in the step: the fortieth snowflake of the season gives the creature its hat.
#include <gtest/gtest.h>

#include "game/DelayedDispatcher.h"
#include "game/elements/Snowflake.h"
#include "progress/MainPreferences.h"
#include "scene/SceneAccess.h"
#include "scene/SnowflakeSystem.h"
#include "scene/StepFixture.h"
#include "scene/SystemTestAccess.h"

namespace {

using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;

// Prepares saved counts so that one more snowflake brings the total to forty, then checks
// everything that collecting it sets off. collectSnowflake is called directly, without an update
// step, so the queued hat animation can be inspected before it fires. The run is made once under a
// Halloween date and once under a Christmas Eve date.
class SnowflakeSystemTest : public scenetest::StepTest {};

TEST_F(SnowflakeSystemTest, TheFortiethSnowflakeOfTheSeasonGivesTheHatAtOnce)
{
    for (bool halloween : {false, true}) {
        testsupport::DateScope today(halloween ? 10 : 12, halloween ? 31 : 24);
        playLevel(3, 4);
        MainPreferences* preferences = save.preferences;
        // Cleared on each pass, since the first pass leaves the hat bought in the same save.
        preferences->setThemeHatBought(false);
        // 39 elsewhere, of which this level's 1 already counted: this one is the fortieth.
        preferences->setLevelSnowflakes(0, 1, 38);
        preferences->setLevelSnowflakes(3, 4, 0);
        GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<snowflake x=\"10\" y=\"10\"/>"}));
        // The sum before collecting is 38 + 1 = 39; the call raises this level's 1 to 2, which
        // makes 40.
        preferences->setLevelSnowflakes(3, 4, 1);
        ASSERT_EQ(1, sceneSystem<SnowflakeSystem>(scene).list()->count());
        SnowflakeSystemTestAccess::setSnowflakesCollected(sceneSystem<SnowflakeSystem>(scene), 1);
        // Other calls may be queued already, so the hat is looked for as one more, at the end.
        const int pending = levelCore(scene).dispatcher->dispatches->count();
        sceneSystem<SnowflakeSystem>(scene).collectSnowflake(sceneSystem<SnowflakeSystem>(scene).list()->objectAtIndex(0));
        EXPECT_EQ(2, scene->snowflakesCollected());
        EXPECT_EQ(2, preferences->getLevelSnowflakes(3, 4));
        EXPECT_TRUE(preferences->isThemeHatBought());
        ASSERT_EQ(pending + 1, levelCore(scene).dispatcher->dispatches->count());
        Dispatch* hat = levelCore(scene).dispatcher->dispatches->lastObject();
        EXPECT_FLOAT_EQ(halloween ? 0.1f : 0.5f, hat->delay) << "the season's clock is the test's";
        EXPECT_EQ(Creatures::DELAYED_ANIM_WUMPET_SNOWFLAKE, hat->param);
    }
}

} // namespace
