// The achievements' table, their percentages in the save data and when a banner is asked for.
#include <gtest/gtest.h>

#include <set>

#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "progress/Achievement.h"
#include "progress/AchievementPreferences.h"
#include "progress/SocialGamingNetwork.h"
#include "support/RecordingGameService.h"
#include "support/SaveDataFixture.h"

namespace {

using testsupport::S;

// Checks how progress on an achievement becomes a percentage in the save, a report to the game
// service and, at completion, a call of the banner hook. The hook appends to this list, which
// outlives a single test and is therefore emptied in SetUp. Between tests the fixture also
// restores the static service type. stored() reads the percentage back by id, so a test can
// compare the save with what the recording service received and with the banners asked for.
std::vector<const Achievement*> banners;
void recordBanner(const Achievement* a)
{
    banners.push_back(a);
}

class Achievements : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        record = std::make_unique<testsupport::AchievementRecord>();
        banners.clear();
        Achievement::setBannerHook(recordBanner);
    }
    void TearDown() override
    {
        // The hook and the service record go first, while the save data still exists. The service
        // type is static, so the value 3 that one test sets would otherwise reach the tests after
        // it.
        Achievement::setBannerHook(nullptr);
        record.reset();
        SocialGamingNetwork::Type = 1;
        SaveDataTest::TearDown();
    }
    static double stored(const Achievement* a) { return AchievementPreferences::getAchievementPercent(a->id()); }

    std::unique_ptr<testsupport::AchievementRecord> record;
};

TEST_F(Achievements, TheTableHasItsIdsTargetsAndOrder)
{
    const auto& all = Achievement::all();
    ASSERT_EQ(44u, all.size());
    // A set drops duplicates, so its size equals the table's only if no id occurs twice.
    std::set<std::string> ids;
    for (const Achievement* a : all)
        ids.insert(a->id());
    EXPECT_EQ(44u, ids.size()) << "ids are unique";
    // The first and last entries fix the two ends of the table's order.
    EXPECT_EQ(acBoxCompleted[0], all[0]);
    EXPECT_EQ(acMagnetize100, all[43]);
    // Targets cannot be read off the ids: acFans100 needs 500 and acLasso50 needs 55. The rows pin
    // such pairs, because a changed target changes what share each step is worth.
    const struct {
        const Achievement* a;
        const char* id;
        int target;
        AchievementType type;
    } rows[] = {
        {acBoxCompleted[0], "grp.com.korvo.wumpet.acMedievalCompleted", 1, ACHIEVEMENT_EVENT},
        {acBoxCompletedPerfect[10], "grp.com.korvo.wumpet.acFuturePerfect", 45, ACHIEVEMENT_PACK_STARS},
        {acBoxCompletedPerfect[11], "grp.com.korvo.wumpet.acUniversePerfect", 60, ACHIEVEMENT_PACK_STARS},
        {acRopesCutted500, "grp.com.korvo.wumpet.acRopesCut500", 500, ACHIEVEMENT_COUNTER},
        {acLassoMaster, "grp.com.korvo.wumpet.acLasso50", 55, ACHIEVEMENT_COUNTER},
        {acWumpetSwitched20, "grp.com.korvo.wumpet.acHeroSwitched20", 20, ACHIEVEMENT_COUNTER},
        {acCandyDesyncro10, "grp.com.korvo.wumpet.acCandyDesyncro10", 10, ACHIEVEMENT_COUNTER},
        {acFans100, "grp.com.korvo.wumpet.acFans100", 500, ACHIEVEMENT_COUNTER},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.id, row.a->id());
        EXPECT_EQ(row.target, row.a->target) << row.id;
        EXPECT_EQ(row.type, row.a->type) << row.id;
        // find accepts the full id as well as the achievement's name field, and must return the
        // same object, not a copy.
        EXPECT_EQ(row.a, Achievement::find(row.id));
        EXPECT_EQ(row.a, Achievement::find(row.a->name));
    }
    EXPECT_EQ(nullptr, Achievement::find("acRopesCutted500")) << "the static's name is no id";
}

TEST_F(Achievements, PercentagesLiveUnderTheirKeyAndReachTheSave)
{
    // 5 of a target of 500 is 1 percent, the value expected under the key, after the restart and
    // in the progress dictionary.
    acFans100->increment(5);
    const std::string key = "PREFS_ACHIEVEMENT__grp.com.korvo.wumpet.acFans100";
    EXPECT_DOUBLE_EQ(1.0, preferences->getDoubleForKey(S(key.c_str())));
    restart();
    EXPECT_DOUBLE_EQ(1.0, stored(acFans100)) << "kept with the next save";

    YDictionary* progress = AchievementPreferences::getAchievementsProgress();
    // Of the whole table just the one achievement with progress is listed; those at 0 are left
    // out.
    ASSERT_EQ(1u, progress->count()) << "only what is above 0";
    EXPECT_DOUBLE_EQ(1.0, progress->numberForKey(S(acFans100->id().c_str()))->doubleValue());
}

TEST_F(Achievements, IncrementAddsItsShareOfTheTarget)
{
    // 10 of 500 adds 2 percentage points. Fifty such calls make 100, compared with a small
    // tolerance because the sum is built from doubles; the call after that must be cut to exactly
    // 100.
    acRopesCutted500->increment(10);
    EXPECT_DOUBLE_EQ(2.0, stored(acRopesCutted500));
    for (int i = 1; i < 50; i++)
        acRopesCutted500->increment(10);
    EXPECT_NEAR(100.0, stored(acRopesCutted500), 1e-9);
    acRopesCutted500->increment(10);
    EXPECT_EQ(100.0, stored(acRopesCutted500)) << "never above 100";
}

TEST_F(Achievements, AbsoluteValueStoresItsShareEvenWhenLower)
{
    const struct {
        int value;
        double percent;
    } steps[] = {{44, 44 * 100.0 / 45}, {45, 100}, {50, 100}, {9, 20}};
    // The order of the steps matters: 9 of 45 comes last, after 100 was stored, so reading 20
    // shows that the value is replaced and not kept at its highest. 50 of 45 is cut to 100.
    for (const auto& s : steps) {
        acBoxCompletedPerfect[0]->absoluteValue(s.value);
        EXPECT_DOUBLE_EQ(s.percent, stored(acBoxCompletedPerfect[0])) << s.value;
    }
}

TEST_F(Achievements, ABannerComesOnceWhenTheServiceFirstHearsOfCompletion)
{
    record->service().pump(); // nothing waits: the record answers at once
    acGreetingFeed->achieve();
    ASSERT_EQ(1u, banners.size());
    EXPECT_EQ(acGreetingFeed, banners[0]);
    // The second achieve finds the service already at 100, so no further banner is asked for.
    acGreetingFeed->achieve();
    acBombExploded50->increment(1);
    EXPECT_EQ(1u, banners.size()) << "already complete on the service; not complete yet";

    // Signed out: stored, no banner.
    SocialGamingNetwork::cleanUp();
    acFastTurn->achieve();
    EXPECT_EQ(100.0, stored(acFastTurn));
    EXPECT_EQ(1u, banners.size());
}

TEST_F(Achievements, TheUnlockAndValueKindsKeepTheirOwnRules)
{
    // With this type the banner depends on the stored percentage crossing 100, and nothing is sent
    // to the recording service.
    SocialGamingNetwork::Type = 3;
    acBubblesPopped50->increment(0);
    acBubblesPopped50->absoluteValue(0);
    EXPECT_EQ(0.0, stored(acBubblesPopped50)) << "below 1 does nothing";
    acBubblesPopped50->increment(25);
    EXPECT_DOUBLE_EQ(50.0, stored(acBubblesPopped50));
    EXPECT_TRUE(banners.empty());
    // 25 gave 50 percent, so the target is 50; 30 more would make 110 percent and is cut to 100.
    // This is the crossing that brings the banner, and the increment after it starts from 100 and
    // brings none.
    acBubblesPopped50->increment(30);
    EXPECT_EQ(100.0, stored(acBubblesPopped50));
    acBubblesPopped50->increment(1);
    acTiedTogether->achieve();
    acTiedTogether->achieve();
    ASSERT_EQ(2u, banners.size()) << "each once, when it crossed 100";
    EXPECT_EQ(acBubblesPopped50, banners[0]);
    EXPECT_EQ(acTiedTogether, banners[1]);
    EXPECT_TRUE(record->service().sent.empty()) << "this service takes percentages only";
}

TEST_F(Achievements, PushAllReportsEveryStoredPercentage)
{
    // Written straight to the preferences, so nothing has been reported before pushAllAchievements
    // runs.
    AchievementPreferences::setAchievementPercent(acHatToHat20->id(), 35);
    AchievementPreferences::setAchievementPercent(acFeedFreeze->id(), 100);
    AchievementPreferences::pushAllAchievements();
    EXPECT_EQ(std::vector<double>{35}, record->service().sentFor(acHatToHat20->id()));
    EXPECT_EQ(std::vector<double>{100}, record->service().sentFor(acFeedFreeze->id()));
    // Two of the 44 reports carry the percentages set above and the other 42 carry 0.
    EXPECT_EQ(44u, record->service().sent.size()) << "zeros too, as stored";
}

} // namespace
