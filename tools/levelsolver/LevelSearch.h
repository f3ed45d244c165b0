#pragma once
// The solver's search: a level played in this process as `wumpet --level` plays it, and the touch
// feeds tried on it. A feed is a list of actions (a swipe across a rope, a tap on a gadget, a drag
// of a moving hook), each at a frame of the level; a partial feed is scored by how its level ends
// (won, stars, time) and, while it has not been won, by how close the candy came to the creature.
#include <cstdint>
#include <string>
#include <vector>

namespace levelsolver {

// Levels played before a search of one level (--level, --map) gives up when no budget is asked
// for: past the effort of every committed feed (the largest some 5300) with a margin, and counted
// rather than timed, so that the search ends alike on any machine under any load.
constexpr int DEFAULT_NODES = 6000;

struct SearchOptions {
    int stars = 3;
    // Wall time before the search gives up, where maxNodes is 0 (--budget).
    double budgetSeconds = 60;
    // Levels played before the search gives up, in place of the seconds: the same answer on any
    // machine under any load. 0: the seconds decide.
    int maxNodes = 0;
    uint32_t seed = 1;
    // Processes that play a step's candidate feeds side by side; the answer is the one a single
    // process finds.
    int jobs = 1;
    // Actions in a feed at most.
    int maxActions = 6;
    // A kind of action never tried (see actionKind), or empty.
    std::string forbidden;
    // Each try that ends undecided is also checked for a stuck level (see stuckText); a search
    // of one process only.
    bool checkStuck = false;
};

// The kind of an action of a feed's comments ("cut rope 2" → "rope", "pump 0" → "pump"): rope,
// bubble, lasso, pump, pause switch, magnet switch, fan, clock, moving hook.
std::string actionKind(const std::string& what);
// Every kind actionKind names, in a fixed order.
std::vector<std::string> actionKinds();

// What the statistics ask of one level, all in one launch of the program.
struct SearchTally {
    bool found = false;     // a feed with the stars
    bool outOfBudget = false; // the budget ran out before the search ended
    int nodes = 0;
};
struct LevelMeasure {
    int idleStars = 0; // stars collected in the first 10 s with no touch
    SearchTally effort;    // the search as --level runs it
    SearchTally oneAction; // the same, one action at most
    // Per kind of action the search tried, the search with that kind forbidden.
    std::vector<std::pair<std::string, SearchTally>> without;
    // The first try of the search that left the level stuck: undecided a minute after its last
    // action with nothing the player can still touch deciding it (a cut, a popped bubble or a
    // lasso left, or one touch of a gadget played 10 s). Its actions as "FRAME what" with ";"
    // between, "no touch" for the untouched level; empty when none was. `stuckMeasured` is
    // false for a row kept from a table made before the check.
    bool stuckMeasured = false;
    std::string stuck;
};
// 0 when the level was played, 2 when it could not be (its check's errors are on stderr).
int measure(const std::string& data, const std::string& level, const SearchOptions& options, LevelMeasure& out);

struct SearchResult {
    bool found = false;
    int nodes = 0;         // levels played until the first feed with the stars (or the budget)
    double seconds = 0;    // wall time of the search
    std::string best;      // the best outcome
    // The best feed in the level's frames, and what the program needs to place it in its own.
    struct FeedTouch {
        int frame, phase;
        float x, y;
    };
    std::vector<FeedTouch> touches;
    std::vector<std::string> actions; // "FRAME what", for the feed's comments
    std::vector<std::string> path;    // "FRAME: x,y…" of the candies, map units
    std::string label;                // the level as the program names it
    int lead = 0;                     // level steps the program runs at launch
    int decidedFrame = -1;
    int stars = 0;
    std::string time; // of the win, as the program says it
};

// The whole of `text` written to `path`; false, said on stderr, when it cannot be.
bool writeText(const std::string& path, const std::string& text);

// The feed in the --touches format, in the program's frames moved by `shift`.
std::string feedText(const SearchResult& result, int shift);

// The level of `level` ("P:L") or of the map file `map` searched; 0 when the search ran (found
// or not), 2 when the level could not be played (its check's errors are on stderr).
int solve(const std::string& data, const std::string& level, const std::string& map, const SearchOptions& options,
          SearchResult& result);

struct Replay {
    bool ran = false;
    bool won = false;
    int stars = 0;
    std::string line; // the program's last line, or why the run failed
    std::string time; // of the win or loss, as the line says it
};

// The feed file played through the program on the level (pack and level from 1), for as many
// frames as its "# frames N" line says (else 3600).
// With `map`, the map file instead of the level.
Replay replayFeed(const std::string& data, int pack, int level, const std::string& feedPath,
                  const std::string& map = "");

// The feed played through the program with --record; `text` is the recorded solution in the text
// form of data/maps/solutions. False, with `why`, when the run recorded no win.
bool recordFeed(const std::string& data, int pack, int level, const std::string& feedPath, const std::string& map,
                std::string& text, std::string& why);

} // namespace levelsolver
