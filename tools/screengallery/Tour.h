#pragma once
// A tour of the game's screens and popups as a player reaches them: each route launches the game
// in this process (headless, a fixed step, a fresh save folder, the language of the run), follows
// its `--trace` lines, taps the buttons those lines place where a finger would, and takes a Shot
// whenever the route says so.
#include <functional>
#include <string>
#include <vector>

#include "ScreenAudit.h"

namespace tour {

struct Step {
    enum Op { Wait, Frames, Until, Tap, Back, Page, Touch, Shot };
    Op op = Frames;
    std::string match; // Wait: a trace line that starts with it; Tap: the line that places the button
    int id = 0;        // Tap: the button's id; Page: -1 or 1; Touch: the pointer phase
    int frames = 0;    // Wait: frames to let things settle once the line came; Frames: how many
    std::string name;  // Shot: the picture's name
    float x = 0, y = 0; // Touch: where, in pixels of a 640×960 screen's design space
};

Step wait(const std::string& line, int settle = 40);
Step frames(int n);
Step tap(const std::string& line, int id);
Step back();
Step page(int direction);
// A tap at a point of the 640×960 design space (where no trace line places the button).
std::vector<Step> tapAt(float x, float y);
// A finger down, moved in `moves` steps over `frames` frames, and up: a swipe or a drag.
std::vector<Step> drag(float x0, float y0, float x1, float y1, int frames);
Step shot(const std::string& name);
// Until the program's frame `frame` (counted from the run's start).
Step until(int frame);
// A solver's feed, "FRAME down|move|up X Y" lines in a 640×960 screen's pixels, at its frames.
std::vector<Step> feed(const std::string& lines);

// One launch of the game.
struct Run {
    std::vector<std::string> arguments; // wumpet's flags (besides size, data, profile and trace)
    std::vector<Step> steps;
    std::string config; // the remote configuration served while it runs; none when empty
    int frameLimit = 6000;
};

// Runs that share a save folder, one after the other.
struct Route {
    std::string name;
    std::string region; // the player's country ("US" meets the age gate); GB by default
    std::vector<Run> runs;
};

// Every route of the tour, in the order of the gallery.
std::vector<Route> routes();

struct Setting {
    std::string data;
    std::string scratch; // the save folders go under it
    std::string language; // "en", "ru", ...
    int width = 640, height = 960;
    bool verbose = false; // the trace's lines on stderr as they come
};

// Plays the route; each Shot step appends a shot. False, with the reason, when a line the route
// waits for does not come within its frames.
bool play(const Route& route, const Setting& setting, std::vector<screenaudit::Shot>& shots, std::string& error);

} // namespace tour
