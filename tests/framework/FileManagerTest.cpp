#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/xattr.h>
#include <vector>

#include "framework/YArray.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/native/FileManager.h"
#include "support/TempDir.h"
#include "support/YStrings.h"

namespace FM = YNative::FileManager;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

using testsupport::str;

YData* bytes(const std::string& text)
{
    return YData::dataWithBytes(text.data(), static_cast<int>(text.size()));
}

std::string textOf(YData* data)
{
    return std::string(reinterpret_cast<const char*>(data->bytes), static_cast<size_t>(data->length));
}

std::vector<std::string> namesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> sorted(YArray<YString>* array)
{
    std::vector<std::string> names;
    for (int i = 0; i < array->count(); i++)
        names.push_back(array->objectAtIndex(i)->asUtf8());
    std::sort(names.begin(), names.end());
    return names;
}

// Lowers the file size limit for one scope, so that a write fails part-way as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_;
    void (*previousHandler_)(int);
};

TEST(FileManager, WritesAndReadsBackEveryByte)
{
    TempDir dir;
    const char raw[] = "binary\0with zeros\xff\x80 and more";
    const std::string content(raw, sizeof raw - 1);
    YString* path = str(dir.file("save.dat"));
    ASSERT_TRUE(FM::write(bytes(content), path, true));
    EXPECT_EQ(content, readFile(dir.file("save.dat")));
    EXPECT_TRUE(FM::isFileExists(path));

    YData* data = YData::alloc();
    data->initWithBytes("stale", 5);
    FM::read(data, path);
    EXPECT_EQ(content, textOf(data)) << "read replaces what the data held";
    data->release();

    YData* loaded = YData::dataWithContentsOfFile(path);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(content, textOf(loaded));
}

TEST(FileManager, ReadingWhatIsNotAReadableFileGivesNoBytes)
{
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("empty"), ""));
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"missing file", dir.file("missing")},
        {"empty file", dir.file("empty")},
        {"directory", dir.path()},
        {"empty path", ""},
    };
    for (const Case& c : cases) {
        YData* data = YData::alloc();
        data->initWithBytes("stale", 5);
        FM::read(data, str(c.path));
        EXPECT_EQ(0, data->length) << c.what;
        data->release();
    }
    YData* data = YData::alloc();
    data->initWithBytes("stale", 5);
    FM::read(data, nullptr);
    EXPECT_EQ(0, data->length) << "null path";
    data->release();
    FM::read(nullptr, str(dir.file("empty"))); // nothing to fill, no crash
}

TEST(FileManager, ReplacingAFileLeavesExactlyTheNewContentAndNoTemporaryFile)
{
    TempDir dir;
    YString* path = str(dir.file("level.xml"));
    ASSERT_TRUE(FM::write(bytes("a much longer first version of the file"), path, true));
    ASSERT_TRUE(FM::write(bytes("short"), path, true));
    EXPECT_EQ("short", readFile(dir.file("level.xml"))) << "no tail of the longer file may remain";
    ASSERT_TRUE(FM::write(bytes(""), path, true));
    EXPECT_EQ("", readFile(dir.file("level.xml")));
    EXPECT_EQ(std::vector<std::string>{"level.xml"}, namesIn(dir.path()));
}

TEST(FileManager, AFailedWriteLeavesThePreviousFileWhole)
{
    TempDir dir;
    const std::string previous = "progress: 3 stars on every level";
    ASSERT_TRUE(writeFile(dir.file("progress"), previous));
    bool written;
    {
        FileSizeLimit limit(1024);
        written = FM::write(bytes(std::string(64 * 1024, 'x')), str(dir.file("progress")), false);
    }
    EXPECT_FALSE(written) << "a write cut short must be reported";
    EXPECT_EQ(previous, readFile(dir.file("progress")));
    EXPECT_EQ(std::vector<std::string>{"progress"}, namesIn(dir.path())) << "the temporary file must go";
}

TEST(FileManager, WritesThatCannotHappenReturnFalse)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    ASSERT_TRUE(writeFile(dir.file("folder/inside"), "kept"));
    struct Case {
        const char* what;
        YData* data;
        YString* path;
    };
    const Case cases[] = {
        {"into a missing folder", bytes("x"), str(dir.file("no/such/file"))},
        {"over a folder", bytes("x"), str(dir.file("folder"))},
        {"to an empty path", bytes("x"), str("")},
        {"to a null path", bytes("x"), nullptr},
        {"of null data", nullptr, str(dir.file("nothing"))},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(FM::write(c.data, c.path, true)) << c.what;
        EXPECT_FALSE(FM::write(c.data, c.path, false)) << c.what << ", out of backups";
    }
    EXPECT_EQ("kept", readFile(dir.file("folder/inside")));
    EXPECT_EQ(std::vector<std::string>{"folder"}, namesIn(dir.path()));
}

TEST(FileManager, FilesLeftOutOfBackupsAreMarked)
{
    TempDir dir;
    const char* attribute = "user.xdg.robots.backup";
    char value[16] = {};

    ASSERT_TRUE(FM::write(bytes("cache"), str(dir.file("cached")), false));
    ssize_t n = getxattr(dir.file("cached").c_str(), attribute, value, sizeof value);
    if (n < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP))
        GTEST_SKIP() << "this file system keeps no user attributes";
    EXPECT_EQ("false", std::string(value, n > 0 ? static_cast<size_t>(n) : 0));

    ASSERT_TRUE(FM::write(bytes("save"), str(dir.file("kept")), true));
    EXPECT_LT(getxattr(dir.file("kept").c_str(), attribute, value, sizeof value), 0) << "a kept file is not marked";

    EXPECT_FALSE(FM::addSkipBackupAttribute(str(dir.file("missing"))));
    EXPECT_FALSE(FM::addSkipBackupAttribute(nullptr));
}

TEST(FileManager, GetFilesFiltersNamesByPrefixAndSuffix)
{
    TempDir dir;
    for (const char* name : {"ep1.xml", "ep2.xml", "ep2.png", "boxes.xml", "readme"})
        ASSERT_TRUE(writeFile(dir.file(name), "x"));
    std::filesystem::create_directory(dir.file("ep-folder"));

    struct Case {
        const char* prefix;
        const char* suffix;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"", ".xml", {"boxes.xml", "ep1.xml", "ep2.xml"}},
        {"ep", "", {"ep-folder", "ep1.xml", "ep2.png", "ep2.xml"}},
        {"ep", ".xml", {"ep1.xml", "ep2.xml"}},
        {"", "", {"boxes.xml", "ep-folder", "ep1.xml", "ep2.png", "ep2.xml", "readme"}},
        {"ep1.xml.", "", {}},
        {"zz", "", {}},
    };
    for (const Case& c : cases) {
        YArray<YString>* files = FM::getFiles(str(dir.path()), str(c.prefix), str(c.suffix));
        ASSERT_NE(nullptr, files);
        EXPECT_EQ(c.names, sorted(files)) << "prefix \"" << c.prefix << "\", suffix \"" << c.suffix << "\"";
    }

    YArray<YString>* none = FM::getFiles(str(dir.file("missing")), str(""), str(""));
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, none->count());
}

TEST(FileManager, ExistenceAndRemoval)
{
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("file"), "x"));
    std::filesystem::create_directories(dir.file("tree/sub"));
    ASSERT_TRUE(writeFile(dir.file("tree/sub/leaf"), "x"));

    EXPECT_TRUE(FM::isFileExists(str(dir.file("file"))));
    EXPECT_TRUE(FM::isFileExists(str(dir.file("tree"))));
    EXPECT_FALSE(FM::isFileExists(str(dir.file("missing"))));
    EXPECT_FALSE(FM::isFileExists(nullptr));

    EXPECT_TRUE(FM::remove(str(dir.file("file"))));
    EXPECT_FALSE(FM::isFileExists(str(dir.file("file"))));
    EXPECT_TRUE(FM::remove(str(dir.file("tree")))) << "a folder goes with what it holds";
    EXPECT_FALSE(FM::isFileExists(str(dir.file("tree"))));
    EXPECT_FALSE(FM::remove(str(dir.file("missing"))));
    EXPECT_FALSE(FM::remove(nullptr));
}

TEST(FileManager, ZipArchivesAreNotReadOnThisPlatform)
{
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("pack.zip"), "PK\x03\x04"));
    EXPECT_FALSE(FM::hasZipEntry(str(dir.file("pack.zip")), str("image.png")));
    YData* data = YData::alloc();
    data->initWithBytes("untouched", 9);
    FM::readZipImageFile(data, str(dir.file("pack.zip")), str("image.png"));
    EXPECT_EQ("untouched", textOf(data));
    data->release();
}

} // namespace
