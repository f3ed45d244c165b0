#pragma once
// Opening web addresses on the desktop: the desktop's opener (xdg-open) is started with the
// address as its one argument, through posix_spawnp and never through a shell. Anything but an
// http or https address is refused.
#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

namespace platform {
namespace system {

// Starts programs; tests put a fake in place of the real one.
class Launcher {
public:
    virtual ~Launcher() = default;
    // argv[0] is the program, looked up in PATH. True when it was started.
    virtual bool spawn(const std::vector<std::string>& argv) = 0;
};

// The programs it starts are reaped once they have ended, at the next start: no thread waits for
// them. Those still running when the process ends are left to the system.
class SpawnLauncher : public Launcher {
public:
    bool spawn(const std::vector<std::string>& argv) override;

private:
    void reapEnded();

    std::mutex mutex_;
    std::vector<pid_t> started_;
};

Launcher& launcher();
// Puts `fake` in place (not owned); null goes back to posix_spawnp.
void setLauncher(Launcher* fake);

// Longer addresses are refused: no link of the game comes near it, and a browser's command line
// is no place for megabytes from a feed.
constexpr size_t kMaxWebAddressBytes = 8192;

// "http://" or "https://" (in any case) followed by something, with no space or control character,
// at most kMaxWebAddressBytes long.
bool isWebAddress(const std::string& url);
// True when the opener was started for a web address; false, and nothing started, otherwise.
bool openWebAddress(const std::string& url);

} // namespace system
} // namespace platform
