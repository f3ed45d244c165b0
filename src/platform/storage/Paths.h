#pragma once
// Where the game keeps its files on the desktop: the data folder (user defaults, keychain items,
// documents), the caches folder, and the configuration file. A profile folder, chosen on the
// command line or through WUMPET_PROFILE, holds all of them instead, so that tests and players can
// keep separate profiles.
#include <string>
#include <sys/types.h>

namespace platform {
namespace storage {

// Chooses the profile folder; an empty text goes back to WUMPET_PROFILE or the XDG folders.
// A throwaway profile is one deleted when its run ends (the solution check's own folder): its files
// are still replaced atomically, but never flushed to the disk, since nothing in it has to outlive
// a crash. Any other profile is durable.
void setProfileDir(const std::string& dir, bool throwaway = false);
// True when `path` lies inside the chosen profile folder and that folder is a throwaway one.
bool isInThrowawayProfile(const std::string& path);
// The chosen profile folder, else WUMPET_PROFILE, else "".
std::string profileDir();
// 0 while no profile folder is chosen; otherwise a number that changes whenever setProfileDir
// chooses one, so that a path made from the chosen folder can be kept until it does.
unsigned long chosenProfileStamp();

// Paths come without a trailing "/". None of them is created here.
std::string dataDir();      // profile, else $XDG_DATA_HOME/wumpet, else ~/.local/share/wumpet
std::string cacheDir();     // profile/Caches, else $XDG_CACHE_HOME/wumpet, else ~/.cache/wumpet
std::string documentsDir(); // the data folder
std::string configDir();    // profile, else $XDG_CONFIG_HOME/wumpet, else ~/.config/wumpet

// A name that can be used as one file name as it is: letters, digits, ".", "_" and "-", not
// starting with "." (so never "..", never a path).
bool isSafeFileName(const std::string& name);

// The folder path without trailing "/"s; "/" itself stays.
std::string withoutTrailingSlash(std::string dir);

// Creates the folder and its missing parents (new ones with `mode`); true when it exists after.
bool makeDirs(const std::string& dir, mode_t mode = 0700);

} // namespace storage
} // namespace platform
