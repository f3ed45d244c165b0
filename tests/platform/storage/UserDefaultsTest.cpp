/*
 * Drives a typed key and value store that lives in memory and reaches its text file through
 * synchronize(). Tests often open a second store on the same path to see what truly got to disk.
 * The damage tests write bytes by hand and follow the live file, the ".prev" copy of the save
 * before it and the ".bad" copy of damaged bytes. Captured stderr shows what is reported, and a
 * write function with a shared byte budget plays the full disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/storage/FailingWrite.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "support/TempDir.h"
#include "platform/system/ScopedEnv.h"

using platform::storage::UserDefaults;
using testsupport::TempDir;

namespace {

TEST(UserDefaults, TypedValuesRoundTripThroughTheFile)
{
    TempDir dir;
    const std::string path = dir.file("defaults.txt");
    // Collects what a format of lines and spaces has to escape: a tab, spaces, a percent sign, a
    // line break, bytes outside ASCII and a NUL. The NUL is appended as a char because a string
    // built from a literal would stop at it.
    const std::string odd = std::string("tab\there, 100% \xD0\xAA\nline") + '\0' + "end";
    {
        UserDefaults d(path);
        d.setInteger("int", -7);
        // The lowest int64 has no positive counterpart, so a parser that reads the digits first
        // and negates afterwards would overflow.
        d.setInteger("big", std::numeric_limits<int64_t>::min());
        d.setFloat("float", 0.1f);
        d.setDouble("double", 0.1);
        // This is the smallest double above zero. Parsing it may set ERANGE in strtod although the
        // value is good, so that error alone must not discard it.
        d.setDouble("tiny", 5e-324);
        d.setBool("yes", true);
        d.setBool("no", false);
        d.setString("empty", "");
        d.setString("odd", odd);
        d.setString("key with space\n", "v");
        d.setInteger("", 3);
        ASSERT_TRUE(d.synchronize());
    }
    // The first store is gone by now, so these values can come from the file alone.
    UserDefaults again(path);
    EXPECT_EQ(-7, again.integerForKey("int"));
    EXPECT_EQ(std::numeric_limits<int64_t>::min(), again.integerForKey("big"));
    EXPECT_EQ(0.1f, again.floatForKey("float"));
    EXPECT_EQ(0.1, again.doubleForKey("double"));
    EXPECT_EQ(5e-324, again.doubleForKey("tiny"));
    EXPECT_TRUE(again.boolForKey("yes"));
    EXPECT_TRUE(again.contains("no"));
    EXPECT_FALSE(again.boolForKey("no"));
    // Filled beforehand, so an empty result proves that the stored empty string was written into
    // it.
    std::string text = "not read";
    EXPECT_TRUE(again.stringForKey("empty", text));
    EXPECT_EQ("", text);
    EXPECT_TRUE(again.stringForKey("odd", text));
    EXPECT_EQ(odd, text);
    EXPECT_TRUE(again.stringForKey("key with space\n", text));
    EXPECT_EQ("v", text);
    EXPECT_EQ(3, again.integerForKey(""));
    EXPECT_FALSE(again.contains("absent"));
    // A missing integer reads as 0, so a caller that must tell it from a stored 0 has to ask
    // contains().
    EXPECT_EQ(0, again.integerForKey("absent"));
    EXPECT_FALSE(again.stringForKey("absent", text));
}

TEST(UserDefaults, ReadsConvertBetweenKinds)
{
    TempDir dir;
    UserDefaults d(dir.file("d.txt"));
    d.setDouble("real", -2.75);
    d.setString("number", "  42abc");
    d.setString("yes", "YES");
    d.setString("word", "maybe");
    d.setInteger("int", 5);
    d.setDouble("nan", std::nan(""));
    // The fraction is cut toward zero; rounding down would give -3.
    EXPECT_EQ(-2, d.integerForKey("real"));
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 42abc" gives 42.
    EXPECT_EQ(42, d.integerForKey("number"));
    EXPECT_DOUBLE_EQ(42.0, d.doubleForKey("number"));
    // The word YES is true, while an unknown word such as "maybe" is false. The integer 5 below
    // shows that true is not confined to 1.
    EXPECT_TRUE(d.boolForKey("yes"));
    EXPECT_FALSE(d.boolForKey("word"));
    EXPECT_TRUE(d.boolForKey("int"));
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the cast; it
    // reads as 0.
    EXPECT_EQ(0, d.integerForKey("nan"));
    std::string text;
    EXPECT_TRUE(d.stringForKey("int", text));
    EXPECT_EQ("5", text);
}

TEST(UserDefaults, ChangesReachTheDiskOnlyWhenSynchronized)
{
    TempDir dir;
    const std::string path = dir.file("d.txt");
    UserDefaults d(path);
    d.setInteger("k", 1);
    ASSERT_TRUE(d.synchronize());
    d.setInteger("k", 2);
    // Removing a key that was never set is allowed, and like the change before it this must not
    // touch the file by itself.
    d.remove("gone");
    EXPECT_EQ(1, UserDefaults(path).integerForKey("k")) << "an unsynchronized change is already on disk";
    ASSERT_TRUE(d.synchronize());
    EXPECT_EQ(2, UserDefaults(path).integerForKey("k"));
    d.remove("k");
    ASSERT_TRUE(d.synchronize());
    EXPECT_FALSE(UserDefaults(path).contains("k"));
}

TEST(UserDefaults, AFailedSaveLeavesThePreviousFileWholeAndKeepsTheChanges)
{
    TempDir dir;
    const std::string path = dir.file("d.txt");
    UserDefaults d(path);
    // With 200 entries the file is much longer than 100 bytes, so the budgets below stop a save at
    // its start, early on and close to its end.
    for (int i = 0; i < 200; ++i)
        d.setInteger("key" + std::to_string(i), i);
    ASSERT_TRUE(d.synchronize());
    const std::string before = testsupport::readFile(path);

    testing::internal::CaptureStderr();
    // Turning 7 into 700 makes the new text two bytes longer than the old one, so even the last
    // budget runs out three bytes short.
    for (size_t budget : {size_t(0), size_t(1), size_t(100), before.size() - 1}) {
        SCOPED_TRACE("write fails after " + std::to_string(budget) + " bytes");
        // From the second round on this value is already in memory. The save must be tried all the
        // same, because the earlier change has not reached the disk.
        d.setInteger("key7", 700);
        // A failed save has used the budget up, so it is set again in each round.
        testsupport::writeBudget() = budget;
        d.setWriteFunction(testsupport::writeUntilDiskFull);
        EXPECT_FALSE(d.synchronize());
        EXPECT_EQ(before, testsupport::readFile(path)) << "the previous file was changed by a failed save";
        EXPECT_EQ(7, UserDefaults(path).integerForKey("key7"));
        EXPECT_EQ(700, d.integerForKey("key7")) << "the unsaved change was lost from memory";
    }
    const std::string said = testing::internal::GetCapturedStderr();
    // The first line break is the last character, so four failed saves gave one line. The stores
    // opened inside the loop must be silent too, as they share the capture.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "a disk that stays full is said once: " << said;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no set order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"d.txt", "d.txt.prev"}), names) << "a failed save left a temporary file behind";
    // Null brings the ordinary write back. The change made in the loop is then saved without being
    // set again.
    d.setWriteFunction(nullptr);
    EXPECT_TRUE(d.synchronize());
    EXPECT_EQ(700, UserDefaults(path).integerForKey("key7"));
}

TEST(UserDefaults, ADamagedFileKeepsWhatCanBeReadAndIsCopiedAsideBeforeItIsReplaced)
{
    // keepsGood tells whether the line holding 4 survives. Under a known header the readable lines
    // are kept and the bad ones dropped; without that header no line is used, however well formed,
    // so "good" reads as 0.
    struct Case {
        const char* name;
        const char* content;
        bool keepsGood;
    };
    const Case cases[] = {
        {"bad line", "wumpet-defaults 1\ni good 4\nx what 1\ni broken notanumber\n", true},
        {"bad escape", "wumpet-defaults 1\ni good 4\ns text %4\n", true},
        {"no header", "garbage\ni good 4\n", false},
        {"binary", "\x01\x02\x03", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("d.txt");
        testsupport::writeFile(path, c.content);
        // There is no ".prev" file in these cases, so the store has just the damaged file to draw
        // on.
        UserDefaults d(path);
        EXPECT_EQ(c.keepsGood ? 4 : 0, d.integerForKey("good"));
        d.setInteger("new", 1);
        ASSERT_TRUE(d.synchronize());
        EXPECT_EQ(c.content, testsupport::readFile(path + ".bad"));
        UserDefaults again(path);
        EXPECT_EQ(1, again.integerForKey("new"));
        // What was rescued from the damaged file is part of the new save, so it is still there
        // when the store opens again.
        EXPECT_EQ(c.keepsGood ? 4 : 0, again.integerForKey("good"));
    }
}

TEST(UserDefaults, ASaveEndsWithItsRecordCountAndKeepsTheFileBeforeIt)
{
    TempDir dir;
    const std::string path = dir.file("d.txt");
    UserDefaults d(path);
    d.setInteger("a", 1);
    d.setString("b", "x");
    ASSERT_TRUE(d.synchronize());
    // A record is a kind letter, a key and a value, with i for an integer and s for text. The
    // count in the last line lets a reader notice a file cut at a line end, where each remaining
    // line still looks good.
    EXPECT_EQ("wumpet-defaults 2\ni a 1\ns b x\nend 2\n", testsupport::readFile(path));
    d.setInteger("a", 2);
    ASSERT_TRUE(d.synchronize());
    // The ".prev" file holds the exact bytes of the save just replaced, so it stays one save
    // behind the live file.
    EXPECT_EQ("wumpet-defaults 2\ni a 1\ns b x\nend 2\n", testsupport::readFile(path + ".prev"));
    EXPECT_EQ(2, UserDefaults(path).integerForKey("a"));

    // The same value again writes nothing.
    struct stat before, after;
    ASSERT_EQ(0, stat(path.c_str(), &before));
    d.setInteger("a", 2);
    EXPECT_TRUE(d.synchronize());
    ASSERT_EQ(0, stat(path.c_str(), &after));
    // A replacement would have brought a new inode, so an equal one shows that the file was left
    // alone.
    EXPECT_EQ(before.st_ino, after.st_ino);

    // A version-1 file has no end line and is whole without one, or without its last line break.
    testsupport::writeFile(path, "wumpet-defaults 1\ni a 5\ni b 6");
    testing::internal::CaptureStderr();
    UserDefaults old(path);
    // Silence is the proof that the older format is taken as whole; a damaged file would have been
    // reported.
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(5, old.integerForKey("a"));
    EXPECT_EQ(6, old.integerForKey("b"));
}

TEST(UserDefaults, ADamagedFileGivesWayToTheWholePreviousSave)
{
    // The key "other" tells which file was used: 5 comes from this previous save, while 0 means
    // that the store read the damaged file itself.
    const std::string whole = "wumpet-defaults 2\ni good 4\ni other 5\nend 2\n";
    struct Case {
        const char* name;
        std::string content;
        int readable; // "good" when the previous save is not whole either
    };
    // The file cut at a line end has no bad line, and the missing end line alone gives it away. In
    // the row with a key twice, 3 comes before 4 and the expected 4 shows that the later line
    // wins. The binary row passes its length because a NUL sits inside it.
    const Case cases[] = {
        {"empty", "", 0},
        {"garbage", "garbage\ni good 4\n", 0},
        {"binary", std::string("\x7f\0\x01\xff", 4), 0},
        {"cut in a line", "wumpet-defaults 2\ni good 4\ni oth", 4},
        {"cut at a line end", "wumpet-defaults 2\ni good 4\n", 4},
        {"a wrong count", "wumpet-defaults 2\ni good 4\nend 3\n", 4},
        {"a line after the end", "wumpet-defaults 2\ni good 4\nend 1\ni late 1\n", 4},
        {"a key twice", "wumpet-defaults 2\ni good 3\ni good 4\nend 2\n", 4},
        {"a bad line", "wumpet-defaults 2\ni good 4\ni broken x\nend 2\n", 4},
    };
    for (const Case& c : cases) {
        // Each kind of damage runs with a whole and with a damaged previous save, since the state
        // of ".prev" decides where the values come from.
        for (bool previousWhole : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (previousWhole ? ", previous whole" : ", previous damaged too"));
            TempDir dir;
            const std::string path = dir.file("d.txt");
            testsupport::writeFile(path, c.content);
            testsupport::writeFile(path + ".prev", previousWhole ? whole : "wumpet-defaults 2\ni good 9\n");
            testing::internal::CaptureStderr();
            UserDefaults d(path);
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_NE(std::string::npos, said.find("damaged")) << said;
            EXPECT_EQ(said.find('\n'), said.size() - 1) << "said once: " << said;
            // When both files are damaged, the readable lines of the live one win: the empty file
            // gives 0 and not the 9 that ".prev" holds.
            EXPECT_EQ(previousWhole ? 4 : c.readable, d.integerForKey("good"));
            EXPECT_EQ(previousWhole ? 5 : 0, d.integerForKey("other"));
            d.setInteger("new", 1);
            ASSERT_TRUE(d.synchronize());
            EXPECT_EQ(c.content, testsupport::readFile(path + ".bad")) << "the damaged bytes are kept";
            // Moving the damaged file into ".prev" would destroy what may be the last whole save,
            // so those bytes must be the same after saving.
            EXPECT_EQ(previousWhole ? whole : "wumpet-defaults 2\ni good 9\n", testsupport::readFile(path + ".prev"))
                << "a damaged file never becomes the previous save";
            UserDefaults again(path);
            EXPECT_EQ(1, again.integerForKey("new"));
        }
    }
}

TEST(UserDefaults, AHugeFileIsNotReadAndATextUnderANumberReadsAsItsLeadingNumber)
{
    TempDir dir;
    const std::string path = dir.file("d.txt");
    {
        std::string big = "wumpet-defaults 2\n";
        // The header is valid and the padding ends 10 bytes past 16 MiB, so the file is over the
        // limit by a little. The inner block frees this string before the store opens.
        big.resize((16u << 20) + 10, 'x');
        testsupport::writeFile(path, big);
    }
    testsupport::writeFile(path + ".prev", "wumpet-defaults 2\ni good 4\nend 1\n");
    testing::internal::CaptureStderr();
    UserDefaults d(path);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("16 MiB"));
    EXPECT_EQ(4, d.integerForKey("good"));
    d.setString("count", "12abc");
    ASSERT_TRUE(d.synchronize());
    struct stat st;
    ASSERT_EQ(0, stat((path + ".bad").c_str(), &st));
    EXPECT_EQ(off_t((16 << 20) + 10), st.st_size) << "the damaged file is kept aside whole";

    testing::internal::CaptureStderr();
    // The first read of "12abc" as a number is reported on stderr with its key; the second gives
    // 12 again in silence.
    EXPECT_EQ(12, d.integerForKey("count"));
    EXPECT_EQ(12, d.integerForKey("count"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("count")) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "said once: " << said;
}

TEST(UserDefaults, TemporaryFilesOfAKilledSaveAreRemovedWhenTheStoreOpens)
{
    TempDir dir;
    const std::string path = dir.file("d.txt");
    testsupport::writeFile(path, "wumpet-defaults 2\ni a 1\nend 1\n");
    // The name is the store's own path followed by ".tmp-" and a suffix. The other file has the
    // same ending on a different name, so a cleanup that matched the ending alone would delete a
    // file belonging to something else.
    testsupport::writeFile(path + ".tmp-Ab12Cd", "wumpet-defaults 2\ni a");
    testsupport::writeFile(dir.file("other.tmp-Ab12Cd"), "not ours");
    UserDefaults d(path);
    EXPECT_EQ(1, d.integerForKey("a"));
    EXPECT_NE(0, access((path + ".tmp-Ab12Cd").c_str(), F_OK));
    EXPECT_EQ("not ours", testsupport::readFile(dir.file("other.tmp-Ab12Cd")));
}

TEST(UserDefaults, NulBytesInAKeyAreDamageSaidOnceWithTheRestRead)
{
    TempDir dir;
    const std::string path = dir.file("d.txt");
    // Two lines run together by NUL bytes, as a torn write leaves them.
    const std::string content = std::string("wumpet-defaults 1\ni PREFS_SNO") + std::string(6, '\0') +
                                "S_GIFT 3\ni good 4\ns name %41b\n";
    testsupport::writeFile(path, content);
    testing::internal::CaptureStderr();
    UserDefaults d(path);
    const std::string said = testing::internal::GetCapturedStderr();
    // Counting line breaks shows that the damage is reported in one line.
    EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << said;
    EXPECT_NE(std::string::npos, said.find("are damaged")) << said;
    EXPECT_EQ(4, d.integerForKey("good"));
    std::string name;
    EXPECT_TRUE(d.stringForKey("name", name));
    // %41 is the escape for the letter A, so "%41b" reads as "Ab" even in a file with damage
    // elsewhere.
    EXPECT_EQ("Ab", name);
    // A parser working on C strings would stop at the first NUL and keep the shortened key.
    // Neither that one nor the full key with its NUL bytes may appear.
    for (const std::string& key : {std::string("PREFS_SNO"), std::string("PREFS_SNO") + std::string(6, '\0') + "S_GIFT"})
        EXPECT_FALSE(d.contains(key)) << "a junk key was kept";
    d.setInteger("new", 1);
    ASSERT_TRUE(d.synchronize());
    EXPECT_EQ(content, testsupport::readFile(path + ".bad"));
    UserDefaults again(path);
    EXPECT_EQ(4, again.integerForKey("good"));
    EXPECT_EQ(1, again.integerForKey("new"));
}

TEST(UserDefaults, AFileThatCannotBeReadIsNeverReplaced)
{
    TempDir dir;
    const std::string path = dir.file("d.txt");
    ASSERT_EQ(0, mkdir(path.c_str(), 0700)); // reading a folder fails with EISDIR
    // A file that cannot be read must not be taken for a missing one, or a store that began empty
    // would replace contents it had not seen.
    UserDefaults d(path);
    d.setInteger("k", 1);
    EXPECT_FALSE(d.synchronize());
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(UserDefaults, StandardStoreFollowsTheProfileAndSurvivesARelaunch)
{
    TempDir a;
    TempDir b;
    platform::storage::setProfileDir(a.path());
    UserDefaults::standard().setInteger("k", 1);
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    EXPECT_EQ(a.file("userdefaults.txt"), UserDefaults::standard().path());

    platform::storage::setProfileDir(b.path());
    // The key was saved under the first profile, so its absence shows that the standard store has
    // moved to the other folder's file.
    EXPECT_FALSE(UserDefaults::standard().contains("k"));

    platform::storage::setProfileDir(a.path());
    UserDefaults::standard().setInteger("unsaved", 1);
    // Dropping the store without saving plays the relaunch: "k" comes back from the file, while
    // the unsaved key is lost.
    UserDefaults::resetStandard();
    EXPECT_EQ(1, UserDefaults::standard().integerForKey("k"));
    EXPECT_FALSE(UserDefaults::standard().contains("unsaved"));

    struct stat st;
    ASSERT_EQ(0, stat(a.file("userdefaults.txt").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);

    // Without a chosen profile the store follows the environment again, at once.
    {
        testsupport::ScopedEnv env("WUMPET_PROFILE", b.path().c_str());
        platform::storage::setProfileDir("");
        EXPECT_EQ(b.file("userdefaults.txt"), UserDefaults::standard().path());
        // Neither setProfileDir nor resetStandard is called after this change, so standard()
        // itself has to notice that the variable is different.
        env.set("WUMPET_PROFILE", a.path().c_str());
        EXPECT_EQ(a.file("userdefaults.txt"), UserDefaults::standard().path());
    }
    // Drops the store while both temporary folders still exist, so no later test meets one that
    // points into a deleted folder.
    UserDefaults::resetStandard();
}

} // namespace
