#pragma once
// The folder that holds the game's own data (what the phone calls the application bundle): chosen
// on the command line, else WUMPET_DATA, else the first of these that is a folder: "data" beside
// the executable (the build tree), "../share/wumpet/data" from it (an installed layout), and
// "data" under the working folder.
#include <string>
#include <vector>

namespace platform {

// An empty text goes back to the default.
void setBundleDir(const std::string& dir);
// Without a trailing "/".
std::string bundleDir();

// `name` as a file of the folder `dir` (the bundle folder when empty): "dir/name". "" for an
// empty name, an absolute one or one with a ".." part, which would reach outside the folder.
std::string bundlePath(const std::string& name, const std::string& dir = "");

// The folders looked at, in order, when neither the command line nor WUMPET_DATA chose one.
std::vector<std::string> defaultBundleCandidates(const std::string& executableDir);

} // namespace platform
