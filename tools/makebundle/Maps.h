#pragma once
// The level maps: data/maps/P_LL.xml (pack P from 0, level LL from 01) copied byte for byte into
// the bundle's maps/, with "sortedlist.xml" (the maps by pack, in level order) and "allmaps.xml"
// (every map once) listing what is there. data/maps/levels.txt has one line per level,
//   P:L teaches=KIND[,KIND] blue=yes|no snowflake=yes|no tutorial=NN  design intent…
// (P and L from 1, tutorial 00 for none), and each line must agree with its map. A map that is
// missing, that the linter does not pass clean (an error or a warning), or that disagrees with its
// line is a fault naming the file and line.
#include <set>
#include <string>
#include <vector>

#include "BundleWriter.h"

namespace bundle {

// What a map holds that a level can teach: "rope", "star", "autohook", "bubble", "chain", "axe",
// "snowflake", "pump", "spike1" … "spike4", "pauseswitch", "movinghook", "bomb", "bouncer1",
// "bouncer2", "water", "rocket", "wings", "sock", "shield", "clock", "snail", "disco", "laser",
// "lasso", "fan", "magnet", "flyingsupport", plus "blue" (a hidden blue star), "ancestor" and
// "tutorialNN" for the checks.
std::set<std::string> mapKinds(const std::string& xml);

struct LevelLine {
    int pack = 0;  // from 1
    int level = 0; // from 1
    int line = 0;
    std::vector<std::string> teaches;
    bool blue = false;
    bool snowflake = false;
    int tutorial = 0; // 0 none
    std::string intent;
};

// The lines of levels.txt; throws BundleError naming FILE:LINE for one that does not parse.
std::vector<LevelLine> readLevelLines(const std::string& path);

struct MapFile {
    int pack = 0;  // from 0
    int level = 0; // from 1
    std::string name; // "P_LL.xml"
    std::string bytes;
};

// The warnings about where elements are drawn (under a head-up button, off the screen, two
// collectables on one spot) that levels shipped before the check still have, as the linter words
// them with the map's file name: "P_LL.xml:LINE: warning: …". data/maps/layout-flagged.txt, one
// a line ("#" starts a comment); none when the file is missing. The list only shrinks: a level
// reworked drops its lines, a new warning fails the bundle.
std::set<std::string> readLayoutFlagged(const std::string& mapsDir);

// The maps of `mapsDir`, checked; throws BundleError at the first fault.
std::vector<MapFile> loadMaps(const std::string& mapsDir);
// "sortedlist.xml" and "allmaps.xml" of the maps, in (pack, level) order.
std::string sortedListXml(const std::vector<MapFile>& maps);
std::string allMapsXml(const std::vector<MapFile>& maps);

// The job that writes maps/ into the bundle; no job when data has no maps folder.
std::vector<Job> planMaps(const std::string& dataDir);

} // namespace bundle
