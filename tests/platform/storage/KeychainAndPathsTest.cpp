/*
 * Tests small-file storage: how the data and cache folders are chosen, which names may become file
 * names, and how keychain items, pasteboards and atomically replaced files behave on disk. The
 * chosen profile is shared by the whole process, so the tests that set it use a fixture that
 * clears it before and after. In those tests setProfileDir comes ahead of the storage calls,
 * because it decides where they read and write.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/Keychain.h"
#include "platform/storage/Pasteboards.h"
#include "platform/storage/Paths.h"
#include "platform/system/ScopedEnv.h"
#include "platform/storage/FailingWrite.h"
#include "support/TempDir.h"

namespace storage = platform::storage;
using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

// Every test starts without a chosen profile and leaves none behind.
class StorageFolders : public ::testing::Test {
protected:
    void SetUp() override { storage::setProfileDir(""); }
    void TearDown() override { storage::setProfileDir(""); }
};

TEST_F(StorageFolders, ComeFromTheProfileOrTheXdgFolders)
{
    struct Case {
        const char* name;
        const char* profileEnv;
        const char* chosen;
        const char* dataHome;
        const char* cacheHome;
        const char* data;
        const char* cache;
    };
    // The rows show the order of precedence: a chosen profile, then the profile variable, then
    // absolute XDG folders, then HOME. A profile also takes over the cache, so "/p/" gives /p and
    // /p/Caches even with XDG_CACHE_HOME set.
    const Case cases[] = {
        {"xdg", nullptr, "", "/x/data", "/x/cache", "/x/data/wumpet", "/x/cache/wumpet"},
        {"home fallback", nullptr, "", nullptr, nullptr, "/h/.local/share/wumpet", "/h/.cache/wumpet"},
        {"relative xdg ignored", nullptr, "", "rel/data", "rel", "/h/.local/share/wumpet", "/h/.cache/wumpet"},
        {"profile from environment", "/p/", "", "/x/data", "/x/cache", "/p", "/p/Caches"},
        {"chosen profile wins", "/p", "/q", "/x/data", nullptr, "/q", "/q/Caches"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv env;
        // A fixed HOME keeps the fallback rows independent of the user who runs the tests.
        env.set("HOME", "/h");
        env.set("WUMPET_PROFILE", c.profileEnv);
        env.set("XDG_DATA_HOME", c.dataHome);
        env.set("XDG_CACHE_HOME", c.cacheHome);
        // Rows without a chosen profile pass an empty string, which also clears the choice of the
        // row before.
        storage::setProfileDir(c.chosen);
        EXPECT_EQ(c.data, storage::dataDir());
        EXPECT_EQ(c.data, storage::documentsDir());
        EXPECT_EQ(c.cache, storage::cacheDir());
    }
}

TEST(SafeFileNames, AllowOnlyPlainNames)
{
    for (const char* good : {"id", "com.korvo.vrl_wd_hd", "a-b_c.9"})
        EXPECT_TRUE(storage::isSafeFileName(good)) << good;
    // Such names become parts of a path, where a slash or ".." could lead out of the folder. The
    // last one ends in a two-byte UTF-8 letter and shows that bytes outside ASCII are refused.
    for (const char* bad : {"", ".", "..", ".hidden", "a/b", "../id", "a b", "a\nb", "caf\xC3\xA9"})
        EXPECT_FALSE(storage::isSafeFileName(bad)) << bad;
}

TEST_F(StorageFolders, KeychainItemsArePrivateAndAddedOnce)
{
    TempDir dir;
    // The profile folder does not exist yet, so the first add has to create it.
    storage::setProfileDir(dir.path() + "/profile");
    std::string data;
    EXPECT_FALSE(storage::Keychain::read("id", data));
    ASSERT_TRUE(storage::Keychain::add("id", "first"));
    // Adding does not overwrite, and the read below confirms that the refused call left "first" in
    // place. A caller that wants a new value has to remove the item before adding it.
    EXPECT_FALSE(storage::Keychain::add("id", "second")) << "an existing item was replaced";
    ASSERT_TRUE(storage::Keychain::read("id", data));
    EXPECT_EQ("first", data);

    struct stat st;
    ASSERT_EQ(0, stat((dir.path() + "/profile/id.keychain").c_str(), &st));
    // The mask drops the file type bits that st_mode also carries, leaving the permissions: read
    // and write for the owner alone.
    EXPECT_EQ(0600u, st.st_mode & 0777u);

    EXPECT_FALSE(storage::Keychain::add("../escape", "x"));
    EXPECT_FALSE(storage::Keychain::read("../profile/id.keychain", data));
    EXPECT_TRUE(storage::Keychain::remove("id"));
    EXPECT_FALSE(storage::Keychain::read("id", data));
}

TEST_F(StorageFolders, PasteboardsAreFoundOnlyOnceMade)
{
    TempDir dir;
    storage::setProfileDir(dir.path());
    // Starts true, so the check after a miss proves that find() sets it to false.
    bool hasText = true;
    std::string text;
    EXPECT_FALSE(storage::Pasteboards::find("com.korvo.a_b", hasText, text));
    EXPECT_FALSE(hasText);
    ASSERT_TRUE(storage::Pasteboards::setText("com.korvo.a_b", "2.1"));
    ASSERT_TRUE(storage::Pasteboards::find("com.korvo.a_b", hasText, text));
    EXPECT_TRUE(hasText);
    EXPECT_EQ("2.1", text);
    ASSERT_TRUE(storage::Pasteboards::setText("com.korvo.empty", ""));
    // The return value and hasText answer different questions: a pasteboard set to an empty text
    // is found, yet has no text.
    EXPECT_TRUE(storage::Pasteboards::find("com.korvo.empty", hasText, text));
    EXPECT_FALSE(hasText);
    EXPECT_FALSE(storage::Pasteboards::setText("../x", "y"));
}

TEST_F(StorageFolders, APasteboardGivenTheTextItHoldsIsNotRewritten)
{
    TempDir dir;
    storage::setProfileDir(dir.path());
    const std::string file = dir.path() + "/pasteboards/com.korvo.mark";
    ASSERT_TRUE(storage::Pasteboards::setText("com.korvo.mark", "1.0"));
    struct stat first = {};
    ASSERT_EQ(0, stat(file.c_str(), &first));
    ASSERT_TRUE(storage::Pasteboards::setText("com.korvo.mark", "1.0"));
    struct stat again = {};
    ASSERT_EQ(0, stat(file.c_str(), &again));
    // An atomic replacement puts a new file with its own inode under the name, so an equal inode
    // means nothing was replaced.
    EXPECT_EQ(first.st_ino, again.st_ino) << "the same text left the file as it was";

    // A longer or shorter text is a change, and so is one the first merely begins with.
    bool hasText = false;
    std::string text;
    // Each text is set over the one before: 1.0.1 over 1.0, then "1." over 1.0.1, 2.0 over "1."
    // and at last nothing over 2.0.
    for (const char* changed : {"1.0.1", "1.", "2.0", ""}) {
        ASSERT_TRUE(storage::Pasteboards::setText("com.korvo.mark", changed));
        ASSERT_TRUE(storage::Pasteboards::find("com.korvo.mark", hasText, text));
        EXPECT_EQ(changed, text);
    }
}

TEST(AtomicFile, ReplacesWholeWithTheAskedMode)
{
    TempDir dir;
    const std::string path = dir.file("f");
    ASSERT_TRUE(storage::writeFileAtomically(path, "old", 0644));
    // The existing file has mode 0644, so ending with 0600 shows that the mode comes from the call
    // and not from the file being replaced.
    ASSERT_TRUE(storage::writeFileAtomically(path, "new bytes", 0600));
    std::string bytes;
    ASSERT_TRUE(storage::readWholeFile(path, bytes));
    EXPECT_EQ("new bytes", bytes);
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    // A missing parent folder makes the write fail; it is not created on the way.
    EXPECT_FALSE(storage::writeFileAtomically(dir.file("missing/f"), "x"));
    EXPECT_FALSE(storage::readWholeFile(dir.file("missing/f"), bytes));
}

TEST_F(StorageFolders, OnlyFilesInsideAThrowawayProfileSkipTheFlush)
{
    struct Case {
        const char* name;
        const char* profile;
        bool throwaway;
        const char* path;
        bool skips;
    };
    // A file that skips the flush can be lost in a power cut, so the match has to be narrow.
    // /t/checkout/x begins with the characters of /t/check but lies outside it, and taking "/" as
    // a throwaway profile would cover every absolute path.
    const Case cases[] = {
        {"inside", "/t/check", true, "/t/check/userdefaults.txt", true},
        {"nested, trailing slash", "/t/check/", true, "/t/check/Caches/x", true},
        {"the folder itself", "/t/check", true, "/t/check", false},
        {"sibling with the same prefix", "/t/check", true, "/t/checkout/x", false},
        {"outside", "/t/check", true, "/home/p/x", false},
        {"durable profile", "/t/check", false, "/t/check/x", false},
        {"root is never throwaway", "/", true, "/x", false},
        {"no profile", "", true, "/x", false},
    };
    for (const Case& c : cases) {
        storage::setProfileDir(c.profile, c.throwaway);
        EXPECT_EQ(c.skips, storage::isInThrowawayProfile(c.path)) << c.name;
    }
    // Choosing the next profile without the flag makes it durable again.
    storage::setProfileDir("/t/check");
    EXPECT_FALSE(storage::isInThrowawayProfile("/t/check/x"));
}

TEST_F(StorageFolders, AThrowawayProfileStillReplacesFilesWhole)
{
    TempDir dir;
    storage::setProfileDir(dir.path(), true);
    const std::string path = dir.file("f");
    ASSERT_TRUE(storage::writeFileAtomically(path, "old"));
    // A write that fails part-way leaves the previous file and no temporary one.
    testsupport::writeBudget() = 100;
    // The text is 1 MiB against a budget of 100 bytes, so the writer first meets a short write and
    // then ENOSPC. It has to continue after the one and give up on the other.
    EXPECT_FALSE(storage::writeFileAtomically(path, std::string(1 << 20, 'x'), 0600, testsupport::writeUntilDiskFull));
    EXPECT_EQ("old", testsupport::readFile(path));
    int entries = 0;
    // Counting whatever is not named "f" catches a leftover temporary file without knowing how it
    // is named.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        entries += entry.path().filename() == "f" ? 0 : 1;
    EXPECT_EQ(0, entries);
    // No write function is passed here, so the spent budget has no effect on this save.
    ASSERT_TRUE(storage::writeFileAtomically(path, "new"));
    EXPECT_EQ("new", testsupport::readFile(path));
}

} // namespace
