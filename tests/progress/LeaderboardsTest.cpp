// Pack leaderboards from the save data, and the shipped maps' digests.
#include <gtest/gtest.h>

#include <climits>

#include "progress/LeaderbordManager.h"
#include "support/MapLoaderDoubles.h"
#include "support/RecordingGameService.h"
#include "support/SaveDataFixture.h"

namespace {

using testsupport::S;

// Fixture that installs an AchievementRecord for the length of a test, so what the code sends is
// kept as (id, score) pairs in sending order.
class Leaderboards : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        record = std::make_unique<testsupport::AchievementRecord>();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the record goes while the base fixture still
        // stands.
        record.reset();
        SaveDataTest::TearDown();
    }
    // Fills the pack from level 0 and leaves levels past the list as they were. The digest is
    // saved last, because updateLeaderbord reports nothing when it does not match the scores.
    void scores(int pack, std::initializer_list<int> best)
    {
        int level = 0;
        for (int score : best)
            preferences->setLevelScore(pack, level++, score);
        preferences->saveScoresHash();
    }
    std::vector<std::pair<std::string, int64_t>>& reported() { return record->service().scores; }

    std::unique_ptr<testsupport::AchievementRecord> record;
};

TEST_F(Leaderboards, APacksScoreIsTheSumOfItsBest)
{
    scores(0, {5000, 6000});
    preferences->updateLeaderbord();
    // One report per pack, in pack order, and a pack with a total of 0 is sent too.
    ASSERT_EQ(12u, reported().size());
    EXPECT_EQ("grp.com.korvo.wumpet.middle_ages_lb", reported()[0].first);
    EXPECT_EQ(11000, reported()[0].second);
    EXPECT_EQ("grp.com.korvo.wumpet.universe_lb", reported()[11].first);
    EXPECT_EQ(0, reported()[11].second);
}

TEST_F(Leaderboards, AScoreNoGameMakesStopsTheWalk)
{
    const struct {
        const char* what;
        std::initializer_list<int> pack1;
    } cases[] = {
        {"above the limit", {0, 0, 0, 7000}},
        {"below 0", {0, -1}},
        // Added as ints these two wrap round to 2,000,000,000.
        {"below 0 and summing past an int", {INT_MIN, -147483648}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reported().clear();
        scores(0, {100});
        // The zeros clear the previous case: its 7000 at level 3 would otherwise stop the walk in
        // the second case, which writes only levels 0 and 1.
        scores(1, {0, 0, 0, 0});
        scores(1, c.pack1);
        // With the digest matching, only the score itself can end the walk.
        ASSERT_TRUE(preferences->isScoresHashOK());
        preferences->updateLeaderbord();
        ASSERT_EQ(1u, reported().size()) << "pack 0 only";
        EXPECT_EQ(100, reported()[0].second);
    }
}

TEST_F(Leaderboards, AFailedScoresDigestReportsNothing)
{
    scores(0, {100});
    preferences->setStringForKey(S("0123456789abcdef0123456789abcdef"), S("SCORES_HASH"), false);
    preferences->updateLeaderbord();
    EXPECT_TRUE(reported().empty());
}

TEST_F(Leaderboards, OutsideThePacksNothingIsReported)
{
    // The score comes first and the pack second; packs run from 0 to 11, so 12 and -1 lie just
    // outside.
    LeaderbordManager::sharedELM()->reportScoreForPack(10, 12);
    LeaderbordManager::sharedELM()->reportScoreForPack(10, -1);
    EXPECT_TRUE(reported().empty());
    EXPECT_EQ("", LeaderbordManager::leaderboardId(12));
}

TEST_F(Leaderboards, OnlyTheShippedMapIsValid)
{
    const std::string shipped = testsupport::readFile(WUMPET_SOURCE_DIR "/data/maps/0_01.xml");
    ASSERT_FALSE(shipped.empty());
    std::string changed = shipped;
    // Flips the lowest bit of the middle byte, so the length stays the same and only the content
    // differs.
    changed[changed.size() / 2] ^= 1;

    testsupport::MemoryMapLoader* loader = testsupport::MemoryMapLoader::make(nullptr);
    loader->sortedMaps = "<maps>\n  <pack id=\"0\">\n    <level short=\"0_01.xml\"/>\n  </pack>\n"
                         "  <pack id=\"5\">\n    <level short=\"5_01.xml\"/>\n  </pack>\n</maps>\n";
    LeaderbordManager manager;
    manager.setMapLoader(loader);
    // The test gives up its own reference but still writes through the pointer below, so it relies
    // on the manager holding the loader.
    loader->release();
    const struct {
        const char* what;
        std::string map0;
        int pack;
        bool valid;
    } cases[] = {
        {"the shipped map", shipped, 0, true},
        {"one byte changed", changed, 0, false},
        {"no map", "", 0, false},
        {"a level the bundle lacks", shipped, 5, false},
    };
    for (const auto& c : cases) {
        // Pack 5 gets the text that is valid for pack 0, so its case fails although the text
        // itself is unchanged.
        loader->maps = {{"0_01.xml", c.map0}, {"5_01.xml", shipped}};
        EXPECT_EQ(c.valid, manager.isMapValid(c.pack, 0)) << c.what;
    }
    EXPECT_STREQ("", mapsHashes[0][15]) << "packs 0 to 10 have 15 levels";
    EXPECT_EQ(32u, std::string(mapsHashes[1][14]).size());
}

} // namespace
