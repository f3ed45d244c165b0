#pragma once
// The `wumpet` program's command line. Every flag takes its value either as the next argument or
// after "=" ("--frames 120", "--frames=120").
#include <string>
#include <vector>

namespace platform {

struct ProgramOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    int frames = -1; // -1: until the window is closed or the process is told to end
    bool fixedDt = false;
    bool noDraw = false; // headless frames without painting
    bool trace = false;  // a line on stdout for each screen, view, popup and event a user could see
    std::string screenshot;
    int width = 640; // physical screen, pixels
    int height = 960;
    std::string touches;
    std::string profile;
    std::string data;
    bool checkData = false; // load every resource of the bundle and say what fails; no window
    std::string map;        // --map FILE: straight into the level of this map file
    std::string level;      // --level PACK:LEVEL as given; levelPack and levelIndex count from 1
    int levelPack = 0;
    int levelIndex = 0;
    std::vector<std::string> checkMaps; // --check-map FILE...: check the maps; no window
    std::string cloud;                  // --cloud on|off: cloud saving switched so at launch; "" leaves it
    // --challenge NAME:YYYY-MM-DD: a challenge offered at start-up, as a rewards network would.
    std::string challenge; // the name; empty without the flag
    int challengeYear = 0;
    int challengeMonth = 0;
    int challengeDay = 0;
    bool hasNow = false; // --now YYYY-MM-DDTHH:MM:SS, local time
    double now = 0.0;    // seconds since 1970
    std::string show;                   // --show achievements|leaderboards: opened over the menu; "" none
    // Recorded solutions, with a level run: record the level's touches (and the candies'
    // positions), replay its solution, answer the replay's targets, read solutions from a file.
    bool record = false;
    bool recordPositions = false;
    bool hint = false;
    bool followHint = false;
    std::string hints;
    // --check-solutions: every level's recorded solution replayed; with a level run, that run is
    // one of the check's.
    bool checkSolutions = false;
    // --jobs N: with --check-solutions, the levels played by N processes at once.
    int jobs = 1;
    // --digests FILE: with --check-solutions, each level's scene digest every 60th step and after
    // the deciding step written to FILE, one "P:L STEP DIGEST" or "P:L decided STEP DIGEST" a line.
    std::string digests;
    // --crawl: every screen walked from a fresh save, headless, reading the trace.
    bool crawl = false;
    // --check-play: every level played badly from its recorded solution; --sample: a part of the
    // variants of each level, every kind over the levels.
    bool checkPlay = false;
    bool sample = false;
    // Not a flag: the checks' own save folders, deleted when they end (nothing is flushed to the
    // disk).
    bool throwawayProfile = false;
    // Not a flag: tools that run a level (the contact sheet) have lookups of resources the level
    // run did not load noted, as --check-solutions does.
    bool strictResources = false;

    // A run straight into one level (--map or --level).
    bool levelRun() const { return !map.empty() || !level.empty(); }
};

struct CommandLineResult {
    bool ok = false;
    std::string error; // one line, without the program's name, when !ok
    ProgramOptions options;
};

CommandLineResult parseCommandLine(int argc, const char* const* argv);
std::string usageText();

} // namespace platform
