#pragma once
// A run straight into one level from the command line (--map FILE, --level PACK:LEVEL): what the
// delegate checked before the launch and the root controller goes into instead of the menus.
#include <memory>
#include <string>

#include "scene/CheckedMap.h"

struct LevelRun {
    bool active = false;
    bool fromFile = false; // --map: the file, anywhere; else a level of the bundle
    std::string file;      // --map's FILE as given
    std::shared_ptr<const CheckedMap> map; // --map: FILE read, parsed and checked once
    int pack = 0;          // from 0
    int level = 0;         // from 0
    std::string label;     // how the final line names the level: FILE, or PACK:LEVEL as given
    // Recorded solutions: record this run, replay the level's solution (and answer its targets),
    // and the file to read them from instead of the bundle's.
    bool record = false;
    bool recordPositions = false;
    bool hint = false;
    bool followHint = false;
    std::string hintsFile;
    // --check-solutions: the superpower tutorial counts as seen (a player asking for a hint has
    // passed it) and the run ends once the level is decided.
    bool checking = false;
    // --check-play: as checking, but the run goes on past each decided level, as a player's does.
    bool playsOn = false;
    // Lookups of resources the run did not load are noted (ResourceMgr's strict mode).
    bool strictResources = false;
};

// --challenge NAME:YYYY-MM-DD: the offer the root hands to the challenges once at start-up, after
// the stored one is restored, as a rewards network would.
struct ChallengeOffer {
    std::string name; // empty: none
    int year = 0;
    int month = 0;
    int day = 0;
};
