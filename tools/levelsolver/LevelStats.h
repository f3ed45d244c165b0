#pragma once
// The levels' statistics table: per level, the recorded solution's actions, the solver's effort,
// the stars an untouched level hands out in 10 s, whether one action wins with three stars, the
// kinds of action a three-star win can do without, the nearest other level by layout, and what
// the head-up display covers or the screen cuts off.
#include <string>
#include <vector>

#include "LevelSearch.h"

namespace levelsolver {

// Measures every level of `mapsDir` (P_LL.xml, with the solutions in hints/) on the bundle `data`
// in `options.jobs` processes, and writes levelstats.csv and levelstats.txt into `outDir`. The
// files do not depend on the number of processes. With `only` ("P" for a pack, "P:L" for a level),
// just those levels are measured; the others' measures are read back from the table already in
// `outDir` (made with the same seed and budget), every level's layout figures and the summary are
// made anew, and the files are those a whole run would write. 0 when written (levels whose budget
// ran out included: the table says so), 2 when a level could not be played, the table to merge
// into is missing or was made otherwise, or a file not written.
int writeLevelStats(const std::string& data, const std::string& mapsDir, const std::string& outDir,
                    const SearchOptions& options, const std::vector<std::string>& only = {});

} // namespace levelsolver
