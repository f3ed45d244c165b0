/*
 * Keeps one file per item in the data folder and checks the name before a path is built from it.
 * The folder is worked out on each call, so items follow a change of profile.
 */
#include "platform/storage/Keychain.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"

namespace platform {
namespace storage {
namespace Keychain {

namespace {

std::string itemPath(const std::string& name)
{
    return dataDir() + "/" + name + ".keychain";
}

} // namespace

bool isValidItemName(const std::string& name)
{
    return isSafeFileName(name);
}

bool read(const std::string& name, std::string& data)
{
    return isValidItemName(name) && readWholeFile(itemPath(name), data);
}

bool add(const std::string& name, const std::string& data)
{
    if (!isValidItemName(name) || !makeDirs(dataDir()))
        return false;
    struct stat st;
    std::string path = itemPath(name);
    // lstat does not follow links, so even a dangling symbolic link counts as an existing item. An
    // error other than ENOENT leaves absence unproven and refuses too.
    if (lstat(path.c_str(), &st) == 0 || errno != ENOENT)
        return false;
    return writeFileAtomically(path, data, 0600);
}

bool remove(const std::string& name)
{
    return isValidItemName(name) && unlink(itemPath(name).c_str()) == 0;
}

} // namespace Keychain
} // namespace storage
} // namespace platform
