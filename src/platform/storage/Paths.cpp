/*
 * Works out the game's folders on each call: first from the profile chosen in this process, then
 * from the environment, then from the home folder. The chosen profile, its throwaway flag and its
 * stamp change together under one mutex; the folder functions get a copy of the path through
 * profileDir, so they can go on without holding the lock.
 */
#include "platform/storage/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace storage {

namespace {

std::mutex profileMutex;
std::string chosenProfile;
bool chosenIsThrowaway = false;
unsigned long chosenStamp = 0;
// Only ever counts up, so choosing the same folder twice gives two different stamps and a path
// kept under an old one is made anew.
unsigned long stampsGiven = 0;

std::string homeDir()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    struct passwd pw;
    struct passwd* found = nullptr;
    char buffer[4096];
    // pw_dir points into the local buffer; the returned string copies it before the buffer goes.
    if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/tmp";
}

// The XDG base folder named by `variable` (relative values are ignored, as the XDG rules say), or
// the home folder followed by `fallback`; then "/wumpet".
std::string xdgDir(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return std::string(value) + "/wumpet";
    return homeDir() + fallback + "/wumpet";
}

} // namespace

std::string withoutTrailingSlash(std::string dir)
{
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

void setProfileDir(const std::string& dir, bool throwaway)
{
    std::lock_guard<std::mutex> lock(profileMutex);
    chosenProfile = withoutTrailingSlash(dir);
    chosenIsThrowaway = throwaway && !chosenProfile.empty();
    chosenStamp = chosenProfile.empty() ? 0 : ++stampsGiven;
}

unsigned long chosenProfileStamp()
{
    std::lock_guard<std::mutex> lock(profileMutex);
    return chosenStamp;
}

bool isInThrowawayProfile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(profileMutex);
    // With "/" as the profile the separator test below could not match, so nothing counts as
    // throwaway there.
    if (!chosenIsThrowaway || chosenProfile == "/")
        return false;
    // Compares text only, without resolving links or "..". For the profile "/tmp/p", "/tmp/p/a" is
    // inside, while "/tmp/pq/a" and "/tmp/p" itself are not.
    return path.size() > chosenProfile.size() && path.compare(0, chosenProfile.size(), chosenProfile) == 0 &&
           path[chosenProfile.size()] == '/';
}

std::string profileDir()
{
    {
        std::lock_guard<std::mutex> lock(profileMutex);
        if (!chosenProfile.empty())
            return chosenProfile;
    }
    const char* env = std::getenv("WUMPET_PROFILE");
    return env ? withoutTrailingSlash(env) : std::string();
}

std::string dataDir()
{
    std::string profile = profileDir();
    return profile.empty() ? xdgDir("XDG_DATA_HOME", "/.local/share") : profile;
}

std::string cacheDir()
{
    std::string profile = profileDir();
    return profile.empty() ? xdgDir("XDG_CACHE_HOME", "/.cache") : profile + "/Caches";
}

std::string documentsDir()
{
    return dataDir();
}

std::string configDir()
{
    std::string profile = profileDir();
    return profile.empty() ? xdgDir("XDG_CONFIG_HOME", "/.config") : profile;
}

bool isSafeFileName(const std::string& name)
{
    if (name.empty() || name[0] == '.')
        return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

bool makeDirs(const std::string& dir, mode_t mode)
{
    if (dir.empty())
        return false;
    struct stat st;
    if (stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    std::string::size_type slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeDirs(dir.substr(0, slash), mode))
        return false;
    // Another process may make the folder between the stat above and this mkdir, so EEXIST is no
    // failure; the second stat makes sure that it is a folder and not a file.
    if (mkdir(dir.c_str(), mode) == 0 || errno == EEXIST)
        return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return false;
}

} // namespace storage
} // namespace platform
