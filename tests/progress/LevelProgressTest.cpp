// The level and pack model of the save data: star bits, states, totals, the level to continue
// with, recording a won level, the reset, the hat, and what a hand-edited save does to them.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "framework/YString.h"
#include "platform/storage/UserDefaults.h"
#include "progress/MainPreferences.h"
#include "support/SaveDataFixture.h"
#include "support/TempDir.h"

using platform::storage::UserDefaults;
using testsupport::S;

namespace {

// Fixture with two ways to prepare a save: winStars goes through the setters, relaunchWithLines
// edits the file behind their back and loads it again.
class LevelProgressTest : public testsupport::SaveDataTest {
protected:
    // Wins levels in order, 3 stars each and the rest on the last, until `total` stars.
    void winStars(int total)
    {
        // winStars(14) gives 3 stars to levels 0 to 3 and 2 to level 4. The walk moves to the next
        // pack after the last level of this one.
        for (int pack = 0; pack < MainPreferences::PACKS_COUNT && total > 0; pack++) {
            for (int level = 0; level < MainPreferences::levelsInPack(pack) && total > 0; level++) {
                const int stars = total < 3 ? total : 3;
                preferences->setLevelStars(pack, level, stars, false);
                // The state is needed as well as the stars, because the totals skip levels that
                // are not won.
                preferences->setLevelStatus(pack, level, LEVEL_WON);
                total -= stars;
            }
        }
    }
    // A save written by hand: the lines go into the file, and the game starts on it.
    void relaunchWithLines(const std::string& lines)
    {
        // Brings the file up to date first, so the edited lines land on top of the current
        // progress.
        preferences->savePreferences();
        std::string text = testsupport::readFile(dir.file("userdefaults.txt"));
        ASSERT_FALSE(text.empty());
        // The header and the records; a line given here replaces the record of its key.
        UserDefaults edited(dir.file("userdefaults.txt"));
        size_t start = 0;
        while (start < lines.size()) {
            size_t end = lines.find('\n', start);
            // Without a closing newline, end is npos and substr stops at the end of the text, so
            // the last line needs no newline.
            std::string line = lines.substr(start, end - start);
            start = end == std::string::npos ? lines.size() : end + 1;
            // The search starts behind the type letter and its space. In "i PREFS_STATUS__2_3 7"
            // the space is found at 19, which gives a key of 17 characters and the value 7. A
            // string value may itself contain spaces.
            const size_t space = line.find(' ', 2);
            const std::string key = line.substr(2, space - 2);
            const std::string value = line.substr(space + 1);
            if (line[0] == 'i')
                edited.setInteger(key, std::stoll(value));
            else
                edited.setString(key, value);
        }
        // The edit must be on disk before the relaunch, which loads from the file.
        ASSERT_TRUE(edited.synchronize());
        relaunch();
    }
};

TEST_F(LevelProgressTest, StarBitsOnlyAccumulateAndTheBestIsTheHighest)
{
    // The arguments are pack, level, stars, blue star, score, snowflakes, superpower used and hint
    // used.
    preferences->recordWonLevel(2, 4, 1, false, 0, 0, false, false);
    preferences->recordWonLevel(2, 4, 3, false, 0, 0, false, false);
    // A win with n stars sets bit n: 1 star gives 0b10 and 3 stars give 0b1000, together 0b1010.
    // The best is the highest star bit set.
    EXPECT_EQ(0b1010, MainPreferences::PACK_LEVEL_FAST_ACCESS[2][4].starBits);
    EXPECT_EQ(3, preferences->getLevelBestStars(2, 4));
    preferences->recordWonLevel(2, 4, 2, false, 0, 0, false, false);
    EXPECT_EQ(3, preferences->getLevelBestStars(2, 4)) << "a worse win keeps the best";
    EXPECT_EQ(0b1110, preferences->getIntForKey(S("PREFS_STARS__2_4"))) << "the cache agrees with the mirror";

    // A blue star in a 0-star win: bits 0 and 4; the pack counts it only with blue stars.
    preferences->recordWonLevel(5, 0, 0, true, 0, 0, false, false);
    EXPECT_EQ(0b10001, MainPreferences::PACK_LEVEL_FAST_ACCESS[5][0].starBits);
    EXPECT_TRUE(preferences->isBlueStarCollected(5, 0));
    EXPECT_EQ(1, preferences->getTotalCollectedStarsInPack(5, true));
    EXPECT_EQ(0, preferences->getTotalCollectedStarsInPack(5, false));

    // Bits without the won state (a cloud copy may bring them) do not count.
    preferences->setLevelStarsEncoded(7, 3, 0b11000);
    preferences->setLevelStatus(7, 3, LEVEL_OPEN);
    EXPECT_EQ(0, preferences->getTotalCollectedStarsInPack(7, true));
    // The two are level 0 of pack 5 and level 3 of pack 7, the second of which is only open.
    EXPECT_EQ(2, preferences->getTotalCollectedBlueStars()) << "blue stars count in any state";
}

TEST_F(LevelProgressTest, TotalsOpenPacksAtTheirThresholds)
{
    struct Case {
        int total;
        int lastOpened;
        int needed;
        int unlocked;
    };
    // The second pack opens at 15 stars, the third at 15 + 35 = 50 and the twelfth at 494 + 1 =
    // 495. The rows on both sides of 15 and 495 pin the exact step, and once the last pack is open
    // the need is 0.
    const Case cases[] = {{0, 1, 15, 1}, {14, 1, 1, 1}, {15, 2, 35, 2}, {494, 11, 1, 11}, {495, 12, 0, 12}, {555, 12, 0, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // Clears the wins of the row before, so the totals rest on this row's winStars alone.
        preferences->resetToDefaults();
        winStars(c.total);
        EXPECT_EQ(c.total, preferences->getTotalCollectedStars());
        EXPECT_EQ(c.lastOpened, preferences->getLastOpenedPack());
        EXPECT_EQ(c.needed, preferences->starsNeededToUnlock());
        EXPECT_EQ(c.unlocked, preferences->getTotalPacksUnlocked());
    }
    // All 555: every pack won, perfect and counted as a 3-star pack.
    EXPECT_EQ(185, preferences->getTotalLevelsWon());
    // The last row's wins are still in place: 11 packs of 15 levels and one of 20 make 185 levels,
    // and 185 * 3 = 555.
    EXPECT_EQ(12, preferences->getTotalPacksCompleted());
    EXPECT_EQ(12, preferences->get3StarPackCount());
    EXPECT_TRUE(preferences->isPackPerfect(11));
}

TEST_F(LevelProgressTest, TheLevelToContinueWithFollowsTheLastPlayedOne)
{
    struct Case {
        int stored;   // the last played level as kept
        bool won;     // the mirror's state of that level
        int pack, level;
    };
    // The pack is in the bits above the low 8 and the level in the low 8. A level not yet won is
    // played again, a won one leads to the next, the end of pack 2 leads to (3, 0), and the end of
    // the last pack goes back to (0, 0).
    const Case cases[] = {
        {11 << 8 | 19, true, 0, 0}, {2 << 8 | 14, true, 3, 0}, {3 << 8 | 4, false, 3, 4}, {3 << 8 | 4, true, 3, 5},
        // Edited by hand: nothing outside the mirror is read.
        {0x7fff, true, 0, 0}, {-1, true, 0, 0}, {0 << 8 | 15, true, 0, 0}, {INT_MIN, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The edited values split into places that do not exist: 0x7fff is pack 127, level 255; -1
        // is pack -1, level 255; INT_MIN is pack -8388608, level 0.
        const int p = c.stored >> 8;
        const int l = c.stored & 255;
        // For the edited rows this call changes nothing, because the setter ignores a level
        // outside its pack.
        preferences->setLevelStatus(p, l, c.won ? LEVEL_WON : LEVEL_OPEN);
        // Written as a raw integer, since the rows include values that no real pack and level
        // would produce.
        preferences->setIntForKey(c.stored, S("PREFS_LAST_PLAYED_LEVEL"), false);
        // No row expects -7, so an output left unset fails the test.
        int pack = -7, level = -7;
        preferences->getPackAndLevelForPlay(pack, level);
        EXPECT_EQ(c.pack, pack);
        EXPECT_EQ(c.level, level);
    }
    preferences->setLastPlayedLevel(3, 14);
    // 3 * 256 + 14 = 782. The string form below counts from 1, so (3, 14) reads "4_15".
    EXPECT_EQ(782, preferences->getIntForKey(S("PREFS_LAST_PLAYED_LEVEL")));
    EXPECT_TRUE(preferences->isLastPlayedLevel(3, 14));
    EXPECT_EQ("4_15", preferences->getLastPlayedLevelString()->asUtf8());
}

TEST_F(LevelProgressTest, SettersIgnoreALevelOutsideItsPack)
{
    // Pack 0 ends at level 14 while pack 11 has 20 levels, so 15 is refused here and 19 is
    // accepted in the next line.
    preferences->setLevelStatus(0, 15, LEVEL_WON);
    preferences->setLevelStatus(11, 19, LEVEL_WON);
    preferences->setLevelScore(-1, 0, 5);
    preferences->savePreferences();
    const UserDefaults file = stored();
    EXPECT_FALSE(file.contains("PREFS_STATUS__0_15"));
    EXPECT_FALSE(file.contains("PREFS_SCORES__-1_0"));
    // LEVEL_WON is 2 in the file. Renumbering the states would change the meaning of existing
    // saves.
    EXPECT_EQ(2, file.integerForKey("PREFS_STATUS__11_19"));
    EXPECT_EQ(LEVEL_WON, preferences->getLevelStatus(11, 19));
    EXPECT_EQ(0, MainPreferences::PACK_LEVEL_FAST_ACCESS[0][15].status) << "the unused slots stay zero";
}

TEST_F(LevelProgressTest, AWonLevelOpensTheNextKeepsTheMostSnowflakesAndTheNextPackOpensByStars)
{
    preferences->recordWonLevel(0, 0, 2, false, 100, 1, false, false);
    EXPECT_EQ(LEVEL_WON, preferences->getLevelStatus(0, 0));
    EXPECT_EQ(LEVEL_OPEN, preferences->getLevelStatus(0, 1));
    EXPECT_EQ(1, preferences->getLevelSnowflakes(0, 0));
    preferences->recordWonLevel(0, 0, 1, false, 50, 0, false, false);
    EXPECT_EQ(1, preferences->getLevelSnowflakes(0, 0)) << "fewer snowflakes keep the stored count";

    // The pack's last level opens nothing in the pack after it.
    preferences->recordWonLevel(0, 14, 3, false, 10, 0, false, false);
    // The first level of a pack is opened by unlockPack, as shown further down, and not by the win
    // before it.
    EXPECT_EQ(LEVEL_LOCKED, preferences->getLevelStatus(1, 0));
    preferences->setLevelStatus(0, 2, LEVEL_WON);
    preferences->recordWonLevel(0, 1, 3, false, 10, 0, false, false);
    EXPECT_EQ(LEVEL_WON, preferences->getLevelStatus(0, 2)) << "a won next level stays won";

    // The wins so far hold 2 + 3 + 3 = 8 stars, short of the 15 that pack 1 needs; level 2 was
    // marked won without stars.
    EXPECT_FALSE(preferences->isPackShouldBeUnlocked(1));
    // Levels 0 to 4 now have 3 stars each, and with the 3 of level 14 the total is 18.
    winStars(15);
    ASSERT_TRUE(preferences->isPackShouldBeUnlocked(1));
    preferences->unlockPack(1, 1);
    EXPECT_EQ(PACK_UNREVEALED, preferences->getPackStatus(1));
    EXPECT_EQ(LEVEL_OPEN, preferences->getLevelStatus(1, 0));
    EXPECT_EQ(2, stored().integerForKey("PREFS_PACK_STATUS__1")) << "unlocking saves";
    preferences->setPackStatus(1, PACK_OPEN);
    // A second unlock must not put the pack back to PACK_UNREVEALED.
    preferences->unlockPack(1, 1);
    EXPECT_EQ(PACK_OPEN, preferences->getPackStatus(1)) << "an open pack stays open";
}

TEST_F(LevelProgressTest, ScoresAreRecordedOnlyWhenBetterWithinBoundsAndUnderAValidDigest)
{
    struct Case {
        const char* name;
        int stored;
        bool breakDigest;
        int score;
        bool superpower;
        ScoreRecord result;
        int after;
    };
    // 6000 is the highest score accepted, the limit included. Refused means the score is out of
    // bounds or the digest does not match; NotBetter means the stored score stands, which also
    // covers a higher score made with a superpower.
    const Case cases[] = {
        {"a new 6000", 0, false, 6000, false, ScoreRecord::Recorded, 6000},
        {"6001 as a first score", 0, false, 6001, false, ScoreRecord::Refused, 0},
        {"worse", 3000, false, 2000, false, ScoreRecord::NotBetter, 3000},
        {"equal", 3000, false, 3000, false, ScoreRecord::NotBetter, 3000},
        {"better with a superpower", 3000, false, 4000, true, ScoreRecord::NotBetter, 3000},
        {"better with the digest broken", 3000, true, 4000, false, ScoreRecord::Refused, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preferences->setLevelScore(4, 2, c.stored);
        // The digest has to follow the score just set, or the rows meant to test the score would
        // be refused for a stale digest.
        preferences->saveScoresHash();
        if (c.breakDigest)
            preferences->setStringForKey(S("00000000000000000000000000000000"), S("SCORES_HASH"), false);
        YString* digestBefore = preferences->getStringForKey(S("SCORES_HASH"));
        // Copied as text before the call, so the later comparison does not depend on the string
        // object.
        const std::string before = digestBefore->asUtf8();
        EXPECT_EQ(c.result, preferences->recordWonLevel(4, 2, 1, false, c.score, 0, c.superpower, false));
        EXPECT_EQ(c.after, preferences->getLevelBestScores(4, 2));
        if (c.result == ScoreRecord::Recorded)
            EXPECT_TRUE(preferences->isScoresHashOK());
        else
            EXPECT_EQ(before, preferences->getStringForKey(S("SCORES_HASH"))->asUtf8()) << "digest unchanged";
    }
    // The last row left the digest broken and 3000 stored. The answer is still NotBetter and not
    // Refused, so the hint is looked at before the digest.
    EXPECT_EQ(ScoreRecord::NotBetter, preferences->recordWonLevel(4, 2, 1, false, 6000, 0, false, true))
        << "a hint was used";
}

TEST_F(LevelProgressTest, AResetOpensTheFirstLevelAndKeepsWhatIsNotProgress)
{
    preferences->setIntForKey(4, S("PREFS_SUPERPOWERS_COUNT"), false);
    // Comes after the count is written, so that the hash belongs to the 4 checked at the end.
    preferences->setSPHash();
    preferences->recordWonLevel(3, 7, 3, true, 900, 2, false, false);
    preferences->setLevelHint(3, 7, true);
    preferences->setThemeHatBought(true);
    preferences->setPackStatus(3, PACK_OPEN);
    preferences->setIntForKey(5, S("PREFS_LASER_COLLIDED__7_1"), false);
    // Puts the 900 points on disk, so the zero read back later must come from the reset.
    preferences->savePreferences();

    preferences->resetToDefaults();
    // What reached the disk at once: zero scores under their own digest, in the same write.
    const UserDefaults file = stored();
    // No save was called since the reset, so resetToDefaults has written the file itself.
    EXPECT_EQ(0, file.integerForKey("PREFS_SCORES__3_7"));
    std::string digest;
    ASSERT_TRUE(file.stringForKey("SCORES_HASH", digest));
    EXPECT_EQ(preferences->getStringForKey(S("SCORES_HASH"))->asUtf8(), digest);
    // Loads the written file again, so the checks below also show that the reset survives a new
    // start.
    relaunch();
    EXPECT_TRUE(preferences->isScoresHashOK()) << "a stop right after the reset leaves scores recordable";

    EXPECT_EQ(LEVEL_OPEN, preferences->getLevelStatus(0, 0));
    EXPECT_EQ(PACK_OPEN, preferences->getPackStatus(0));
    // This includes pack 3, which was set to PACK_OPEN before the reset.
    for (int pack = 1; pack < MainPreferences::PACKS_COUNT; pack++)
        EXPECT_EQ(PACK_LOCKED, preferences->getPackStatus(pack)) << pack;
    // Level (0, 0) was found open above, so a count of 1 over all packs leaves no room for
    // another.
    int open = 0;
    for (int pack = 0; pack < MainPreferences::PACKS_COUNT; pack++)
        for (int level = 0; level < MainPreferences::levelsInPack(pack); level++)
            open += preferences->getLevelStatus(pack, level) != LEVEL_LOCKED ? 1 : 0;
    EXPECT_EQ(1, open) << "only the first level is open";
    EXPECT_EQ(0, preferences->getTotalCollectedStars());
    // Was 5 before the reset, so this counter is treated as progress.
    EXPECT_EQ(0, preferences->getIntForKey(S("PREFS_LASER_COLLIDED__7_1")));
    EXPECT_TRUE(preferences->isLevelHintBought(3, 7)) << "hint flags are kept";
    EXPECT_TRUE(preferences->isThemeHatBought()) << "the hat is kept";
    EXPECT_EQ(4, preferences->getSPCount()) << "the stock is kept";
    EXPECT_TRUE(preferences->isSPHashValid());
    EXPECT_EQ(-1, preferences->getScrollToPack());
    EXPECT_EQ(MainPreferences::BOXES_AT_START, preferences->getActivePack());
}

TEST_F(LevelProgressTest, TheHatIsWornWhenEarnedUnlessSwitchedOff)
{
    // 10 levels with 4 snowflakes make the 40 that earn the hat. They count although none of these
    // levels was won.
    for (int level = 0; level < 10; level++)
        preferences->setLevelSnowflakes(1, level, 4);
    ASSERT_EQ(40, preferences->getTotalCollectedSnowflakes());
    preferences->setBooleanForKey(false, S("PREFS_XMAS_HAT_ON"), false);
    EXPECT_FALSE(preferences->isThemeHatOn());
    preferences->toggleThemeHat();
    EXPECT_TRUE(preferences->isThemeHatOn()) << "40 snowflakes wear it even before it is marked earned";
    preferences->toggleThemeHat();
    EXPECT_FALSE(preferences->isThemeHatOn());

    // A start with 40 snowflakes earns it.
    restart();
    // The last toggle left the hat switched off, so this start both marks it as earned and puts it
    // on.
    EXPECT_TRUE(preferences->isThemeHatBought());
    EXPECT_TRUE(preferences->isThemeHatOn());
}

TEST_F(LevelProgressTest, OutOfRangeValuesLoadAsStoredAndEveryReadStaysDefined)
{
    // The raw lines skip the setters and the digest, so the load meets values that the game's own
    // calls would not have stored together.
    relaunchWithLines("i PREFS_STATUS__2_3 7\n"
                      "i PREFS_STARS__2_3 -1\n"
                      "i PREFS_SCORES__2_3 1000000000\n"
                      "i PREFS_SNOWFLAKES__2_3 -5\n"
                      "i PREFS_SNOWFLAKES__2_4 2147483647\n"
                      "i PREFS_SNOWFLAKES__2_5 2147483647\n"
                      "i PREFS_LAST_PLAYED_LEVEL 32767");
    EXPECT_EQ(7, preferences->getLevelStatus(2, 3));
    EXPECT_EQ(-1, MainPreferences::PACK_LEVEL_FAST_ACCESS[2][3].starBits);
    EXPECT_EQ(1000000000, preferences->getLevelBestScores(2, 3));
    EXPECT_EQ(-5, preferences->getLevelSnowflakes(2, 3));
    // -1 has every bit set, yet the best stays at 3 because no higher bit counts as a star result.
    EXPECT_EQ(3, preferences->getLevelBestStars(2, 3));
    EXPECT_EQ(0, preferences->getTotalCollectedStarsInPack(2, true)) << "status 7 is not won";
    // 2147483647 twice minus 5 is 4294967289, which would wrap to -7 in an int; the total stops at
    // INT_MAX instead.
    EXPECT_EQ(INT_MAX, preferences->getTotalCollectedSnowflakes()) << "the sum does not wrap";
    int pack = -1, level = -1;
    // 32767 splits into pack 127, level 255, so play starts again at the first level.
    preferences->getPackAndLevelForPlay(pack, level);
    EXPECT_EQ(0, pack);
    EXPECT_EQ(0, level);
    // The edited score no longer matches its digest: nothing more is recorded.
    EXPECT_FALSE(preferences->isScoresHashOK());
    // 10 is within bounds and better than 0, so the refusal comes from the digest alone: one
    // edited score in pack 2 blocks recording in pack 0 too.
    EXPECT_EQ(ScoreRecord::Refused, preferences->recordWonLevel(0, 0, 3, false, 10, 0, false, false));
    EXPECT_EQ(0, preferences->getLevelBestScores(0, 0));
}

} // namespace
