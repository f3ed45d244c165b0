#pragma once
// The one check of a level map, shared by the scene's loading and by the authors' linter
// (`wumpet --check-map`).
//
// The map format is tolerant: unknown tags and attributes are ignored, missing numbers read 0 and
// misspelt words read as their default. The check keeps that tolerance and refuses only what
// would crash, blow up or build a level that depends on chance (errors); what is tolerated but
// most likely a slip is a warning, which changes nothing. A few things are errors for the linter
// only: the scene copes with them, our own maps should not have them.
#include <string>
#include <vector>

class XMLDocument;
class XMLNode;
class YData;

namespace MapCheck {

enum class Severity {
    Error,     // the scene refuses the map
    LintError, // the scene loads it; the linter fails it
    Warning,   // tolerated; the linter says it
};

struct Problem {
    int line; // 1-based; 0 when the problem has no line (an empty file)
    Severity severity;
    std::string reason;
};

struct Result {
    int elements = 0; // objects of known kinds, `map` and `gameDesign` included
    std::vector<Problem> problems; // by line, those of the whole file last

    // No error the scene refuses.
    bool loadable() const;
    // No error at all: what the linter calls ok.
    bool ok() const;
};

// The bounds a map's numbers keep to.
constexpr double MAX_NUMBER = 100000.0;      // any number, before doubling
constexpr double MAX_GRAB_RADIUS = 2048.0;   // map units
constexpr int MAX_CIRCLE_RADIUS = 4096;      // a circle path's radius
constexpr int MAX_PATH_NUMBERS = 198;        // a list path: the mover keeps 99 offsets
constexpr int MAX_STARS = 3;

// What the game steps within a frame's budget. The ropes on one held object cost the square of
// their number each step (every rope relaxes the shared end with all its constraints), so a map
// is held to these, measured with bench/SceneStepBench.cpp: a map at all of them at once steps in
// under 4 ms. Levels need a small fraction of each.
constexpr int MAX_ROPES_ON_ONE_CANDY = 30; // ropes that may end on one candy, bomb, axe or ball
constexpr int MAX_GRABS = 60;              // grabs in all, each a rope at load or at play
constexpr int MAX_ELEMENTS = 500;          // objects of known kinds in all
constexpr double MAX_ROPE_LENGTH = 2048.0; // a grab's "length", the joining rope's, map units

// Checks a parsed map; a null root is an error.
Result check(XMLNode* root);
// Parses the bytes and checks them: unreadable, empty or unparsable data is an error at the
// parser's line.
Result checkData(YData* data);
// The same, with the parsed document (autoreleased) in *parsed when the data parsed, else null.
Result checkData(YData* data, XMLDocument** parsed);

// "FILE:LINE: error: reason", "FILE: error: reason" without a line, "FILE:LINE: warning: reason".
std::string describe(const std::string& file, const Problem& problem);

} // namespace MapCheck
