/*
 * Reads, writes, lists and removes files, with failures reported through results rather than
 * exceptions of the file system calls. Most of the YString functions convert their path to UTF-8
 * and call the std form; read instead loads the file itself, so that it can hand the buffer over
 * without copying. Writes go through the platform's atomic writer, and the backup mark is added
 * only after a successful write.
 */
#include "framework/native/FileManager.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "framework/YArray.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "platform/storage/AtomicFile.h"

namespace YNative {
namespace FileManager {

namespace {

// The freedesktop.org attribute that asks backup tools to leave a file out.
const char kBackupAttribute[] = "user.xdg.robots.backup";

std::string lastComponent(const std::string& path)
{
    // Without a slash the whole path is the name; a path ending in a slash gives an empty name.
    // Used only for the error message.
    std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The size test must come first: for a shorter text the subtraction would wrap round to a huge
    // position.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

bool readWholeFile(const std::string& path, std::vector<unsigned char>& out)
{
    // Cleared before anything can fail, so a false result never leaves old bytes in out. An empty
    // file gives true with out empty.
    out.clear();
    platform::storage::FileBytes bytes;
    if (path.empty() || !platform::storage::readFileBytes(path, bytes))
        return false;
    // YData counts its bytes in 32 bits.
    if (bytes.size > static_cast<std::size_t>(INT32_MAX)) {
        std::fprintf(stderr, "FileManager: %s is too large to read\n", path.c_str());
        return false;
    }
    out.assign(bytes.data.get(), bytes.data.get() + bytes.size);
    return true;
}

bool writeAtomically(const std::string& path, const void* bytes, std::size_t length)
{
    // A null pointer is refused as soon as a length promises bytes behind it.
    if (path.empty() || (!bytes && length > 0))
        return false;
    std::string content(static_cast<const char*>(bytes), length);
    if (!platform::storage::writeFileAtomically(path, content)) {
        std::fprintf(stderr, "FileManager: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool excludeFromBackup(const std::string& path)
{
    if (path.empty())
        return false;
    const char value[] = "false";
    // The length leaves out the terminating zero, so the five characters of "false" are stored.
    // Flags of 0 create the attribute or replace an existing one.
    if (setxattr(path.c_str(), kBackupAttribute, value, sizeof value - 1, 0) == 0)
        return true;
    // A file system without user attributes has no way to say it; that is no error worth a line.
    if (errno != ENOTSUP && errno != EOPNOTSUPP)
        std::fprintf(stderr, "Error excluding %s from backup %s\n", lastComponent(path).c_str(),
                     std::strerror(errno));
    return false;
}

bool pathExists(const std::string& path)
{
    struct stat info;
    // stat follows symbolic links, so a link whose target is gone counts as missing, as does a
    // path that may not be looked up.
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

std::vector<std::string> listDirectory(const std::string& directory, const std::string& prefix,
                                       const std::string& suffix)
{
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(directory, error);
    if (error)
        return names;
    // A failed increment turns the iterator into the end one, so the loop stops and the names
    // found so far are returned. The order is whatever the file system gives, and subfolders are
    // listed but not entered.
    for (std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        // Prefix and suffix may overlap: "save" passes with prefix "save" and suffix "ve".
        if (startsWith(name, prefix) && endsWith(name, suffix))
            names.push_back(name);
    }
    return names;
}

bool removePath(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code error;
    std::uintmax_t removed = std::filesystem::remove_all(path, error);
    // The error is tested first because remove_all then returns the largest value, which would
    // pass as a count. A path that does not exist is no error but removes 0 entries, so the result
    // is false.
    return !error && removed > 0;
}

void read(YData* data, YString* path)
{
    if (!data)
        return;
    const std::string file = utf8Of(path);
    platform::storage::FileBytes bytes;
    // Emptied before the file is opened, so each early return below leaves data empty instead of
    // holding its former content.
    data->initWithBytes(nullptr, 0);
    if (file.empty() || !platform::storage::readFileBytes(file, bytes))
        return;
    // YData counts its bytes in 32 bits.
    if (bytes.size > static_cast<std::size_t>(INT32_MAX)) {
        // Returning here still frees the buffer, which bytes owns until release() is called.
        std::fprintf(stderr, "FileManager: %s is too large to read\n", file.c_str());
        return;
    }
    // The buffer the file was read into becomes the data's own: no copy.
    data->bytes = bytes.data.release();
    data->length = static_cast<int>(bytes.size);
}

bool write(YData* data, YString* path, bool keepInBackup)
{
    // A negative length would turn into an enormous size_t in the call below.
    if (!data || data->length < 0)
        return false;
    std::string target = utf8Of(path);
    if (!writeAtomically(target, data->bytes, static_cast<std::size_t>(data->length)))
        return false;
    // The mark is set on the file at the path, so the file has to be in place first. Its failure
    // does not change the result.
    if (!keepInBackup)
        excludeFromBackup(target);
    return true;
}

bool addSkipBackupAttribute(YString* path)
{
    return excludeFromBackup(utf8Of(path));
}

bool isFileExists(YString* path)
{
    return pathExists(utf8Of(path));
}

YArray<YString>* getFiles(YString* directory, YString* prefix, YString* suffix)
{
    YArray<YString>* result = YArray<YString>::create();
    // The length is passed explicitly.
    for (const std::string& name : listDirectory(utf8Of(directory), utf8Of(prefix), utf8Of(suffix)))
        result->addObject(YString::createWithUtf8(name.data(), static_cast<int>(name.size())));
    return result;
}

bool remove(YString* path)
{
    return removePath(utf8Of(path));
}

void readZipImageFile(YData*, YString*, YString*) {}

void readZipImageFiles(YTextureData*, YString*, YArray<YString>*) {}

bool hasZipEntry(YString*, YString*)
{
    // Matches the two empty readers above: no entry is ever reported as present.
    return false;
}

} // namespace FileManager
} // namespace YNative
