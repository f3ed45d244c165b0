// Challenges: what each kind counts, its time limit and end date, the registry's start, restore,
// check and cancel, and what an edited save can make of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/Trace.h"
#include "progress/Challenge.h"
#include "support/SaveDataFixture.h"

using testsupport::S;

namespace {

// Far inside the shifted clock's range, at noon so that no date line is near.
const double T0 = 1893499200.0; // 2030-01-01 12:00 UTC

// Fixture that drives the shared registry through a clock the test moves by hand. Trace lines are
// collected too, so a test can count what was reported as well as read what was stored.
class ChallengeTest : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        now = T0;
        // The clock is a static hook, so the real one is kept here and put back in TearDown. The
        // replacement captures this and reads now at each call, so assigning now moves time at
        // once.
        wallClock = Challenge::clock;
        Challenge::clock = [this] { return now; };
        // Static as well: a level won in an earlier test would otherwise decide whether this
        // test's first win continues a row.
        WalkthroughChallenge::lastLevelIndex = -1;
        platform::trace::setEnabled(true);
        platform::trace::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override
    {
        // The registry is shared by the whole process, so a challenge left running would be found
        // active by the next test.
        rewards()->endChallenge();
        rewards()->activeIndex = 0;
        // The sink and the clock both hold this. They must be gone before the fixture is
        // destroyed, or a later trace line or time query would use a dead object.
        platform::trace::setSink(nullptr);
        platform::trace::setEnabled(false);
        Challenge::clock = wallClock;
        WalkthroughChallenge::lastLevelIndex = -1;
        SaveDataTest::TearDown();
    }
    static Rewards* rewards() { return Rewards::sharedRewards(); }
    // Started as the network would start it, with an end date far ahead.
    Challenge* startNamed(const char* name)
    {
        rewards()->onStartChallenge(S(name), 2099, 12, 31);
        return rewards()->activeChallenge();
    }
    void act(int type, int pack, int level, int value)
    {
        // A failed ASSERT returns from this helper alone, not from the test. It keeps the next
        // line from using a null challenge, but the test body runs on.
        ASSERT_TRUE(rewards()->isChallengeActive());
        rewards()->activeChallenge()->onChallengeAction(ChallengeAction{type, pack, level, value});
    }
    void win(int pack, int level, int stars) { act(CHALLENGE_ACTION_LEVEL_WON, pack, level, stars); }
    // Hides the base's stored() without arguments, which is why inSave has to name SaveDataTest
    // when it wants that one.
    int stored(const char* key) { return preferences->getIntForKey(S(key)); }
    // Whether a save now would write the key.
    bool inSave(const char* key)
    {
        // Written out first, because the question is what the save holds after a write, not what
        // the preferences hold in memory.
        preferences->savePreferences();
        return SaveDataTest::stored().contains(key);
    }
    // Counts whole-line matches, so a report with another value or show flag does not add to the
    // number.
    int reports(const std::string& line)
    {
        int n = 0;
        for (const std::string& l : lines)
            n += l == line;
        return n;
    }

    double now = T0;
    std::function<double()> wallClock;
    std::vector<std::string> lines;
};

// Each level adds its best result so far to the total. Level 5 of pack 2 gives 4, then 6 in place
// of 4, and a later 3 changes nothing; 4 more from another pack make 6 + 4 = 10.
TEST_F(ChallengeTest, ChainCutCountsOnlyALevelsImprovementsAndWinsAtTen)
{
    startNamed("ChainCutChallenge");
    act(CHALLENGE_ACTION_CHAINS_CUT, 2, 5, 4);
    act(CHALLENGE_ACTION_CHAINS_CUT, 2, 5, 6);
    EXPECT_EQ(6, stored("CHALLENGE_CHAIN_CUT_COUNT"));
    act(CHALLENGE_ACTION_CHAINS_CUT, 2, 5, 3);
    EXPECT_EQ(6, stored("CHALLENGE_CHAIN_CUT_COUNT"));
    act(CHALLENGE_ACTION_LEVEL_WON, 2, 6, 3); // not this kind's action
    EXPECT_EQ(6, stored("CHALLENGE_CHAIN_CUT_COUNT"));
    EXPECT_FALSE(rewards()->activeChallenge()->isWin());

    act(CHALLENGE_ACTION_CHAINS_CUT, 3, 0, 4);
    EXPECT_EQ(10, stored("CHALLENGE_CHAIN_CUT_COUNT"));
    EXPECT_TRUE(rewards()->activeChallenge()->isWin());
    EXPECT_TRUE(preferences->getBooleanForKey(S("CHALLENGE_CHAIN_CUT_VICTORY")));
    EXPECT_EQ(100, rewards()->activeChallenge()->percentCompleted());
    EXPECT_EQ(1, reports("rewards ChainCutChallenge value=1 show=1"));
}

TEST_F(ChallengeTest, ATimedChallengeIsLostAfterItsLimitToTheSecond)
{
    Challenge* c = startNamed("ChainCutChallenge");
    EXPECT_EQ(15, c->minutesLeft());
    // 15 minutes are 900 seconds and the last of them still belongs to the player: at 900 nothing
    // is left but the challenge is not lost, at 901 it is.
    now = T0 + 900;
    EXPECT_FALSE(c->isLoose());
    EXPECT_EQ(0, c->minutesLeft());
    now = T0 + 901;
    EXPECT_TRUE(c->isLoose());
    EXPECT_EQ(0, c->minutesLeft());
    // A lost challenge counts nothing more.
    act(CHALLENGE_ACTION_CHAINS_CUT, 0, 0, 10);
    // Ten chains would have met the target in one action, so a count of 0 shows that the loss
    // stopped it before any counting.
    EXPECT_EQ(0, stored("CHALLENGE_CHAIN_CUT_COUNT"));
    EXPECT_FALSE(c->isWin());
    // Restarting gives it its time again.
    c->restart();
    EXPECT_FALSE(c->isLoose());
    EXPECT_EQ(15, c->minutesLeft());
}

TEST_F(ChallengeTest, InARowThreeStarWins)
{
    struct Case {
        const char* what;
        std::vector<std::vector<int>> wins; // pack, level, stars
        int count;
        bool won;
    };
    // The row follows one running order over all packs: pack 10 ends at level 14, pack 11 at level
    // 19, and after that comes level 0 of pack 0. A win with the wrong stars leaves 0, while a
    // three-star win out of order leaves 1, since it opens a row itself.
    const Case cases[] = {
        {"five in a row", {{0, 0, 3}, {0, 1, 3}, {0, 2, 3}, {0, 3, 3}, {0, 4, 3}}, 5, true},
        {"two stars break the row", {{0, 0, 3}, {0, 1, 3}, {0, 2, 2}}, 0, false},
        {"a new row after the break", {{0, 0, 3}, {0, 1, 3}, {0, 2, 2}, {0, 3, 3}}, 1, false},
        {"a skipped level breaks it", {{0, 0, 3}, {0, 2, 3}}, 1, false},
        {"pack 10's last, then pack 11", {{10, 14, 3}, {11, 0, 3}}, 2, false},
        {"the last level of all, then the first", {{11, 19, 3}, {0, 0, 3}}, 2, false},
        {"the same level again starts a new row", {{4, 4, 3}, {4, 5, 3}, {4, 5, 3}}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, so that the last level of the case before cannot make this one's
        // first win look like a continuation.
        WalkthroughChallenge::lastLevelIndex = -1;
        startNamed("Walkthrough_INROW_THREESTARS_SESSION_Challenge");
        for (const std::vector<int>& w : c.wins)
            win(w[0], w[1], w[2]);
        EXPECT_EQ(c.count, stored("CHALLENGE_WALKTHROUGH_COUNT"));
        EXPECT_EQ(c.won, rewards()->activeChallenge()->isWin());
        rewards()->endChallenge();
    }
}

TEST_F(ChallengeTest, ABrokenRowClearsEveryPacksLevels)
{
    startNamed("Walkthrough_INROW_THREESTARS_SESSION_Challenge");
    win(0, 0, 3);
    win(0, 1, 3);
    // One bit a level: levels 0 and 1 give 1 + 2 = 3.
    EXPECT_EQ(3, stored("CHALLENGE_WALKTHROUGH_LEVELS_0"));
    win(0, 2, 2);
    EXPECT_EQ(0, stored("CHALLENGE_WALKTHROUGH_LEVELS_0"));
    win(0, 3, 3);
    // Level 3 alone is bit 3, which is 8. Had the break left the first two levels in place, this
    // would be 8 + 3 = 11.
    EXPECT_EQ(8, stored("CHALLENGE_WALKTHROUGH_LEVELS_0"));
}

TEST_F(ChallengeTest, InPackCountsTheBestPackOnly)
{
    startNamed("Walkthrough_INPACK_THREESTARS_TIME_Challenge");
    // Two packs advance side by side to 14 levels each. The count is the larger of the two, not
    // their sum of 28, so the target of 15 is still one short.
    for (int level = 0; level < 14; ++level) {
        win(3, level, 3);
        win(4, level, 3);
    }
    EXPECT_EQ(14, stored("CHALLENGE_WALKTHROUGH_COUNT"));
    EXPECT_FALSE(rewards()->activeChallenge()->isWin());
    rewards()->endChallenge();

    startNamed("Walkthrough_INPACK_THREESTARS_TIME_Challenge");
    // Pack 11 has 20 levels and any 15 of them are enough; here they are 5 to 19.
    for (int level = 5; level < 20; ++level)
        win(11, level, 3);
    EXPECT_EQ(15, stored("CHALLENGE_WALKTHROUGH_COUNT"));
    EXPECT_TRUE(rewards()->activeChallenge()->isWin());
    EXPECT_EQ(1, reports("rewards Walkthrough_INPACK_THREESTARS_TIME_Challenge value=1 show=1"));
}

TEST_F(ChallengeTest, NoStarsWinsLastOneLaunch)
{
    startNamed("Walkthrough_NOSTARS_SESSION_Challenge");
    // A session challenge has no time limit, and -1 says so; 0 would read as time run out.
    EXPECT_EQ(-1, rewards()->activeChallenge()->minutesLeft());
    win(0, 0, 1);
    EXPECT_EQ(0, stored("CHALLENGE_WALKTHROUGH_COUNT"));
    for (int level = 0; level < 4; ++level)
        win(1, level, 0);
    EXPECT_EQ(4, stored("CHALLENGE_WALKTHROUGH_COUNT"));
    // Four of the five wanted levels: 4 * 100 / 5 = 80.
    EXPECT_EQ(80, rewards()->activeChallenge()->percentCompleted());

    // The game quits and starts again: the challenge is back, its progress is not.
    rewards()->setActiveChallenge(nullptr);
    restart();
    rewards()->restoreChallenge();
    ASSERT_TRUE(rewards()->isChallengeActive());
    EXPECT_EQ(2, rewards()->activeIndex);
    EXPECT_EQ(2, stored("CURRENT_CHALLENGE")); // still there for the next launch
    EXPECT_EQ(0, stored("CHALLENGE_WALKTHROUGH_COUNT"));
    // Levels 0 to 3 were won before the restart and count again now, so the restore cleared the
    // level bits along with the count.
    for (int level = 0; level < 5; ++level)
        win(1, level, 0);
    EXPECT_TRUE(rewards()->activeChallenge()->isWin());
}

TEST_F(ChallengeTest, ATimedChallengeRunsOnAcrossLaunches)
{
    startNamed("Walkthrough_INPACK_ANYSTARS_TIME_Challenge");
    win(5, 0, 1);
    win(5, 1, 2);
    rewards()->setActiveChallenge(nullptr);
    restart();
    // 600 of the 900 seconds passed between the launches. The limit runs from the stored start
    // time, which leaves 300 seconds, or 5 minutes.
    now = T0 + 600;
    rewards()->restoreChallenge();
    Challenge* c = rewards()->activeChallenge();
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(5, c->minutesLeft());
    // Integer division: 200 / 15 gives 13.
    EXPECT_EQ(2 * 100 / 15, c->percentCompleted());
    // Zero stars are enough for the any-stars kind, and the count goes on from the stored 2 to 3.
    win(5, 2, 0);
    EXPECT_EQ(3, stored("CHALLENGE_WALKTHROUGH_COUNT"));
    EXPECT_EQ("31.12.2099", c->getExpirationDate()->asUtf8());
}

TEST_F(ChallengeTest, TheAncestorCountsFiveLevelsAPack)
{
    Challenge* c = startNamed("AncestorAteCandyChallenge");
    EXPECT_EQ(1440, c->minutesLeft());
    // Six levels are tried in each of six packs but the sixth adds nothing, so the count is 6 * 5
    // = 30 and not 36. The bits of pack 0 stop at level 4, which is 0x1f.
    for (int pack = 0; pack < 6; ++pack)
        for (int level = 0; level < 6; ++level)
            act(CHALLENGE_ACTION_ANCESTOR_ATE_CANDY, pack, level, 1);
    EXPECT_EQ(30, stored("CHALLENGE_ANC_ATE_CANDY_COUNT"));
    EXPECT_EQ(0x1f, stored("CHALLENGE_ANC_ATE_CANDY_LEVELS_0"));
    EXPECT_EQ(50, c->percentCompleted());
    act(CHALLENGE_ACTION_ANCESTOR_ATE_CANDY, 6, 0, 0); // only value 1 counts
    act(CHALLENGE_ACTION_ANCESTOR_ATE_CANDY, 12, 0, 1); // no such pack
    act(CHALLENGE_ACTION_ANCESTOR_ATE_CANDY, 6, 15, 1); // no such level
    EXPECT_EQ(30, stored("CHALLENGE_ANC_ATE_CANDY_COUNT"));
    // The other six packs bring the last 30 of the 60 needed.
    for (int pack = 6; pack < 12; ++pack)
        for (int level = 0; level < 5; ++level)
            act(CHALLENGE_ACTION_ANCESTOR_ATE_CANDY, pack, level, 1);
    EXPECT_TRUE(c->isWin());
}

TEST_F(ChallengeTest, ThePastEndDateIsReportedAtEveryCheck)
{
    startNamed("TestChallenge");
    Challenge* c = rewards()->activeChallenge();
    // Set after the start, because onStartChallenge refuses a date that has already passed.
    c->setEndDate(2015, 3, 7);
    EXPECT_EQ("7.3.2015", c->getExpirationDate()->asUtf8());
    rewards()->setActiveChallenge(nullptr);
    restart();
    rewards()->restoreChallenge();
    ASSERT_TRUE(rewards()->isChallengeActive());
    EXPECT_TRUE(rewards()->activeChallenge()->isExpired());
    EXPECT_TRUE(rewards()->checkChallenge());
    EXPECT_TRUE(rewards()->checkChallenge());
    // Exactly two, one for each check: the restore adds no report of its own.
    EXPECT_EQ(2, reports("rewards failChallenge value=0 show=1"));
    // Only the network ends it.
    EXPECT_TRUE(rewards()->isChallengeActive());
}

TEST_F(ChallengeTest, NothingStartsForAnUnknownNameOrAPastDate)
{
    struct Case {
        const char* name;
        int year, month, day;
    };
    // The test clock stands at 1 January 2030, so the ChainCutChallenge row is refused for an end
    // date just one day back. The other rows have a good date and fail by name.
    const Case cases[] = {
        {"NoSuchChallenge", 2099, 1, 1},
        {"NoneChallenge", 2099, 1, 1},
        {"ChainCutChallenge", 2029, 12, 31},
        {"", 2099, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rewards()->onStartChallenge(S(c.name), c.year, c.month, c.day);
        EXPECT_FALSE(rewards()->isChallengeActive());
        EXPECT_EQ(0, rewards()->activeIndex);
        EXPECT_FALSE(inSave("CURRENT_CHALLENGE"));
    }
}

TEST_F(ChallengeTest, StartingStoresTheChallengeAndCancellingForgetsIt)
{
    startNamed("Walkthrough_INPACK_ANYSTARS_TIME_Challenge");
    EXPECT_EQ(5, stored("CURRENT_CHALLENGE"));
    EXPECT_EQ(2099, stored("CURRENT_CHALLENGE_YEAR"));
    // Gives pack 1 a stored level, so that the cancel has progress to remove as well as the
    // challenge's own keys.
    win(1, 1, 1);
    rewards()->cancelChallenge();
    EXPECT_FALSE(rewards()->isChallengeActive());
    EXPECT_FALSE(inSave("CURRENT_CHALLENGE"));
    EXPECT_FALSE(inSave("CURRENT_CHALLENGE_YEAR"));
    EXPECT_FALSE(inSave("CHALLENGE_WALKTHROUGH_LEVELS_1"));
    EXPECT_EQ(1, reports("rewards cancelChallenge value=0 show=0"));
}

TEST_F(ChallengeTest, AnEditedSaveCannotOverstepTheChallenge)
{
    // An index the registry lacks starts nothing.
    preferences->setIntForKey(99, S("CURRENT_CHALLENGE"), false);
    rewards()->restoreChallenge();
    EXPECT_FALSE(rewards()->isChallengeActive());

    // A month 13 never expires; a start in the future is not lost and has at most its limit.
    preferences->setIntForKey(4, S("CURRENT_CHALLENGE"), false);
    preferences->setIntForKey(2015, S("CURRENT_CHALLENGE_YEAR"), false);
    preferences->setIntForKey(13, S("CURRENT_CHALLENGE_MONTH"), false);
    preferences->setIntForKey(1, S("CURRENT_CHALLENGE_DAY"), false);
    preferences->setIntForKey(Challenge::getShiftedTime() + 100000, S("CHALLENGE_CHAIN_CUT_START_TIME"), false);
    // Far above the target of 10; the percentage below must still stop at 100.
    preferences->setIntForKey(9999, S("CHALLENGE_CHAIN_CUT_COUNT"), false);
    rewards()->restoreChallenge();
    Challenge* c = rewards()->activeChallenge();
    ASSERT_NE(nullptr, c);
    EXPECT_FALSE(c->isExpired());
    EXPECT_FALSE(rewards()->checkChallenge());
    EXPECT_FALSE(c->isLoose());
    EXPECT_EQ(15, c->minutesLeft());
    EXPECT_EQ(100, c->percentCompleted()); // read within its target
    rewards()->endChallenge();

    // Bits past a pack's levels are not levels.
    preferences->setIntForKey(6, S("CURRENT_CHALLENGE"), false);
    // -1 sets all 32 bits, while pack 3 has 15 levels, so the restore keeps the low 15: 0x7fff.
    preferences->setIntForKey(-1, S("CHALLENGE_WALKTHROUGH_LEVELS_3"), false);
    preferences->setIntForKey(T0 > 0 ? Challenge::getShiftedTime() : 0, S("CHALLENGE_WALKTHROUGH_START_TIME"), false);
    rewards()->restoreChallenge();
    ASSERT_TRUE(rewards()->isChallengeActive());
    auto* w = static_cast<WalkthroughChallenge*>(rewards()->activeChallenge());
    EXPECT_EQ(0x7fffu, w->levelBits[3]);
    win(3, 14, 3); // already set: nothing
    // Level 14 is the top bit of 0x7fff, so the win adds no bit. The count stays 0 because it is
    // not worked out again from the bits.
    EXPECT_EQ(0, stored("CHALLENGE_WALKTHROUGH_COUNT"));
}

TEST_F(ChallengeTest, TheRegistryBuildsEachKindByIndex)
{
    EXPECT_EQ(nullptr, ChallengeInfo::getChallenge(0));
    EXPECT_EQ(nullptr, ChallengeInfo::getChallenge(8));
    EXPECT_EQ(nullptr, ChallengeInfo::getChallenge(-1));
    // Starts at 1, since index 0 builds nothing. The name must lead back to the same index,
    // because a start goes by name while the save keeps the number.
    for (int i = 1; i < ChallengeInfo::COUNT; ++i) {
        Challenge* c = ChallengeInfo::getChallenge(i);
        ASSERT_NE(nullptr, c) << i;
        EXPECT_EQ(i, c->id);
        EXPECT_EQ(i, ChallengeInfo::indexOf(ChallengeInfo::name(i)));
    }
    auto* w = static_cast<WalkthroughChallenge*>(ChallengeInfo::getChallenge(3));
    EXPECT_TRUE(w->inRow);
    EXPECT_FALSE(w->inPack);
    EXPECT_EQ(5, w->targetCount);
    EXPECT_EQ(WalkthroughChallenge::THREESTARS, w->starsFilter);
    EXPECT_EQ(WalkthroughChallenge::SESSION, w->limitFilter);
}

TEST_F(ChallengeTest, ContentFromTheNetworkReachesTheStock)
{
    // Read first, so the check is on the 3 added and does not depend on the stock a fresh save
    // begins with. The coins entry is of no known kind and must change neither number.
    const int before = preferences->getSPCount();
    rewards()->onContent(S("sp"), 3);
    rewards()->onContent(S("hint"), 2);
    rewards()->onContent(S("coins"), 5);
    EXPECT_EQ(before + 3, preferences->getSPCount());
    EXPECT_EQ(2, preferences->getHintsCount());
}

} // namespace
