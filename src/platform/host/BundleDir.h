#pragma once
// The folder that holds the game's own data (what the phone calls the application bundle): chosen
// on the command line, else WUMPET_DATA, else "data" under the working folder.
#include <string>

namespace platform {

// An empty text goes back to the default.
void setBundleDir(const std::string& dir);
// Without a trailing "/".
std::string bundleDir();

} // namespace platform
