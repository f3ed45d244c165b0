/*
 * Drives the preferences object over a real file in a temporary profile. Values set without the
 * save flag stay in a cache until a later save writes them together, so the tests compare three
 * views: the running object, the object after a new launch, and the file read on its own. Launches
 * within a test share the profile directory, while the running object and the standard defaults
 * are dropped between them. The cases cover launch counting, clamped counters, failed saves,
 * colliding keys and changes of type.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <unistd.h>

#include "framework/Preferences.h"
#include "framework/YString.h"
#include "platform/storage/FailingWrite.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "support/TempDir.h"
#include "support/YStrings.h"

using platform::storage::UserDefaults;

namespace {

using testsupport::S;

// Each test runs on a fresh profile; launch() is one start of the game on it.
class PreferencesTest : public ::testing::Test {
protected:
    // The directory is set before the reset so that defaults created afterwards belong to this
    // test's profile.
    void SetUp() override
    {
        platform::storage::setProfileDir(dir.path());
        UserDefaults::resetStandard();
    }
    void TearDown() override
    {
        // The object goes first, while its profile is still the one in use.
        releaseAndClear(current);
        UserDefaults::resetStandard();
        platform::storage::setProfileDir("");
    }

    // Ends the previous launch without saving and starts a new one.
    Preferences* launch()
    {
        releaseAndClear(current);
        // Dropping the shared defaults along with the object makes the next one start from the
        // file, so unsaved values are lost as they would be in a real restart.
        UserDefaults::resetStandard();
        current = Preferences::alloc()->init();
        return current;
    }

    // What the file on disk holds now.
    UserDefaults onDisk() { return UserDefaults(dir.file("userdefaults.txt")); }

    testsupport::TempDir dir;
    Preferences* current = nullptr;
};

TEST_F(PreferencesTest, TypedValuesRoundTripThroughTheFile)
{
    Preferences* p = launch();
    p->setIntForKey(-5, S("i"), false);
    // Needs more than 32 bits, so a value squeezed through an int would not come back. Likewise
    // 0.1 has no exact binary form, and the equality check on it fails if digits are lost in the
    // file.
    p->setInt64ForKey(int64_t(1) << 40, S("i64"), false);
    p->setFloatForKey(1.25f, S("f"), false);
    p->setDoubleForKey(0.1, S("d"), false);
    p->setBooleanForKey(true, S("b"), false);
    // The one call that saves; it has to write the five values set before it as well.
    p->setStringForKey(S("Ъ ü"), S("s"), true);

    p = launch();
    EXPECT_EQ(-5, p->getIntForKey(S("i")));
    EXPECT_EQ(int64_t(1) << 40, p->getInt64ForKey(S("i64")));
    EXPECT_EQ(1.25f, p->getFloatForKey(S("f")));
    EXPECT_EQ(0.1, p->getDoubleForKey(S("d")));
    EXPECT_TRUE(p->getBooleanForKey(S("b")));
    ASSERT_NE(nullptr, p->getStringForKey(S("s")));
    EXPECT_EQ("Ъ ü", p->getStringForKey(S("s"))->asUtf8());
}

TEST_F(PreferencesTest, EachLaunchOnOneProfileCountsOnce)
{
    for (int expected = 1; expected <= 2; ++expected) {
        Preferences* p = launch();
        // The global must point at the newest object after each start.
        EXPECT_EQ(p, prefs);
        EXPECT_EQ(expected, p->getTimesPlayed());
        p->savePreferences(); // the lifecycle save when the game goes to the background
        EXPECT_EQ(expected, onDisk().integerForKey("PREFS_LAUNCHES_COUNT"));
    }
    // A launch that ends before any save is not counted on disk.
    launch();
    // The launch before this one counted to 3 in memory and was dropped. This one starts from the
    // 2 on disk and reaches 3 again.
    EXPECT_EQ(3, launch()->getTimesPlayed());
}

TEST_F(PreferencesTest, ALaunchCounterAtTheLimitStaysThere)
{
    Preferences* p = launch();
    // Plants the largest int in the file, so that counting one more launch would overflow if the
    // counter did not stop there.
    p->setIntForKey(INT_MAX, PREFS_LAUNCHES_COUNT, true);
    for (int i = 0; i < 2; ++i) {
        p = launch();
        EXPECT_EQ(INT_MAX, p->getTimesPlayed());
        p->savePreferences();
    }
    EXPECT_EQ(INT_MAX, onDisk().integerForKey("PREFS_LAUNCHES_COUNT"));
}

TEST_F(PreferencesTest, CountersHoldAtAnIntsEnds)
{
    // Sums past either end are clamped: INT_MAX - 2 plus 5 gives INT_MAX, and INT_MIN plus -1
    // stays at INT_MIN. The last row adds a huge amount to a very low value and must come out as
    // exactly 0, so a large amount alone must not trigger the clamp.
    const struct Case {
        int stored;
        int amount;
        int expected;
    } cases[] = {
        {0, 1, 1},
        {-3, 1, -2},
        {INT_MAX - 1, 1, INT_MAX},
        {INT_MAX, 1, INT_MAX},
        {INT_MAX - 2, 5, INT_MAX},
        {INT_MIN, -1, INT_MIN},
        {INT_MIN + 1, INT_MAX, 0},
    };
    Preferences* p = launch();
    for (const Case& c : cases) {
        p->setIntForKey(c.stored, S("count"), false);
        p->addToIntForKey(c.amount, S("count"), false);
        EXPECT_EQ(c.expected, p->getIntForKey(S("count"))) << c.stored << " + " << c.amount;
    }
    p->setIntForKey(INT_MAX, S("count"), false);
    p->incrementIntForKey(S("count"), true);
    EXPECT_EQ(INT_MAX, onDisk().integerForKey("count")) << "saved when asked";
}

TEST_F(PreferencesTest, AValueReachesTheDiskOnlyWithTheNextSave)
{
    Preferences* p = launch();
    p->setIntForKey(5, S("k"), false);
    p->savePreferencesSync();
    EXPECT_FALSE(onDisk().contains("k")) << "savePreferencesSync wrote the cache";
    // Saving one key writes the whole cache, which is how the earlier "k" gets to disk too.
    p->setIntForKey(6, S("other"), true);
    EXPECT_EQ(5, onDisk().integerForKey("k"));
    EXPECT_EQ(6, onDisk().integerForKey("other"));
}

TEST_F(PreferencesTest, AnAbsentNumberIsCachedAsZeroButAnAbsentStringIsNot)
{
    Preferences* p = launch();
    // These reads have a side effect: a missing number is entered in the cache as zero, and the
    // save below writes it out. A missing string returns null and leaves no entry.
    EXPECT_EQ(0, p->getIntForKey(S("absentInt")));
    EXPECT_EQ(0, p->getInt64ForKey(S("absentInt64")));
    EXPECT_EQ(0.0f, p->getFloatForKey(S("absentFloat")));
    EXPECT_FALSE(p->getBooleanForKey(S("absentBool")));
    EXPECT_EQ(0.0, p->getDoubleForKey(S("absentDouble")));
    EXPECT_EQ(nullptr, p->getStringForKey(S("absentString")));
    p->savePreferences();
    UserDefaults disk = onDisk();
    for (const char* key : {"absentInt", "absentInt64", "absentFloat", "absentBool", "absentDouble"}) {
        EXPECT_TRUE(disk.contains(key)) << key << " was read but its default not written by the save";
        EXPECT_EQ(0.0, disk.doubleForKey(key)) << key;
    }
    EXPECT_FALSE(disk.contains("absentString"));
}

TEST_F(PreferencesTest, AFailedSaveLeavesThePreviousFileReadable)
{
    Preferences* p = launch();
    p->setIntForKey(1, S("level"), true);
    const std::string before = testsupport::readFile(dir.file("userdefaults.txt"));
    p->setIntForKey(2, S("level"), false);
    testsupport::writeBudget() = 8;
    // Makes the next save fail partway. The old file must survive byte for byte, so new content
    // cannot be written straight over it.
    UserDefaults::standard().setWriteFunction(testsupport::writeUntilDiskFull);
    p->savePreferences();
    // Puts normal writing back before the second attempt.
    UserDefaults::standard().setWriteFunction(nullptr);
    EXPECT_EQ(before, testsupport::readFile(dir.file("userdefaults.txt")));
    EXPECT_EQ(1, onDisk().integerForKey("level"));
    EXPECT_EQ(2, p->getIntForKey(S("level")));
    // The failed save kept the 2 in the cache, so saving again is enough and the value need not be
    // set anew.
    p->savePreferences();
    EXPECT_EQ(2, onDisk().integerForKey("level"));
}

TEST_F(PreferencesTest, KeysWithTheSameHashKeepTheirOwnRecords)
{
    Preferences* p = launch();
    // The pairs depend on the string hash in use; the assertion below reports if a changed hash no
    // longer makes them collide, which would leave the test without meaning.
    const char* pairs[][2] = {{"costarring", "liquid"}, {"declinate", "macallums"}};
    for (auto& pair : pairs) {
        YString* a = S(pair[0]);
        YString* b = S(pair[1]);
        ASSERT_EQ(a->hash(), b->hash()) << pair[0] << " and " << pair[1] << " should collide";
        // The two keys get different types, so a lookup that trusted the hash alone would show up
        // as a wrong or missing value.
        p->setIntForKey(1, a, false);
        p->setStringForKey(S("two"), b, false);
        EXPECT_EQ(1, p->getIntForKey(S(pair[0])));
        EXPECT_EQ("two", p->getStringForKey(S(pair[1]))->asUtf8());
    }
    p->savePreferences();
    std::string text;
    EXPECT_EQ(1, onDisk().integerForKey("costarring"));
    EXPECT_TRUE(onDisk().stringForKey("liquid", text));
    EXPECT_EQ("two", text);
}

TEST_F(PreferencesTest, ReplacingAStringReleasesTheOldOneAndDeletingForgetsTheKey)
{
    Preferences* p = launch();
    // The test keeps its own reference so it can watch the count: 2 while the string is stored,
    // and back to 1 once it is replaced.
    YString* first = YString::alloc()->initWithUtf8("first", -1);
    p->setStringForKey(first, S("s"), false);
    EXPECT_EQ(2u, first->getRetainCount());
    p->setStringForKey(S("second"), S("s"), false);
    EXPECT_EQ(1u, first->getRetainCount()) << "the replaced string was not released";
    EXPECT_EQ("second", p->getStringForKey(S("s"))->asUtf8());
    first->release();

    p->setIntForKey(5, S("k"), true);
    // The 5 was already saved, so deletion must also remove the stored copy; clearing the cache
    // alone would let the next read bring the 5 back.
    p->deleteKey(S("k"), false);
    EXPECT_EQ(0, p->getIntForKey(S("k")));
    p->deleteKey(S("s"), true);
    EXPECT_FALSE(onDisk().contains("s"));
    EXPECT_EQ(nullptr, p->getStringForKey(S("s")));
}

TEST_F(PreferencesTest, AKeyGivenAnotherTypeTakesTheNewOne)
{
    Preferences* p = launch();
    p->setStringForKey(S("12"), S("k"), false);
    // Text is converted when read as a number. Setting an int then replaces the string, so the
    // string read gives null while the double read converts the 7.
    EXPECT_EQ(12, p->getIntForKey(S("k")));
    p->setIntForKey(7, S("k"), false);
    EXPECT_EQ(nullptr, p->getStringForKey(S("k")));
    EXPECT_EQ(7, p->getIntForKey(S("k")));
    EXPECT_DOUBLE_EQ(7.0, p->getDoubleForKey(S("k")));
}

// The function is static, so this needs neither the fixture nor a launch. Achievement ids get
// "grp." in front of the prefix that application ids use.
TEST(PreferencesIds, MakeidPutsTheApplicationOrAchievementsIdFirst)
{
    EXPECT_EQ("grp.com.korvo.wumpet.ac_star", Preferences::_makeid(S("ac_star"), Preferences::ID_TYPE_ACHIEVEMENTS)->asUtf8());
    EXPECT_EQ("com.korvo.wumpet.box1", Preferences::_makeid(S("box1"), Preferences::ID_TYPE_APPLICATION)->asUtf8());
}

} // namespace
