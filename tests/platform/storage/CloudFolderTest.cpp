/*
 * Exercises a folder of key files shared by several writers, with a temporary directory in place
 * of the shared one. The tests cover the round trip of values and stamps, damaged files, unusable
 * folders, the exclusive lock and the watch for changes. Where two parties are needed, two
 * CloudFolder objects with different writer names share one path.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/storage/CloudFolder.h"
#include "support/TempDir.h"

namespace {

using platform::storage::CloudFolder;
using platform::storage::CloudStamp;
using platform::storage::CloudValue;
using platform::storage::CloudValues;

// Holds an integer, a double, a bool and a text. One key has a space and the text has a space and
// a percent sign, so escaping is exercised as well. Its four entries are the reason the file must
// contain "end 4".
CloudValues sample()
{
    return CloudValues{{"PREFS_STARS__0_1", CloudValue::ofInteger(10)},
                       {"PREFS_ACHIEVEMENT__acLasso50", CloudValue::ofDouble(37.5)},
                       {"PREFS_GAME_COMPLETED", CloudValue::ofBool(true)},
                       {"dev one/PREFS_HINTS_COUNT_HASH", CloudValue::ofText("0a 1b%")}};
}

TEST(CloudFolder, AWriteReadsBackWithItsWriterAndACounterThatRises)
{
    testsupport::TempDir dir;
    CloudFolder folder(dir.file("cloud"), "install A");
    ASSERT_TRUE(folder.isAvailable()) << "a missing folder is made";
    ASSERT_TRUE(folder.write("GAME_PROGRESS", sample()));
    // Writing equal values again still raises the counter, hence the 2 expected below.
    ASSERT_TRUE(folder.write("GAME_PROGRESS", sample()));

    CloudValues read;
    CloudStamp stamp;
    ASSERT_EQ(CloudFolder::Read::OK, folder.read("GAME_PROGRESS", read, &stamp));
    EXPECT_EQ(sample(), read);
    EXPECT_EQ("install A", stamp.writer);
    EXPECT_EQ(2, stamp.seq);
    const std::string text = testsupport::readFile(dir.file("cloud/GAME_PROGRESS"));
    // Spaces separate the header's fields, so the one inside the writer's name has to be written
    // as %20. The last field is the counter.
    EXPECT_EQ(0u, text.find("wumpet-cloud 1 install%20A 2\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\nend 4\n")) << text;
}

TEST(CloudFolder, ADamagedFileReadsAsEmptyAndIsKeptAsideAtTheNextWrite)
{
    // Several cases are cut from this well-formed text, so the cut is all that is wrong with them.
    // Dropping 3 bytes, for instance, shortens the closing "end 4" line to "end".
    const std::string whole = CloudFolder::format("B", 3, sample());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"garbage", "\x01\x02 not a cloud file"},
        {"a cut line", whole.substr(0, whole.size() - 3)},
        {"no end line", whole.substr(0, whole.find("end "))},
        {"another header", "wumpet-defaults 2\ni PREFS_X 1\nend 1\n"},
        {"a wrong count", whole.substr(0, whole.find("end ")) + "end 9\n"},
        {"a key twice", "wumpet-cloud 1 B 3\ni K 1\ni K 2\nend 2\n"},
        {"larger than 1 MiB", whole + std::string(CloudFolder::MAX_FILE_BYTES, '#')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        testsupport::TempDir dir;
        ASSERT_TRUE(testsupport::writeFile(dir.file("GAME_PROGRESS"), c.second));
        CloudFolder folder(dir.path(), "A");
        // Starts filled, so that the empty check proves a damaged read clears what the caller
        // passed in.
        CloudValues read = sample();
        EXPECT_EQ(CloudFolder::Read::DAMAGED, folder.read("GAME_PROGRESS", read));
        EXPECT_TRUE(read.empty());

        ASSERT_TRUE(folder.write("GAME_PROGRESS", {{"PREFS_X", CloudValue::ofInteger(1)}}));
        EXPECT_EQ(c.second, testsupport::readFile(dir.file("GAME_PROGRESS.bad")));
        EXPECT_EQ(CloudFolder::Read::OK, folder.read("GAME_PROGRESS", read));
        // A single entry shows that nothing of the damaged file was merged into the new one.
        EXPECT_EQ(1u, read.size());
    }
}

TEST(CloudFolder, AFolderThatCannotHoldFilesIsNotAvailable)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("plain"), "x"));
    EXPECT_FALSE(CloudFolder(dir.file("plain"), "A").isAvailable()) << "a file instead of a folder";
    EXPECT_FALSE(CloudFolder(dir.file("plain/cloud"), "A").isAvailable()) << "not creatable";
    EXPECT_FALSE(CloudFolder("", "A").isAvailable());
    // Root is not bound by permission bits and could write into a 0500 folder, so the check is
    // left out for it.
    if (geteuid() != 0) {
        mkdir(dir.file("locked").c_str(), 0500);
        EXPECT_FALSE(CloudFolder(dir.file("locked"), "A").isAvailable()) << "read-only";
    }
}

TEST(CloudFolder, TheLockIsExclusiveAndWaitedForAtMostItsTime)
{
    testsupport::TempDir dir;
    CloudFolder a(dir.path(), "A");
    CloudFolder b(dir.path(), "B");
    {
        CloudFolder::Lock first(a);
        ASSERT_TRUE(first.held());
        // Both holders live in one process, so the lock must exclude between objects too; a
        // per-process record lock from fcntl would let both in.
        CloudFolder::Lock second(b, 0.05);
        EXPECT_FALSE(second.held()) << "a second holder waits and gives up";
    }
    CloudFolder::Lock again(b, 0.05);
    EXPECT_TRUE(again.held()) << "free once the first let go";
}

TEST(CloudFolder, AnotherWritersRenameIsSeenWithoutBlocking)
{
    testsupport::TempDir dir;
    CloudFolder mine(dir.path(), "A");
    CloudFolder theirs(dir.path(), "B");
    ASSERT_TRUE(mine.watch());
    EXPECT_TRUE(mine.changedKeys().empty());
    ASSERT_TRUE(theirs.write("SUPERPOWERS_PREFS", {}));
    ASSERT_TRUE(theirs.write("SUPERPOWERS_PREFS", {}));
    // Two writes to one key before the question give that key once. Asking also takes the pending
    // changes, so the next call returns none.
    EXPECT_EQ(std::vector<std::string>{"SUPERPOWERS_PREFS"}, mine.changedKeys());
    EXPECT_TRUE(mine.changedKeys().empty());
    CloudStamp stamp;
    ASSERT_TRUE(mine.stamp("SUPERPOWERS_PREFS", stamp));
    EXPECT_EQ("B", stamp.writer);
}

} // namespace
