#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>
#include <limits>
#include <sys/stat.h>

#include "platform/storage/FailingWrite.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "support/TempDir.h"

using platform::storage::UserDefaults;
using testsupport::TempDir;

namespace {

TEST(UserDefaults, TypedValuesRoundTripThroughTheFile)
{
    TempDir dir;
    const std::string path = dir.file("defaults.txt");
    const std::string odd = std::string("tab\there, 100% \xD0\xAA\nline") + '\0' + "end";
    {
        UserDefaults d(path);
        d.setInteger("int", -7);
        d.setInteger("big", std::numeric_limits<int64_t>::min());
        d.setFloat("float", 0.1f);
        d.setDouble("double", 0.1);
        d.setDouble("tiny", 5e-324);
        d.setBool("yes", true);
        d.setBool("no", false);
        d.setString("empty", "");
        d.setString("odd", odd);
        d.setString("key with space\n", "v");
        d.setInteger("", 3);
        ASSERT_TRUE(d.synchronize());
    }
    UserDefaults again(path);
    EXPECT_EQ(-7, again.integerForKey("int"));
    EXPECT_EQ(std::numeric_limits<int64_t>::min(), again.integerForKey("big"));
    EXPECT_EQ(0.1f, again.floatForKey("float"));
    EXPECT_EQ(0.1, again.doubleForKey("double"));
    EXPECT_EQ(5e-324, again.doubleForKey("tiny"));
    EXPECT_TRUE(again.boolForKey("yes"));
    EXPECT_TRUE(again.contains("no"));
    EXPECT_FALSE(again.boolForKey("no"));
    std::string text = "not read";
    EXPECT_TRUE(again.stringForKey("empty", text));
    EXPECT_EQ("", text);
    EXPECT_TRUE(again.stringForKey("odd", text));
    EXPECT_EQ(odd, text);
    EXPECT_TRUE(again.stringForKey("key with space\n", text));
    EXPECT_EQ("v", text);
    EXPECT_EQ(3, again.integerForKey(""));
    EXPECT_FALSE(again.contains("absent"));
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
    EXPECT_EQ(-2, d.integerForKey("real"));
    EXPECT_EQ(42, d.integerForKey("number"));
    EXPECT_DOUBLE_EQ(42.0, d.doubleForKey("number"));
    EXPECT_TRUE(d.boolForKey("yes"));
    EXPECT_FALSE(d.boolForKey("word"));
    EXPECT_TRUE(d.boolForKey("int"));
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
    for (int i = 0; i < 200; ++i)
        d.setInteger("key" + std::to_string(i), i);
    ASSERT_TRUE(d.synchronize());
    const std::string before = testsupport::readFile(path);

    for (size_t budget : {size_t(0), size_t(1), size_t(100), before.size() - 1}) {
        SCOPED_TRACE("write fails after " + std::to_string(budget) + " bytes");
        d.setInteger("key7", 700);
        testsupport::writeBudget() = budget;
        d.setWriteFunction(testsupport::writeUntilDiskFull);
        EXPECT_FALSE(d.synchronize());
        EXPECT_EQ(before, testsupport::readFile(path)) << "the previous file was changed by a failed save";
        EXPECT_EQ(7, UserDefaults(path).integerForKey("key7"));
        EXPECT_EQ(700, d.integerForKey("key7")) << "the unsaved change was lost from memory";
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"d.txt"}, names) << "a failed save left a temporary file behind";
    d.setWriteFunction(nullptr);
    EXPECT_TRUE(d.synchronize());
    EXPECT_EQ(700, UserDefaults(path).integerForKey("key7"));
}

TEST(UserDefaults, ADamagedFileKeepsWhatCanBeReadAndIsCopiedAsideBeforeItIsReplaced)
{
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
        UserDefaults d(path);
        EXPECT_EQ(c.keepsGood ? 4 : 0, d.integerForKey("good"));
        d.setInteger("new", 1);
        ASSERT_TRUE(d.synchronize());
        EXPECT_EQ(c.content, testsupport::readFile(path + ".bad"));
        UserDefaults again(path);
        EXPECT_EQ(1, again.integerForKey("new"));
        EXPECT_EQ(c.keepsGood ? 4 : 0, again.integerForKey("good"));
    }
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
    EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << said;
    EXPECT_NE(std::string::npos, said.find("are damaged")) << said;
    EXPECT_EQ(4, d.integerForKey("good"));
    std::string name;
    EXPECT_TRUE(d.stringForKey("name", name));
    EXPECT_EQ("Ab", name);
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
    EXPECT_FALSE(UserDefaults::standard().contains("k"));

    platform::storage::setProfileDir(a.path());
    UserDefaults::standard().setInteger("unsaved", 1);
    UserDefaults::resetStandard();
    EXPECT_EQ(1, UserDefaults::standard().integerForKey("k"));
    EXPECT_FALSE(UserDefaults::standard().contains("unsaved"));

    struct stat st;
    ASSERT_EQ(0, stat(a.file("userdefaults.txt").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    platform::storage::setProfileDir("");
    UserDefaults::resetStandard();
}

} // namespace
