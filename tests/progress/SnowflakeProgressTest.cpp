// The save data of the snowflake hunt: snowflakes per level under their keys, the levels a pack
// has, when they reach storage, and the hat the fortieth snowflake earns.
#include <gtest/gtest.h>

#include "support/SaveDataFixture.h"

using testsupport::S;

namespace {

class SnowflakeProgress : public testsupport::SaveDataTest {
protected:
    bool isStored(const char* key) { return stored().contains(key); }
};

// The setter changes the mirror and the value under the key, here pack 3, level 7, but leaves the
// file alone. By the restart the count has reached storage.
TEST_F(SnowflakeProgress, ALevelsCountIsStoredUnderItsKeyWithTwoUnderscoresAndSavedOnlyLater)
{
    preferences->savePreferences();
    preferences->setLevelSnowflakes(3, 7, 1);
    EXPECT_EQ(1, preferences->getLevelSnowflakes(3, 7));
    EXPECT_EQ(1, preferences->getIntForKey(S("PREFS_SNOWFLAKES__3_7")));
    EXPECT_EQ(0, stored().integerForKey("PREFS_SNOWFLAKES__3_7")) << "not saved at once";
    restart();
    EXPECT_EQ(1, preferences->getLevelSnowflakes(3, 7)) << "read back into the mirror at the next start";
    EXPECT_EQ(1, preferences->getTotalCollectedSnowflakes());
}

// Packs 0 and 10 end at level 14 and pack 11 at level 19; there is no pack 12. For anything
// outside, the setter does nothing and the getter answers 0.
TEST_F(SnowflakeProgress, LevelsOutsideTheirPackAreIgnored)
{
    struct Case {
        int pack, level;
        bool kept;
    };
    const Case cases[] = {{0, 14, true},   {0, 15, false}, {10, 14, true}, {10, 19, false}, {11, 19, true},
                          {11, 20, false}, {0, -1, false}, {-1, 0, false}, {12, 0, false},  {100, 3, false}};
    for (const Case& c : cases) {
        preferences->setLevelSnowflakes(c.pack, c.level, 1);
        EXPECT_EQ(c.kept ? 1 : 0, preferences->getLevelSnowflakes(c.pack, c.level)) << c.pack << "/" << c.level;
    }
    // One snowflake for each of the three cases kept: 0/14, 10/14 and 11/19.
    EXPECT_EQ(3, preferences->getTotalCollectedSnowflakes());
    EXPECT_EQ(0, preferences->getIntForKey(S("PREFS_SNOWFLAKES__0_15")));
}

// The first loop gives 15 + 15 snowflakes and the second 9, which makes 39, one short. The count
// is checked against forty at start-up, hence the restarts.
TEST_F(SnowflakeProgress, TheFortiethSnowflakeEarnsTheHatWhichThePlayerMayTakeOff)
{
    EXPECT_FALSE(preferences->isThemeHatOn());
    for (int level = 0; level < 15; level++) {
        preferences->setLevelSnowflakes(0, level, 1);
        preferences->setLevelSnowflakes(1, level, 1);
    }
    for (int level = 0; level < 9; level++)
        preferences->setLevelSnowflakes(11, level, 1);
    EXPECT_EQ(39, preferences->getTotalCollectedSnowflakes());
    restart();
    EXPECT_FALSE(preferences->isThemeHatBought());

    preferences->setLevelSnowflakes(11, 19, 1);
    restart();
    EXPECT_TRUE(preferences->isThemeHatBought()) << "forty at start-up";
    EXPECT_TRUE(preferences->isThemeHatOn());
    // Taking the hat off clears a flag of its own; having earned it is not enough to show it.
    preferences->setBooleanForKey(false, S("PREFS_XMAS_HAT_ON"), false);
    EXPECT_FALSE(preferences->isThemeHatOn());
}

// The hat needs its switch on, and then either the earned flag or a total of exactly 40: without
// the flag, 39 and 41 both fail.
TEST_F(SnowflakeProgress, TheHatIsOnWhenWornAndEarnedOrAtExactlyFortySnowflakes)
{
    struct Case {
        bool on, bought;
        int snowflakes;
        bool worn;
    };
    const Case cases[] = {{false, true, 40, false}, {true, true, 0, true}, {true, false, 40, true},
                          {true, false, 39, false}, {true, false, 41, false}};
    for (const Case& c : cases) {
        preferences->setBooleanForKey(c.on, S("PREFS_XMAS_HAT_ON"), false);
        preferences->setBooleanForKey(c.bought, S("PREFS_XMAS_HAT_BOUGHT"), false);
        // One level holds the whole count, overwritten in each case, so it is also the total. No
        // restart may come between, as forty at start-up would set the earned flag.
        preferences->setLevelSnowflakes(2, 0, c.snowflakes);
        EXPECT_EQ(c.worn, preferences->isThemeHatOn()) << c.on << c.bought << " " << c.snowflakes;
    }
}

TEST_F(SnowflakeProgress, ResetForgetsTheSnowflakesButKeepsTheHat)
{
    preferences->setLevelSnowflakes(4, 4, 2);
    preferences->setThemeHatBought(true);
    preferences->resetToDefaults();
    // Mirror and stored value are separate copies, so both are checked.
    EXPECT_EQ(0, preferences->getLevelSnowflakes(4, 4));
    EXPECT_EQ(0, preferences->getIntForKey(S("PREFS_SNOWFLAKES__4_4")));
    EXPECT_TRUE(preferences->isThemeHatBought());
}

} // namespace
