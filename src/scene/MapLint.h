#pragma once
// `wumpet --check-map FILE...`: each map file read and checked as the scene would load it, its
// verdict on the output: "FILE: ok (N elements)" after its warnings, or one line per error. No
// window, GL, sound or save data is touched.
#include <ostream>
#include <string>
#include <vector>

#include "scene/MapCheck.h"

namespace MapLint {

// The whole file; false, with a reason fit for "FILE: reason", when it cannot be read.
bool readFile(const std::string& path, std::string& bytes, std::string& why);
// The verdict on a map's bytes: the scene's check, then where its elements are drawn (under a
// head-up button, off the screen, collectables on one spot). The one judgement of a map: the
// linter says it, the bundle's Maps stage refuses what it finds (but for its flagged lines).
MapCheck::Result checkBytes(const std::string& bytes, bool* listOfMaps = nullptr);
// Reads and checks one file. With `listOfMaps`, tells whether the file is the bundle's list of
// maps (a "maps" document such as maps/sortedlist.xml) rather than a map.
MapCheck::Result checkFile(const std::string& path, bool* listOfMaps = nullptr);
// Every file in turn; a list of maps is named as such and skipped. 0 when each map is ok, else 1.
int run(const std::vector<std::string>& files, std::ostream& out);

} // namespace MapLint
