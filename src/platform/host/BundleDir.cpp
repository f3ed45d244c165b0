/*
 * Finds the game's data folder and builds paths inside it. bundleDir() works the answer out afresh
 * on each call, so a later setBundleDir() or a changed environment takes effect at once.
 */
#include "platform/host/BundleDir.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/storage/Paths.h"

namespace platform {
namespace {

// A static inside a function is built on first use, so it is ready even for a call made during
// static initialization.
std::string& chosen()
{
    static std::string dir;
    return dir;
}

std::string executableDir()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return std::string();
    // readlink() writes no terminator, so the length comes from its result.
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool isFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

void setBundleDir(const std::string& dir)
{
    chosen() = storage::withoutTrailingSlash(dir);
}

std::string bundlePath(const std::string& name, const std::string& dir)
{
    if (name.empty() || name[0] == '/')
        return "";
    for (size_t start = 0;;) {
        const size_t slash = name.find('/', start);
        // Whole parts are compared: "maps/../a" is refused, but "maps/..a" passes.
        if (name.compare(start, slash == std::string::npos ? std::string::npos : slash - start, "..") == 0)
            return "";
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return (dir.empty() ? bundleDir() : dir) + "/" + name;
}

std::vector<std::string> defaultBundleCandidates(const std::string& exeDir)
{
    // For "/usr/bin" this lists "/usr/bin/data", "/usr/bin/../share/wumpet/data" and "data".
    std::vector<std::string> out;
    if (!exeDir.empty()) {
        out.push_back(exeDir + "/data");
        out.push_back(exeDir + "/../share/wumpet/data");
    }
    out.push_back("data");
    return out;
}

std::string bundleDir()
{
    if (!chosen().empty())
        return chosen();
    const char* env = std::getenv("WUMPET_DATA");
    if (env && *env)
        return storage::withoutTrailingSlash(env);
    for (const std::string& dir : defaultBundleCandidates(executableDir()))
        if (isFolder(dir))
            return dir;
    // No candidate is a folder, yet callers still get a usable relative name.
    return "data";
}

} // namespace platform
