// The cloud accessor over a fresh save and a cloud folder in the profile: the merge rules, the
// apply, the stock restore, the restore flow and the change notification.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "framework/MD5Strings.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "platform/storage/CloudFolder.h"
#include "progress/Achievement.h"
#include "progress/AchievementPreferences.h"
#include "progress/CloudStorage.h"
#include "progress/MainCloudAccessor.h"
#include "support/SaveDataFixture.h"

namespace {

using platform::storage::CloudFolder;
using platform::storage::CloudValue;
using platform::storage::CloudValues;
using testsupport::S;

// Records what the accessor asks of the screens. Setting menu to false plays the part of being
// inside a level.
class FakeScreens : public CloudScreens {
public:
    bool isMenuActive() override { return menu; }
    void showCloudPopup() override { offers++; }
    void showRestoreStatusPopup(bool ok) override { statuses.push_back(ok); }
    void markLevelSelectForRebuild() override { rebuilds++; }
    bool menu = true;
    int offers = 0;
    std::vector<bool> statuses;
    int rebuilds = 0;
};

// One achievement with both its names: the full id under which percentages are stored and the
// short name used in the cloud's keys. Tests can so tell which of the two the accessor used.
class FakeAchievements : public CloudAchievements {
public:
    std::vector<Entry> list() override { return {{"grp.com.korvo.wumpet.acLasso50", "acLasso50"}}; }
    // Looking up an unknown id in the map inserts it with 0, so an achievement not yet set reads
    // as no progress.
    double storedPercent(const std::string& id) override { return percents[id]; }
    void setStoredPercent(const std::string& id, double p) override { percents[id] = p; }
    void reportStored() override { reports++; }
    std::string providerName() override { return "GameCenter"; }
    std::map<std::string, double> percents;
    int reports = 0;
};

// Fixture with one accessor wired to the two fakes and registered as the current one. Cloud saving
// is left off, and a test that needs it calls cloudOn itself.
class CloudProgress : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        CloudStorage::reset();
        accessor = MainCloudAccessor::alloc()->init();
        accessor->setScreens(&screens);
        accessor->setAchievements(&achievements);
        CloudAccessor::setup(accessor);
    }
    void TearDown() override
    {
        // Unregistered before the release, so that the static accessor does not point at a freed
        // object or reach the fakes after they are destroyed.
        CloudAccessor::setup(nullptr);
        accessor->release();
        SaveDataTest::TearDown();
    }
    void cloudOn() { preferences->setBooleanForKey(true, S("PREFS_CLOUD_STORAGE_ON"), false); }
    // Another device's write of the cloud's progress.
    void otherDeviceWrites(const char* key, const CloudValues& values)
    {
        // Opens the same folder under another device name. The name matters to polling, which
        // passes over writes made by this install.
        CloudFolder other(dir.file("cloud"), "another-device");
        ASSERT_TRUE(other.write(key, values));
    }
    // Reads through a third handle, past the accessor. The read's result is not checked, so a file
    // that does not exist comes back as an empty map.
    CloudValues cloudFile(const char* key)
    {
        CloudValues values;
        CloudFolder(dir.file("cloud"), "reader").read(key, values);
        return values;
    }
    static YDictionary* dict(const std::map<std::string, YNumber*>& values)
    {
        YDictionary* d = YDictionary::create();
        for (const auto& v : values)
            d->setObjectforKey(v.second, YString::createFromStdString(v.first));
        return d;
    }
    static YNumber* I(int v) { return YNumber::numberWithInt(v); }
    static bool has(YDictionary* d, const char* key) { return d->objectForKey(S(key)) != nullptr; }
    // -1 means that the key is absent, which keeps it apart from a stored 0; several checks depend
    // on that difference.
    static int at(YDictionary* d, const char* key)
    {
        YNumber* n = d->numberForKey(S(key));
        return n ? n->intValue() : -1;
    }
    // The digest that this install would write for a count, in its current form. Hints and
    // superpowers have separate source strings.
    YString* digestFor(int n, bool hints)
    {
        return getMD5Str(hints ? preferences->hintsStringForValue(n) : preferences->spStringForValue(n));
    }

    FakeScreens screens;
    FakeAchievements achievements;
    MainCloudAccessor* accessor = nullptr;
};

TEST_F(CloudProgress, TheMergeTakesTheBetterOfEachSide)
{
    // Each key shows one rule. Statuses and scores take the larger value (100 and 300 give 300),
    // stars are joined bit by bit (0b0010 and 0b1000 give 0b1010), and the achievement takes the
    // larger of 37.5 and 40, though the local side has it under the full id and the cloud under
    // the name.
    YDictionary* local = dict({{"PREFS_PACK_STATUS__0", I(2)},
                               {"PREFS_PACK_STATUS__1", I(0)},
                               {"PREFS_PACK_STATUS__2", I(1)},
                               {"PREFS_STARS__0_0", I(0b0010)},
                               {"PREFS_STATUS__0_0", I(2)},
                               {"PREFS_SCORES__0_0", I(100)},
                               {"PREFS_HINT__0_1", I(1)},
                               {"PREFS_LASER_COLLIDED__6_0", I(0)},
                               {"PREFS_LASER_COLLIDED__6_1", I(1)},
                               {"PREFS_ACHIEVEMENT__grp.com.korvo.wumpet.acLasso50",
                                YNumber::numberWithDouble(37.5)}});
    YDictionary* cloud = dict({{"PREFS_PACK_STATUS__0", I(1)},
                               {"PREFS_PACK_STATUS__1", I(2)},
                               {"PREFS_PACK_STATUS__2", I(0)},
                               {"PREFS_STARS__0_0", I(0b1000)},
                               {"PREFS_STATUS__0_0", I(1)},
                               {"PREFS_SCORES__0_0", I(300)},
                               {"PREFS_SNOWFLAKES__0_2", I(1)},
                               {"PREFS_ACHIEVEMENT__acLasso50", I(40)},
                               {"PREFS_GAME_COMPLETED", I(1)}});
    YDictionary* merged = accessor->mergeProgresses(local, cloud);

    // Keys that neither side had, such as PREFS_HINT__0_2 and the status of the very last level,
    // are expected as 0 and not as missing.
    const std::vector<std::pair<const char*, int>> expected = {
        {"PREFS_PACK_STATUS__0", 2}, {"PREFS_PACK_STATUS__1", 2}, {"PREFS_PACK_STATUS__2", 1},
        {"PREFS_STARS__0_0", 0b1010}, {"PREFS_STATUS__0_0", 2},   {"PREFS_SCORES__0_0", 300},
        {"PREFS_SNOWFLAKES__0_2", 1}, {"PREFS_HINT__0_1", 1},     {"PREFS_HINT__0_2", 0},
        {"PREFS_LASER_COLLIDED__6_1", 1}, {"PREFS_ACHIEVEMENT__acLasso50", 40}, {"PREFS_GAME_COMPLETED", 1},
        {"PREFS_SUPERPOWERS_TUTORIAL_SHOWN", 0}, {"PREFS_STATUS__11_19", 0},
    };
    for (const auto& e : expected)
        EXPECT_EQ(e.second, at(merged, e.first)) << e.first;
    EXPECT_FALSE(has(merged, "PREFS_LASER_COLLIDED__6_0")) << "a laser entry 0 on both sides";
    EXPECT_FALSE(has(merged, "PREFS_ACHIEVEMENT__grp.com.korvo.wumpet.acLasso50")) << "written under the name";
    // The packs' statuses, five keys a level, and the four single flags.
    int levels = 0;
    for (int pack = 0; pack < MainPreferences::PACKS_COUNT; ++pack)
        levels += MainPreferences::levelsInPack(pack);
    // The five keys a level are stars, status, score, snowflakes and hint. The two ones are the
    // laser entry 6_1 and the single achievement, and the 2 stands for the game-completed and
    // tutorial flags. An extra or lost key of any sort shows here.
    EXPECT_EQ(MainPreferences::PACKS_COUNT + levels * 5 + 1 + 1 + 2, static_cast<int>(merged->count()));
}

TEST_F(CloudProgress, TheGamesAchievementTableMergesByNameAndAppliesByFullId)
{
    // A second accessor without the fakes, so it works on the game's own achievement table.
    MainCloudAccessor* game = MainCloudAccessor::alloc()->init();
    Achievement* lasso = Achievement::find("acLasso50");
    ASSERT_NE(nullptr, lasso);
    AchievementPreferences::setAchievementPercent(lasso->id(), 37.5);
    YDictionary* merged = game->mergeProgresses(game->getLocalProgress(),
                                                dict({{"PREFS_ACHIEVEMENT__acLasso50", I(40)}}));
    EXPECT_EQ(40, at(merged, "PREFS_ACHIEVEMENT__acLasso50"));
    // On neither side, yet present with 0: the merge walks the whole table and not just the keys
    // it was given.
    EXPECT_EQ(0, at(merged, "PREFS_ACHIEVEMENT__acRopesCut500"));
    int achievements = 0;
    // Walks the merged pairs and counts the keys that begin with the prefix, which is 19
    // characters long. The total would differ if an achievement were written under both its name
    // and its full id.
    for (YDictionary::KeyValuePair* p = merged->firstPair(); p; p = p->next)
        achievements += static_cast<YString*>(p->key)->asUtf8().compare(0, 19, "PREFS_ACHIEVEMENT__") == 0;
    EXPECT_EQ(static_cast<int>(Achievement::all().size()), achievements) << "every achievement, by its name";
    // The merged dictionary knows the achievement by its short name, and the percentage is read
    // back by full id, so the apply has to translate between the two.
    game->applyProgress(merged);
    EXPECT_EQ(40.0, AchievementPreferences::getAchievementPercent(lasso->id()));
    game->release();
}

TEST_F(CloudProgress, CloudValuesOutsideTheirRangesCountAsMissing)
{
    // Two keys have a good local value that must win over the bad cloud one, even where the
    // cloud's number is larger: 7000 against 100, and 5 against 1. The remaining cloud keys have
    // no local value and fall to 0.
    YDictionary* local = dict({{"PREFS_SCORES__0_0", I(100)}, {"PREFS_STATUS__0_1", I(1)}});
    YDictionary* cloud = dict({{"PREFS_SCORES__0_0", I(7000)},
                               {"PREFS_STATUS__0_1", I(5)},
                               {"PREFS_STARS__0_1", I(64)},
                               {"PREFS_PACK_STATUS__3", I(-1)},
                               {"PREFS_SNOWFLAKES__0_1", I(41)},
                               {"PREFS_ACHIEVEMENT__acLasso50", I(150)}});
    YDictionary* merged = accessor->mergeProgresses(local, cloud);
    EXPECT_EQ(100, at(merged, "PREFS_SCORES__0_0"));
    EXPECT_EQ(1, at(merged, "PREFS_STATUS__0_1"));
    EXPECT_EQ(0, at(merged, "PREFS_STARS__0_1"));
    EXPECT_EQ(0, at(merged, "PREFS_PACK_STATUS__3"));
    EXPECT_EQ(0, at(merged, "PREFS_SNOWFLAKES__0_1"));
    EXPECT_EQ(0, at(merged, "PREFS_ACHIEVEMENT__acLasso50"));

    // Applied as it is (a restore), nothing out of range lands in the save.
    preferences->setLevelScore(0, 0, 100);
    // The digest has to match before the apply, which is refused when the scores fail their check.
    // Without this line the checks below would pass merely because nothing was applied.
    preferences->saveScoresHash();
    accessor->applyProgress(cloud);
    EXPECT_EQ(100, preferences->getLevelBestScores(0, 0));
    EXPECT_EQ(0, preferences->getLevelStatus(0, 1));
    EXPECT_EQ(0, preferences->getLevelBestStars(0, 1));
}

TEST_F(CloudProgress, AnApplyStoresTheProgressAndItsScoresDigestInOneSave)
{
    YDictionary* progress = dict({{"PREFS_STARS__0_0", I(0b1010)},
                                  {"PREFS_STATUS__0_0", I(2)},
                                  {"PREFS_SCORES__0_0", I(4321)},
                                  {"PREFS_ACHIEVEMENT__acLasso50", I(40)}});
    accessor->applyProgress(progress);
    // The stars are a bit mask and the best result is its highest bit: 0b1010 has bits 1 and 3, so
    // 3 stars.
    EXPECT_EQ(3, preferences->getLevelBestStars(0, 0));
    EXPECT_EQ(40.0, achievements.percents["grp.com.korvo.wumpet.acLasso50"]);
    EXPECT_EQ(1, achievements.reports);
    EXPECT_EQ(1, screens.rebuilds) << "on the menu the level select is rebuilt";

    // What reached the disk: a new process finds the score whole, so scores still record.
    relaunch();
    EXPECT_EQ(4321, preferences->getLevelBestScores(0, 0));
    // The score and its digest must reach the disk together. If the score were saved without it,
    // the new process would find a mismatch.
    EXPECT_TRUE(preferences->isScoresHashOK());

    // Applied a second time from inside a level. The count staying at 1 shows that this apply
    // asked for no rebuild.
    screens.menu = false;
    accessor->applyProgress(progress);
    EXPECT_EQ(1, screens.rebuilds) << "in a level the level select is left alone";
}

TEST_F(CloudProgress, AFailedScoresDigestBlocksTheApplyButNotTheCloudWrite)
{
    cloudOn();
    preferences->setLevelScore(0, 0, 100); // no digest written: the check fails
    ASSERT_FALSE(preferences->isScoresHashOK());
    otherDeviceWrites("GAME_PROGRESS", {{"PREFS_STATUS__0_3", CloudValue::ofInteger(2)}});
    // The merge goes to the cloud even though the local save may not take it: the file ends up
    // with the other device's status and this save's score of 100, while the local status stays 0.
    accessor->updateProgress(true);
    EXPECT_EQ(0, preferences->getLevelStatus(0, 3));
    EXPECT_EQ(2, cloudFile("GAME_PROGRESS")["PREFS_STATUS__0_3"].integer);
    EXPECT_EQ(100, cloudFile("GAME_PROGRESS")["PREFS_SCORES__0_0"].integer);
}

TEST_F(CloudProgress, TheStockIsRestoredOnlyFromThisDevicesRecordWhenNothingWasSpent)
{
    // One row is a local stock, whether it was ever spent, the record in the cloud, and the stock
    // expected afterwards. With ownDigest false the record carries a digest that does not belong
    // to its count.
    struct Case {
        const char* what;
        int localSP, localHints;
        bool spent;
        int recordSP, recordHints;
        bool ownDigest;
        int expectSP, expectHints;
    };
    // Local superpowers or the spent flag block the whole record, hints included: with 2
    // superpowers left, the 5 recorded hints are not taken either. Where the restore is allowed,
    // hints go to the larger number, so 3 and 5 give 5 but 3 and 1 stay 3.
    const Case cases[] = {
        {"local superpowers 2: nothing taken", 2, 0, false, 5, 5, true, 2, 0},
        {"local 0, never spent: the record's", 0, 0, false, 5, 0, true, 5, 0},
        {"hints taken when more", 0, 3, false, 0, 5, true, 0, 5},
        {"hints never taken away", 0, 3, false, 0, 1, true, 0, 3},
        {"spent before: nothing taken", 0, 0, true, 5, 5, true, 0, 0},
        {"another device's digest", 0, 0, false, 5, 5, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one save, so each sets its full starting state. Each count is followed by
        // its own hash, so that the local stock is consistent when the accessor looks at it.
        preferences->setIntForKey(c.localSP, S("PREFS_SUPERPOWERS_COUNT"), false);
        preferences->setSPHash();
        preferences->setIntForKey(c.localHints, S("PREFS_HINTS_COUNT"), false);
        preferences->setHintsHash();
        // Written in every row, because a row that restores superpowers leaves this flag set and
        // would block the rows after it.
        preferences->setBooleanForKey(c.spent, S("PREFS_SUPERPOWERS_USED"), true);
        const std::string id = Device::getUniqueApplicationID()->asUtf8();
        // The helper writes as another device, but the keys start with this install's id, and that
        // prefix is what makes the record this install's own.
        otherDeviceWrites("SUPERPOWERS_PREFS",
                          {{id + "/PREFS_SUPERPOWERS_COUNT", CloudValue::ofInteger(c.recordSP)},
                           {id + "/PREFS_SUPERPOWERS_COUNT_HASH",
                            CloudValue::ofText(c.ownDigest ? digestFor(c.recordSP, false)->asUtf8() : "0123abcd")},
                           {id + "/PREFS_HINTS_COUNT", CloudValue::ofInteger(c.recordHints)},
                           {id + "/PREFS_HINTS_COUNT_HASH",
                            CloudValue::ofText(c.ownDigest ? digestFor(c.recordHints, true)->asUtf8() : "0123abcd")}});
        // Runs with cloud saving off, since cloudOn is not called: a restore does not depend on
        // the switch.
        accessor->tryToRestorePurchases();
        EXPECT_EQ(c.expectSP, preferences->getSPCount());
        EXPECT_EQ(c.expectHints, preferences->getHintsCount());
        // Restored superpowers set the used flag, so once they are spent down to 0 the same record
        // cannot hand them out again.
        if (c.expectSP > c.localSP) {
            EXPECT_TRUE(preferences->getBooleanForKey(S("PREFS_SUPERPOWERS_USED")));
        }
    }
}

// A record under the old install id (the same text as the current one here) whose superpower
// digest is of the old form gets the current form for its count; the hint entries stay as written.
TEST_F(CloudProgress, ARecordUnderTheOldInstallIdGetsTheCurrentDigestForm)
{
    const std::string id = Device::getOldUniqueApplicationID()->asUtf8();
    // Checked first, because the digests in the table are worked out with this install's current
    // id and the record is looked up under the old one.
    ASSERT_EQ(Device::getUniqueApplicationID()->asUtf8(), id);
    auto oldDigest = [this](int n) { return getMD5Str(preferences->oldSpStringForValue(n))->asUtf8(); };
    ASSERT_NE(oldDigest(4), digestFor(4, false)->asUtf8()) << "the two forms must differ for the case to mean anything";
    struct Case {
        const char* what;
        int count;
        std::string digest;
        std::string expectDigest;
    };
    // The old form is replaced just when it fits the count beside it. With a count of 4, the old
    // digest of 4 is rewritten, but the old digest of 5 stays as it is and so remains a mismatch.
    const Case cases[] = {
        {"old form: rewritten", 4, oldDigest(4), digestFor(4, false)->asUtf8()},
        {"current form: kept", 4, digestFor(4, false)->asUtf8(), digestFor(4, false)->asUtf8()},
        {"old form of another count: kept", 4, oldDigest(5), oldDigest(5)},
        {"count 0: kept", 0, oldDigest(0), oldDigest(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All four keys are written in each row, so nothing is left over from the row before.
        otherDeviceWrites("SUPERPOWERS_PREFS", {{id + "/PREFS_SUPERPOWERS_COUNT", CloudValue::ofInteger(c.count)},
                                                {id + "/PREFS_SUPERPOWERS_COUNT_HASH", CloudValue::ofText(c.digest)},
                                                {id + "/PREFS_HINTS_COUNT", CloudValue::ofInteger(2)},
                                                {id + "/PREFS_HINTS_COUNT_HASH", CloudValue::ofText("hints-as-written")}});
        // The keys of the returned record no longer carry the install id, which is why the lookups
        // below use the plain names.
        YDictionary* record = accessor->tryToRestoreOldPurchases();
        ASSERT_NE(record, nullptr);
        // A fatal check, because the next line calls through the pointer.
        ASSERT_NE(record->stringForKey(S("PREFS_SUPERPOWERS_COUNT_HASH")), nullptr);
        EXPECT_EQ(c.expectDigest, record->stringForKey(S("PREFS_SUPERPOWERS_COUNT_HASH"))->asUtf8());
        EXPECT_EQ(c.count, at(record, "PREFS_SUPERPOWERS_COUNT"));
        EXPECT_EQ(2, at(record, "PREFS_HINTS_COUNT"));
        ASSERT_NE(record->stringForKey(S("PREFS_HINTS_COUNT_HASH")), nullptr);
        EXPECT_EQ("hints-as-written", record->stringForKey(S("PREFS_HINTS_COUNT_HASH"))->asUtf8());
    }
    // Only what the file holds is migrated: the stored stock is not touched by the look-up.
    EXPECT_EQ(0, preferences->getSPCount());
}

TEST_F(CloudProgress, NoRecordUnderTheOldInstallIdGivesNothingToRestore)
{
    EXPECT_EQ(accessor->tryToRestoreOldPurchases(), nullptr);
    // Now the file exists but holds another install's record alone. That must give the same null
    // as no file at all.
    otherDeviceWrites("SUPERPOWERS_PREFS", {{"another-install/PREFS_SUPERPOWERS_COUNT", CloudValue::ofInteger(5)}});
    EXPECT_EQ(accessor->tryToRestoreOldPurchases(), nullptr);
    accessor->tryToRestorePurchases();
    EXPECT_EQ(0, preferences->getSPCount());
    // The used flag stays clear, so a restore that found nothing does not use up the chance to
    // restore later.
    EXPECT_FALSE(preferences->getBooleanForKey(S("PREFS_SUPERPOWERS_USED")));
}

TEST_F(CloudProgress, TheStockRecordKeepsTheOtherInstallsRecords)
{
    cloudOn();
    otherDeviceWrites("SUPERPOWERS_PREFS", {{"other/PREFS_HINTS_COUNT", CloudValue::ofInteger(4)},
                                            {"other/PREFS_HINTS_COUNT_HASH", CloudValue::ofText("ab")}});
    preferences->alterSPCount(3); // sends the record
    CloudValues file = cloudFile("SUPERPOWERS_PREFS");
    const std::string id = Device::getUniqueApplicationID()->asUtf8();
    // The record is added to the file, not written over it: the other install's entry is still
    // there beside the new count of 3 and its digest.
    EXPECT_EQ(4, file["other/PREFS_HINTS_COUNT"].integer);
    EXPECT_EQ(3, file[id + "/PREFS_SUPERPOWERS_COUNT"].integer);
    EXPECT_EQ(digestFor(3, false)->asUtf8(), file[id + "/PREFS_SUPERPOWERS_COUNT_HASH"].text);
}

TEST_F(CloudProgress, ARestoreFromAnEmptyCloudAppliesNothingAndSaysSo)
{
    cloudOn();
    // Progress that must survive. Applying an empty cloud as if it were real progress could set
    // these values back to nothing.
    achievements.percents["grp.com.korvo.wumpet.acLasso50"] = 30;
    preferences->setLevelStatus(0, 4, 2);
    accessor->restoreProgress();
    EXPECT_EQ(std::vector<bool>{false}, screens.statuses);
    EXPECT_EQ(30.0, achievements.percents["grp.com.korvo.wumpet.acLasso50"]);
    EXPECT_EQ(2, preferences->getLevelStatus(0, 4));

    otherDeviceWrites("GAME_PROGRESS", {{"PREFS_STATUS__0_5", CloudValue::ofInteger(2)}});
    accessor->restoreProgress();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<bool>{false, true}), screens.statuses);
    EXPECT_EQ(2, preferences->getLevelStatus(0, 5));
}

TEST_F(CloudProgress, ADamagedCloudFileReadsAsEmptyAndTheLocalProgressStays)
{
    cloudOn();
    preferences->setLevelStatus(0, 2, 2);
    const std::string id = Device::getUniqueApplicationID()->asUtf8();
    // Two kinds of damage: text where a whole number belongs, and a superpower count without the
    // digest that should come with it.
    const std::vector<std::pair<const char*, CloudValues>> cases = {
        {"GAME_PROGRESS", {{"PREFS_STATUS__0_2", CloudValue::ofText("two")}}},
        {"SUPERPOWERS_PREFS", {{id + "/PREFS_SUPERPOWERS_COUNT", CloudValue::ofInteger(9)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        otherDeviceWrites(c.first, c.second);
        accessor->updateProgress(true);
        accessor->updatePurchases();
        EXPECT_EQ(2, preferences->getLevelStatus(0, 2));
        EXPECT_EQ(0, preferences->getSPCount());
        // The damaged file is kept beside the good one under .bad, so its content is not lost when
        // the next write replaces it.
        EXPECT_FALSE(testsupport::readFile(dir.file(std::string("cloud/") + c.first + ".bad")).empty());
    }
    // The local status 2 is back in the file as a number, since the update found no usable cloud
    // values and wrote the local ones.
    EXPECT_EQ(2, cloudFile("GAME_PROGRESS")["PREFS_STATUS__0_2"].integer) << "rewritten whole";
}

TEST_F(CloudProgress, AChangeWhileCloudSavingIsOffOffersTheSwitchOncePerRun)
{
    otherDeviceWrites("GAME_PROGRESS", {{"PREFS_STATUS__0_5", CloudValue::ofInteger(2)}});
    // Seen at start, as a first sync.
    CloudAccessor::setup(accessor);
    screens.menu = false;
    // The poll notices the other device's write but just sets the notification flag. The popup is
    // a separate step that waits for the menu.
    CloudStorage::poll();
    EXPECT_TRUE(preferences->getBooleanForKey(S("PREFS_CLOUD_NOTIFICATION")));
    EXPECT_EQ(0, screens.offers) << "in a level the offer waits";
    EXPECT_EQ(0, preferences->getLevelStatus(0, 5)) << "nothing merged while saving is off";

    screens.menu = true;
    accessor->showCloudNotificationPopup();
    // A second real change in the same run. The flag may be set again, but the number of offers
    // stays at 1.
    otherDeviceWrites("GAME_PROGRESS", {{"PREFS_STATUS__0_6", CloudValue::ofInteger(2)}});
    CloudStorage::poll();
    accessor->showCloudNotificationPopup();
    EXPECT_EQ(1, screens.offers);

    // A write of this install's own is no change.
    preferences->setBooleanForKey(false, S("PREFS_CLOUD_NOTIFICATION"), false);
    cloudOn();
    accessor->updateProgress(false);
    CloudStorage::poll();
    EXPECT_FALSE(preferences->getBooleanForKey(S("PREFS_CLOUD_NOTIFICATION")));
}

TEST_F(CloudProgress, AWriteWaitsForTheLockAndIsSkippedWithoutIt)
{
    cloudOn();
    preferences->setLevelStatus(0, 7, 2);
    // A second handle on the folder that the accessor uses, so the lock taken below is held by
    // someone else from the accessor's point of view.
    CloudFolder other(dir.file("cloud"), "another-device");
    ASSERT_TRUE(other.isAvailable());
    {
        // Held to the end of the inner block. The update inside it has to give up in the end and
        // write nothing; if it waited without limit, this single thread would hang, as the lock is
        // released after the call.
        CloudFolder::Lock held(other);
        accessor->updateProgress(false);
    }
    EXPECT_TRUE(cloudFile("GAME_PROGRESS").empty());
    accessor->updateProgress(false);
    EXPECT_EQ(2, cloudFile("GAME_PROGRESS")["PREFS_STATUS__0_7"].integer) << "tried again at the next call";
}

// Two installs on one folder, each sending its stock 200 times at once: neither loses the other's
// record, since every read-change-write holds the folder's lock.
TEST(CloudTwoProcesses, ConcurrentStockWritesKeepBothRecords)
{
    testsupport::TempDir cloud;
    // Made before the fork, so the parent owns all the folders. Each child gets a profile of its
    // own, and the cloud folder is the one thing they share.
    testsupport::TempDir profiles[2];
    pid_t children[2];
    for (int i = 0; i < 2; i++) {
        children[i] = fork();
        ASSERT_GE(children[i], 0);
        // The parent goes on to start the next child; the code below runs in the children alone.
        if (children[i] != 0)
            continue;
        // Points the child's cloud at the shared folder. It comes before CloudStorage::reset, so
        // that the storage is opened anew with this path.
        setenv("WUMPET_CLOUD_DIR", cloud.path().c_str(), 1);
        // The order matters: first the new profile, then the defaults and the cached install id
        // are dropped, so that both are taken from that profile. With an id kept from the parent,
        // both children would write under one key and the test would prove nothing.
        platform::storage::setProfileDir(profiles[i].path());
        platform::storage::UserDefaults::resetStandard();
        DeviceUUID::forgetCached();
        CloudStorage::reset();
        MainPreferences* preferences = MainPreferences::alloc()->init();
        MainCloudAccessor* accessor = MainCloudAccessor::alloc()->init();
        CloudAccessor::setup(accessor);
        preferences->setBooleanForKey(true, S("PREFS_CLOUD_STORAGE_ON"), false);
        // The children store 1 and 2, so the counts at the end show whose record survived.
        preferences->setIntForKey(i + 1, S("PREFS_SUPERPOWERS_COUNT"), false);
        preferences->setSPHash();
        for (int n = 0; n < 200; n++)
            accessor->updatePurchases();
        // Leaves at once, without running the rest of the tests or the destructors of the folders
        // copied from the parent, which are still in use by others. Code 3 means that the shared
        // folder was not available.
        _exit(CloudStorage::isAvailable() ? 0 : 3);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        // Both parts are needed: a child killed by a signal has no exit code worth reading.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    CloudValues values;
    ASSERT_EQ(CloudFolder::Read::OK, CloudFolder(cloud.path(), "reader").read("SUPERPOWERS_PREFS", values));
    std::vector<int64_t> counts;
    // The prefix is an install id made at run time, so the keys are matched by their last 24
    // characters, the length of the text compared. The digest keys end in _HASH and are not picked
    // up.
    for (const auto& v : values)
        if (v.first.size() > 24 && v.first.compare(v.first.size() - 24, 24, "/PREFS_SUPERPOWERS_COUNT") == 0)
            counts.push_back(v.second.integer);
    // Sorted first, because the map orders the records by install id and either child's may come
    // first. The comma expression sorts and then yields the vector, and the outer parentheses hold
    // it together as one macro argument.
    EXPECT_EQ((std::vector<int64_t>{1, 2}), (std::sort(counts.begin(), counts.end()), counts)) << values.size();
}

} // namespace
