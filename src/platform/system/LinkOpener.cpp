/*
 * Checks that a text is a web address and hands it to the desktop's opener as a separate process.
 * openWebAddress goes through launcher(), which picks the fake when one is set and the shared
 * SpawnLauncher otherwise. That launcher remembers the process ids it started and collects the
 * ended ones at the next start, under its mutex.
 */
#include "platform/system/LinkOpener.h"

#include <atomic>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {
namespace system {

namespace {

std::atomic<Launcher*> fakeLauncher{nullptr};

// Only the text is lowered, so the prefix must be given in lower case.
bool hasPrefixIgnoringCase(const std::string& text, const char* prefix)
{
    size_t n = 0;
    for (; prefix[n]; ++n) {
        if (n >= text.size())
            return false;
        char c = text[n];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[n])
            return false;
    }
    return true;
}

} // namespace

bool SpawnLauncher::spawn(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return false;
    // These pointers lead into the strings of argv, which outlive the call; the list must end with
    // a null.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::lock_guard<std::mutex> lock(mutex_);
    reapEnded();
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return false;
    // The opener hands the address on and ends soon; a thread waiting for it would still be
    // running when the game exits.
    started_.push_back(pid);
    return true;
}

void SpawnLauncher::reapEnded()
{
    for (auto it = started_.begin(); it != started_.end();) {
        // With WNOHANG a result of 0 means still running, and the id is kept for a later pass.
        pid_t ended = waitpid(*it, nullptr, WNOHANG);
        while (ended < 0 && errno == EINTR)
            ended = waitpid(*it, nullptr, WNOHANG);
        // Gone also when it is no child of ours any more (someone else reaped it).
        if (ended != 0)
            it = started_.erase(it);
        else
            ++it;
    }
}

Launcher& launcher()
{
    static SpawnLauncher real;
    Launcher* fake = fakeLauncher.load();
    return fake ? *fake : real;
}

void setLauncher(Launcher* fake)
{
    fakeLauncher.store(fake);
}

bool isWebAddress(const std::string& url)
{
    size_t schemeLength;
    if (hasPrefixIgnoringCase(url, "http://"))
        schemeLength = 7;
    else if (hasPrefixIgnoringCase(url, "https://"))
        schemeLength = 8;
    else
        return false;
    if (url.size() == schemeLength || url.size() > kMaxWebAddressBytes)
        return false;
    // Read as unsigned so that bytes from 0x80 up, as in UTF-8 text, are not negative and taken
    // for control characters.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

bool openWebAddress(const std::string& url)
{
    // The check comes first and short-circuits, so a refused address never reaches a launcher.
    return isWebAddress(url) && launcher().spawn({"xdg-open", url});
}

} // namespace system
} // namespace platform
