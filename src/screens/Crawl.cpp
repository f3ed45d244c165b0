// `wumpet --crawl`: every screen and popup of the game walked from a fresh save, as a curious
// player walks them, reading only what --trace says takes taps. Breadth first: each screen's
// buttons are tapped one after the other, each followed by the back key, and what a tap shows for
// the first time is walked in its turn (a popup at once). Each screen is also tapped outside
// every button, each button twice in a row, and the back key is pressed while the screens a
// button opens come in and load. The walk fails on a screen that neither the back key nor a
// button leaves, a button listed that does not answer, a frame of more than a second (of the
// main thread's own time), a level or pack the save holds and a later launch has lost, or a
// screen that never settles.
//
// A screen met for the first time where the walk expected another (one that shows by itself at
// a launch, at its own time) is walked at once; one that comes back with a button never pressed
// is walked again, and at the end the walk goes back for such buttons until a round presses
// nothing new. A button counts once pressed; those never pressed are named.
//
// The walk finds its way with what it has seen: every tap and back key is an edge from the screen
// it was made on to the screen it ended on. To reach a screen it follows the shortest known
// way, and when the game answers otherwise (its state moved on, a level was won) it learns the
// new edge and tries again, after a relaunch at worst.
#include "screens/MainAppDelegate.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/YAutoReleasePool.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "graphics/app/ScriptedPlayer.h"
#include "platform/host/Trace.h"
#include "platform/storage/UserDefaults.h"
#include "platform/system/Alerts.h"
#include "platform/system/LinkOpener.h"
#include "progress/MainPreferences.h"

namespace crawl {

using platform::PointerPhase;

// Frames without a new line and without a transition after which a screen counts as settled.
constexpr int QUIET_FRAMES = 45;
// A tap that nothing has answered yet may still start an animation that says nothing until its end
// (a level tile zooms before its level loads): it is waited for this long.
constexpr int ANSWER_FRAMES = 180;
// A screen still changing after this many frames is stuck (a film of the game lasts less).
constexpr int SETTLE_LIMIT = 3600;
// Once every screen known is walked, the walk goes back to those with a button never pressed
// (what shows at a launch comes when the save and the servers say, not at a launch known
// beforehand; an offer comes after so many restarts), round after round, until this many rounds
// in a row have pressed nothing new.
constexpr int IDLE_ROUNDS = 2;
// How often a round repeats the action that first led to such a screen, coming back each time
// to where it was made.
constexpr int RETRACE_TRIES = 6;
// The longest a frame may keep the main thread, in seconds of its own time.
#if defined(__SANITIZE_ADDRESS__)
// The sanitizers' checks make every instruction dearer: the same frame, four times as long.
constexpr double FRAME_LIMIT = 4.0;
#else
constexpr double FRAME_LIMIT = 1.0;
#endif
constexpr float SCREEN_W = 640, SCREEN_H = 960;

struct Button {
    std::string id;
    float x = 0, y = 0;
    bool hold = false; // acts only when held: a tap is answered by nothing
};

// A view or popup as its trace line names it.
struct Surface {
    std::string kind; // "view", "popup", "film", "alert", "" for nothing that takes taps
    std::string name;
    std::string attrs; // its key=value words, in their order
    std::vector<Button> buttons;
};

// What the trace has shown so far.
struct Shown {
    std::string screen;
    bool hasView = false;
    Surface view;
    std::vector<Surface> popups; // open, oldest first
    std::string film;
    bool target = false;
    bool swipeTarget = false;
    float targetX = 0, targetY = 0;
};

std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// "ID@X,Y" (ID may be empty): false for another word.
bool buttonWord(const std::string& word, Button& b)
{
    const size_t at = word.find('@');
    const size_t comma = word.find(',', at == std::string::npos ? 0 : at);
    if (at == std::string::npos || comma == std::string::npos)
        return false;
    b.id = word.substr(0, at);
    b.x = std::strtof(word.c_str() + at + 1, nullptr);
    b.y = std::strtof(word.c_str() + comma + 1, nullptr);
    b.hold = word.size() > 5 && word.compare(word.size() - 5, 5, "~hold") == 0;
    return true;
}

Surface parseSurface(const std::string& kind, const std::vector<std::string>& w)
{
    Surface s;
    s.kind = kind;
    s.name = w.size() > 1 ? w[1] : "";
    Button b;
    // "popup promoView@X,Y": a name with its one tap point.
    if (buttonWord(s.name, b)) {
        s.name = b.id;
        b.id = "";
        s.buttons.push_back(b);
    }
    for (size_t i = 2; i < w.size(); i++) {
        if (buttonWord(w[i], b)) {
            // Two buttons of one id (a popup's own close beside its content's): the later ones
            // are told apart by their place, "ID#2" and on.
            int same = 1;
            for (const Button& earlier : s.buttons)
                same += earlier.id == b.id || earlier.id.rfind(b.id + "#", 0) == 0;
            if (same > 1)
                b.id += "#" + std::to_string(same);
            s.buttons.push_back(b);
        }
        else
            s.attrs += (s.attrs.empty() ? "" : " ") + w[i];
    }
    return s;
}

void hear(Shown& shown, const std::string& line)
{
    const std::vector<std::string> w = words(line);
    if (w.empty())
        return;
    if (w[0] == "screen" && w.size() > 1) {
        shown.screen = w[1];
        shown.hasView = false;
        shown.view = Surface();
        shown.popups.clear();
        shown.target = false;
    } else if (w[0] == "page") {
        // The row moves to another page: where its taps go is said once it rests there.
        shown.view.buttons.clear();
    } else if (w[0] == "view") {
        shown.hasView = true;
        shown.view = parseSurface("view", w);
    } else if (w[0] == "popup" && w.size() > 1) {
        Surface s = parseSurface("popup", w);
        if (w.size() == 3 && w[2] == "closed") {
            for (size_t i = shown.popups.size(); i-- > 0;)
                if (shown.popups[i].name == s.name) {
                    shown.popups.erase(shown.popups.begin() + long(i));
                    break;
                }
            return;
        }
        for (Surface& open : shown.popups)
            if (open.name == s.name) {
                open = s;
                return;
            }
        shown.popups.push_back(s);
    } else if (w[0] == "movie" && w.size() > 1) {
        shown.film = w.size() > 2 && w[2] == "finished" ? "" : w[1];
    } else if (w[0] == "video" && w.size() > 1 && w[1] == "started") {
        shown.film = "video";
    } else if (w[0] == "video" && w.size() > 1 && w[1] == "finished") {
        shown.film = "";
    } else if (w[0] == "hint" && w.size() > 2 && w[1] == "target") {
        if (w[2] == "answered" || w.size() < 5) {
            shown.target = false;
        } else {
            shown.target = true;
            shown.swipeTarget = w[2] == "swipe";
            shown.targetX = std::strtof(w[3].c_str(), nullptr);
            shown.targetY = std::strtof(w[4].c_str(), nullptr);
        }
    } else if (w[0] == "game" && w.size() > 1 && w[1] == "exit") {
        shown.target = false;
    }
}

// Alerts wait for an answer in a window the desktop draws; headless, the walk answers them.
Surface alertSurface()
{
    Surface s;
    const std::vector<platform::system::Alert> alerts = platform::system::Alerts::pending();
    if (alerts.empty())
        return s;
    s.kind = "alert";
    s.name = alerts.front().title.empty() ? "untitled" : alerts.front().title;
    for (auto& c : s.name)
        if (c == ' ')
            c = '_';
    for (size_t i = 0; i < alerts.front().buttons.size(); i++)
        s.buttons.push_back(Button{std::to_string(i), 0, 0});
    return s;
}

// What takes taps now: an alert, a film, the newest popup with buttons, else the screen's view.
Surface current(const Shown& shown)
{
    Surface alert = alertSurface();
    if (!alert.kind.empty())
        return alert;
    if (!shown.film.empty()) {
        Surface s;
        s.kind = "film";
        s.name = shown.film;
        return s;
    }
    for (size_t i = shown.popups.size(); i-- > 0;)
        if (!shown.popups[i].buttons.empty())
            return shown.popups[i];
    if (shown.hasView)
        return shown.view;
    return Surface();
}

// The level select's pack cards: 5 and up, a card's id the pack's.
constexpr int FIRST_PACK_CARD = 5;

// Whether the save holds the pack open: a locked pack's card opens a popup, not a grid.
bool packOpen(int pack)
{
    MainPreferences* preferences = MainPreferences::shared();
    const int status = preferences ? preferences->getPackStatus(pack) : PACK_LOCKED;
    // The walk runs on the player's own thread, whose pool no frame drains: the keys the read
    // made go now.
    YAutoReleasePool::instance()->performAutorelease();
    return status == PACK_OPEN || status == PACK_UNREVEALED;
}

// A level's tiles ("tN") open as the game is won: a grid is the same screen whatever it shows.
// So is the row of packs on any open pack's page ("p*"), and on any locked one's ("l*").
std::string stateKey(const std::string& screen, const Surface& s)
{
    std::string key = (screen.empty() ? "-" : screen) + "/" + (s.kind.empty() ? "-" : s.kind + ":" + s.name);
    if (!s.attrs.empty())
        key += " " + s.attrs;
    std::set<std::string> ids;
    for (const Button& b : s.buttons) {
        const bool packCard = s.kind == "view" && s.name == "boxes" && !b.id.empty() &&
                              b.id.find_first_not_of("0123456789") == std::string::npos &&
                              std::atoi(b.id.c_str()) >= FIRST_PACK_CARD;
        const bool tile = !b.id.empty() && b.id[0] == 't';
        ids.insert(tile ? "t*" : !packCard ? b.id : packOpen(std::atoi(b.id.c_str()) - FIRST_PACK_CARD) ? "p*" : "l*");
    }
    for (const std::string& id : ids)
        key += " " + id;
    return key;
}

// What the walk does on a screen.
struct Action {
    enum Kind { TAP, BACK, OUTSIDE, RELAUNCH } kind = TAP;
    std::string id; // the button, for a tap
    bool operator<(const Action& o) const { return kind != o.kind ? kind < o.kind : id < o.id; }
    std::string text() const
    {
        switch (kind) {
        case TAP:
            return "tap " + id;
        case BACK:
            return "back";
        case OUTSIDE:
            return "tap outside";
        default:
            return "relaunch";
        }
    }
};

struct Node {
    std::string key;
    int depth = 0;
    Surface surface;
    std::set<std::string> tapped;   // buttons pressed at least once
    std::set<std::string> doubled;  // tapped twice in a row
    std::set<std::string> rushed;   // tapped, then the back key while what it opens comes in
    bool outside = false;
    bool backed = false;
    bool leaves = false; // some tap or key has led elsewhere
    bool unreachable = false;
    bool explored = false;
    bool said = false; // its line is out
    std::string from;  // where the action that first led here was made
    Action by;

    // Listed buttons never pressed yet.
    std::vector<std::string> untapped() const
    {
        std::vector<std::string> out;
        for (const Button& b : surface.buttons)
            if (!tapped.count(b.id))
                out.push_back(b.id.empty() ? "(tap point)" : b.id);
        return out;
    }
};

// The save's progress: each level's status and best stars.
using Progress = std::vector<std::pair<int, int>>;

Progress readProgress()
{
    Progress p;
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences)
        return p;
    for (int pack = 0; pack < MainPreferences::PACKS_COUNT; pack++)
        for (int level = 0; level < MainPreferences::MAX_LEVELS_IN_PACK; level++)
            p.emplace_back(preferences->getLevelStatus(pack, level), preferences->getLevelBestStars(pack, level));
    return p;
}

// Links open in no browser during the walk; each counts as the answer of the button that opened it.
class NoBrowser : public platform::system::Launcher {
public:
    bool spawn(const std::vector<std::string>&) override
    {
        std::lock_guard<std::mutex> hold(mutex);
        ++opened;
        return true;
    }
    int count()
    {
        std::lock_guard<std::mutex> hold(mutex);
        return opened;
    }

private:
    std::mutex mutex;
    int opened = 0;
};

class Crawler {
public:
    Crawler(ScriptedPlayer& player, NoBrowser& links) : player(player), links(links) {}

    void walk();
    void say(const std::string& line) { std::printf("%s\n", line.c_str()), std::fflush(stdout); }
    void fail(const std::string& what)
    {
        failures.push_back(what);
        std::fprintf(stderr, "crawl: %s\n", what.c_str());
        std::fflush(stderr);
    }

    std::vector<std::string> failures;
    int screens = 0;
    int buttons = 0;

    // The trace's lines, from any thread.
    void heard(const std::string& line)
    {
        std::lock_guard<std::mutex> hold(linesMutex);
        lines.push_back(line);
    }

private:
    // New lines into `shown`; how many there were.
    size_t takeLines();
    // Frames until nothing changes; false when the screen would not settle. After a tap,
    // `awaitAnswer`: nothing said yet is waited for longer. `quietFrames`: how long nothing may
    // change before the screen counts as settled.
    bool settle(bool awaitAnswer = false, int quietFrames = QUIET_FRAMES);
    std::string here() { return stateKey(shown.screen, current(shown)); }
    Node& node(const std::string& key, int depth);
    // The action on the screen shown; the key it settled on. `answered`: something was said or
    // shown because of it.
    std::string perform(const Action& action, bool& answered);
    void tapAt(float x, float y, int finger = 0);
    bool goTo(const std::string& key);
    bool relaunch();
    void checkProgress(bool afterRelaunch);
    void checkFrames();
    void explore(const std::string& key);
    // What the walk has just come to: a screen never seen is walked at once, as is one walked
    // before that still lists a button never pressed (either may not show again). True when it was.
    bool meet(int depth);
    // The action that first led to `key` again, from where it was made, until it leads there.
    bool retrace(const std::string& key);
    // A button of `key` pressed: counted the first time.
    void markPressed(const std::string& key, const std::string& id);
    Button buttonOf(const std::string& id);
    Button outsidePoint();

    ScriptedPlayer& player;
    NoBrowser& links;
    std::mutex linesMutex;
    std::vector<std::string> lines;
    size_t read = 0;
    Shown shown;
    std::map<std::string, Node> nodes;
    std::vector<std::string> order; // keys in the order found
    std::deque<std::string> frontier;
    std::set<std::string> walking; // the screens being walked, outermost first
    std::map<std::pair<std::string, Action>, std::string> edges;
    int run = 0;
    Progress saved;
    std::string lastSettled;
    // The last action made and where: what led to a screen seen for the first time.
    std::string lastFrom;
    Action lastAction;
};

size_t Crawler::takeLines()
{
    std::vector<std::string> fresh;
    {
        std::lock_guard<std::mutex> hold(linesMutex);
        fresh.assign(lines.begin() + long(read), lines.end());
        read = lines.size();
    }
    for (const std::string& line : fresh) {
        if (getenv("CRAWL_DEBUG"))
            std::fprintf(stderr, "    %d: %s\n", player.frame(), line.c_str());
        hear(shown, line);
    }
    return fresh.size();
}

void Crawler::tapAt(float x, float y, int finger)
{
    player.finger(PointerPhase::Began, x, y, finger);
    player.frames(1);
    player.finger(PointerPhase::Ended, x, y, finger);
}

bool Crawler::settle(bool awaitAnswer, int quietFrames)
{
    int quiet = 0;
    bool answered = false;
    for (int frame = 0; frame < SETTLE_LIMIT; frame++) {
        // A player follows the firefly of a hint.
        if (shown.target) {
            shown.target = false;
            player.finger(PointerPhase::Began, shown.targetX, shown.targetY);
            if (shown.swipeTarget)
                player.finger(PointerPhase::Moved, shown.targetX + 1, shown.targetY);
            player.finger(PointerPhase::Ended, shown.targetX + (shown.swipeTarget ? 1 : 0), shown.targetY);
            quiet = 0;
        }
        const int before = player.run();
        player.frames(1);
        if (player.run() != before) {
            // The game ended (its exit button): the next launch has begun.
            run = player.run();
            shown = Shown();
            quiet = 0;
            checkProgress(true);
            continue;
        }
        if (takeLines() > 0) {
            quiet = 0;
            answered = true;
        }
        RootController* root = Application::sharedRootController();
        if (root && root->inTransition())
            quiet = 0;
        // A screen with nothing to tap is on its way somewhere (the start-up screen, the loading
        // screen), unless it stays so.
        const Surface s = current(shown);
        const bool waiting = s.buttons.empty() && s.kind != "film" && s.kind != "alert";
        const int enough = waiting ? 10 * QUIET_FRAMES : awaitAnswer && !answered ? ANSWER_FRAMES : quietFrames;
        if (++quiet >= enough) {
            checkFrames();
            return true;
        }
    }
    checkFrames();
    fail("the screen " + here() + " did not settle within " + std::to_string(SETTLE_LIMIT) + " frames");
    return false;
}

void Crawler::checkFrames()
{
    if (player.longestFrame() > FRAME_LIMIT) {
        char text[160];
        std::snprintf(text, sizeof text, "frame %d of launch %d took %.2f s of the main thread (at %s)",
                      player.longestFrameIndex(), player.run(), player.longestFrame(), here().c_str());
        fail(text);
        // Said once: the next launch measures afresh.
        relaunch();
    }
}

void Crawler::checkProgress(bool afterRelaunch)
{
    const Progress now = readProgress();
    struct stat info = {};
    const std::string bad = platform::storage::UserDefaults::standard().path() + ".bad";
    if (::stat(bad.c_str(), &info) == 0)
        fail("the save was found damaged (" + bad + ")");
    if (afterRelaunch && !saved.empty() && now.size() == saved.size()) {
        for (size_t i = 0; i < now.size(); i++)
            if (now[i].first < saved[i].first || now[i].second < saved[i].second) {
                const int pack = int(i) / MainPreferences::MAX_LEVELS_IN_PACK + 1;
                const int level = int(i) % MainPreferences::MAX_LEVELS_IN_PACK + 1;
                fail("the save lost level " + std::to_string(pack) + ":" + std::to_string(level) + " (status " +
                     std::to_string(saved[i].first) + " stars " + std::to_string(saved[i].second) + ", now " +
                     std::to_string(now[i].first) + " and " + std::to_string(now[i].second) + ")");
                break;
            }
    }
    saved = now;
}

Node& Crawler::node(const std::string& key, int depth)
{
    auto it = nodes.find(key);
    if (it != nodes.end())
        return it->second;
    Node& n = nodes[key];
    n.key = key;
    n.depth = depth;
    n.surface = current(shown);
    if (lastAction.kind != Action::RELAUNCH) {
        n.from = lastFrom;
        n.by = lastAction;
    }
    order.push_back(key);
    frontier.push_back(key);
    return n;
}

Button Crawler::buttonOf(const std::string& id)
{
    for (const Button& b : current(shown).buttons)
        if (b.id == id)
            return b;
    return Button{"", -1, -1};
}

// The point of a coarse grid farthest from every button on screen.
Button Crawler::outsidePoint()
{
    const Surface s = current(shown);
    Button best{"", SCREEN_W / 2, SCREEN_H / 2};
    float bestDistance = -1;
    for (float y = 40; y < SCREEN_H; y += 40)
        for (float x = 40; x < SCREEN_W; x += 40) {
            float nearest = 1e9f;
            for (const Button& b : s.buttons)
                nearest = std::min(nearest, std::hypot(b.x - x, b.y - y));
            if (nearest > bestDistance) {
                bestDistance = nearest;
                best.x = x;
                best.y = y;
            }
        }
    return best;
}

std::string Crawler::perform(const Action& action, bool& answered)
{
    takeLines();
    const std::string from = here();
    const int linksBefore = links.count();
    const int runBefore = player.run();
    const size_t before = read;
    bool alert = false;
    lastFrom = from;
    lastAction = action;
    switch (action.kind) {
    case Action::TAP: {
        if (current(shown).kind == "alert") {
            alert = platform::system::Alerts::answer(std::atoi(action.id.c_str()));
            break;
        }
        const Button b = buttonOf(action.id);
        tapAt(b.x, b.y);
        break;
    }
    case Action::BACK:
        player.backKey();
        break;
    case Action::OUTSIDE: {
        const Button b = outsidePoint();
        tapAt(b.x, b.y);
        break;
    }
    case Action::RELAUNCH:
        relaunch();
        answered = true;
        return here();
    }
    settle(action.kind == Action::TAP);
    // A tap answered only in words (a gift taken) may open something once its animation ends
    // (the offer of another pick): the screen is watched for longer before it counts as settled.
    if (action.kind == Action::TAP && !alert && read != before && here() == from && player.run() == runBefore)
        settle(false, ANSWER_FRAMES);
    const std::string to = here();
    if (getenv("CRAWL_DEBUG"))
        std::fprintf(stderr, "[run %d frame %d] %s: %s -> %s\n", player.run(), player.frame(), action.text().c_str(), from.c_str(), to.c_str());
    answered = alert || read != before || to != from || links.count() != linksBefore || player.run() != runBefore;
    return to;
}

bool Crawler::meet(int depth)
{
    const std::string at = here();
    if (walking.count(at)) {
        // Being walked further out, where the walk waits for a way back to it: its buttons
        // never pressed are pressed now, while it is here.
        if (current(shown).kind == "film" || current(shown).kind == "alert")
            return false;
        bool pressed = false;
        const std::vector<Button> listed = nodes[at].surface.buttons;
        for (const Button& b : listed) {
            const std::string& id = b.id;
            if (nodes[at].tapped.count(id))
                continue;
            if (here() != at)
                break;
            bool answered = false;
            const std::string to = perform(Action{Action::TAP, id}, answered);
            edges[{at, Action{Action::TAP, id}}] = to;
            markPressed(at, id);
            pressed = true;
            if (to != at) {
                // What it led to, seen for the first time, may show only now.
                if (!nodes.count(to))
                    node(to, nodes[at].depth + 1);
                if (!walking.count(to) && !nodes[to].explored)
                    explore(to);
                break;
            }
        }
        return pressed;
    }
    if (!nodes.count(at)) {
        node(at, depth);
    } else {
        // A film plays on by itself: it is left to end.
        Node& n = nodes[at];
        if ((n.said && n.untapped().empty()) || current(shown).kind == "film")
            return false;
        n.explored = false;
    }
    explore(at);
    return true;
}

void Crawler::markPressed(const std::string& key, const std::string& id)
{
    if (nodes[key].tapped.insert(id).second)
        buttons++;
}

bool Crawler::retrace(const std::string& key)
{
    const std::string from = nodes[key].from;
    const Action by = nodes[key].by;
    if (getenv("CRAWL_DEBUG"))
        std::fprintf(stderr, "[run %d frame %d] retrace %s by %s from %s\n", player.run(), player.frame(), key.c_str(), by.text().c_str(), from.c_str());
    if (from.empty())
        return false;
    for (int i = 0; i < RETRACE_TRIES; i++) {
        if (!goTo(from))
            return false;
        bool answered = false;
        edges[{from, by}] = perform(by, answered);
        if (here() == key)
            return true;
    }
    return false;
}

bool Crawler::relaunch()
{
    if (getenv("CRAWL_DEBUG"))
        std::fprintf(stderr, "[run %d frame %d] relaunch from %s\n", player.run(), player.frame(), here().c_str());
    checkProgress(false);
    player.endRun();
    run = player.run();
    // The new launch's first lines are said before its first frame: they are read, not skipped.
    shown = Shown();
    const bool settled = settle();
    checkProgress(true);
    edges[{"launch", Action{Action::RELAUNCH, ""}}] = here();
    return settled;
}

// The shortest way through the edges seen, then the way taken; a relaunch when none is known.
bool Crawler::goTo(const std::string& key)
{
    bool relaunched = false;
    for (int attempt = 0; attempt < 8; attempt++) {
        if (here() == key)
            return true;
        // Breadth first over the known edges.
        std::map<std::string, std::pair<std::string, Action>> cameFrom;
        std::deque<std::string> queue{here()};
        cameFrom[here()] = {"", Action()};
        bool found = false;
        while (!queue.empty() && !found) {
            const std::string at = queue.front();
            queue.pop_front();
            for (const auto& [edge, to] : edges) {
                if (edge.first != at || cameFrom.count(to))
                    continue;
                cameFrom[to] = {at, edge.second};
                if (to == key) {
                    found = true;
                    break;
                }
                queue.push_back(to);
            }
        }
        if (!found) {
            // From the launch, once; a screen no known way leads to any more is left be.
            if (relaunched) {
                // Unless the launch itself showed a screen not walked yet (a gift offered at the
                // launch): no way out of it is known until it is walked, so it is walked now.
                const std::string at = here();
                if (!nodes.count(at))
                    node(at, 0);
                if (nodes[at].explored)
                    return false;
                explore(at);
                relaunched = false;
                continue;
            }
            relaunched = true;
            relaunch();
            if (meet(0))
                relaunched = false;
            continue;
        }
        std::vector<std::pair<Action, std::string>> path;
        for (std::string at = key; at != here(); at = cameFrom[at].first)
            path.emplace_back(cameFrom[at].second, at);
        std::reverse(path.begin(), path.end());
        for (const auto& [action, expected] : path) {
            const std::string from = here();
            bool answered = false;
            const std::string to = perform(action, answered);
            edges[{from, action}] = to;
            if (to != expected) {
                // Somewhere else: a screen that shows once (an interstitial after the gifts of
                // the launches before it) is walked while it is there.
                meet(nodes.count(from) ? nodes[from].depth + 1 : 0);
                break;
            }
        }
    }
    return here() == key;
}

void Crawler::explore(const std::string& key)
{
    if (nodes[key].explored || walking.count(key))
        return;
    nodes[key].explored = true;
    walking.insert(key);
    struct Leave {
        std::set<std::string>& walking;
        const std::string& key;
        ~Leave() { walking.erase(key); }
    } leave{walking, key};
    if (!goTo(key)) {
        // Walked before: what is left waits for the screen to show again.
        if (!nodes[key].said)
            nodes[key].unreachable = true;
        return;
    }
    nodes[key].unreachable = false;
    const Surface surface = current(shown);
    if (!nodes[key].said) {
        Node& n = nodes[key];
        n.said = true;
        std::string list;
        for (const Button& b : surface.buttons)
            list += " " + (b.id.empty() ? std::string("(tap point)") : b.id);
        say("crawl: " + key.substr(0, key.find(' ')) + (n.surface.attrs.empty() ? "" : " " + n.surface.attrs) +
            " depth " + std::to_string(n.depth) + ":" + (list.empty() ? " no buttons" : list));
    }

    // Each button once, then the back key.
    auto step = [&](const Action& action, bool hold) {
        if (!goTo(key))
            return false;
        bool answered = false;
        const std::string to = perform(action, answered);
        edges[{key, action}] = to;
        if (to != key)
            nodes[key].leaves = true;
        if (action.kind == Action::TAP && !answered && !hold)
            fail("button " + action.id + " of " + key + " does not answer");
        const bool fresh = !nodes.count(to);
        if (fresh)
            node(to, nodes[key].depth + 1);
        // A popup met for the first time is walked while it is there: some come only once in a
        // while (the daily gift's offer of another pick, the menu's about a new cartoon).
        if (fresh && to != key && nodes[to].surface.kind == "popup") {
            explore(to);
            return true;
        }
        // One walked before that has come back with a button still untapped: its turn.
        if (!fresh && to != key && meet(nodes[key].depth + 1))
            return true;
        if (to != key) {
            bool backAnswered = false;
            const std::string back = perform(Action{Action::BACK, ""}, backAnswered);
            edges[{to, Action{Action::BACK, ""}}] = back;
            if (!nodes.count(back))
                node(back, nodes[to].depth + 1);
        }
        return true;
    };
    // A button counts once it is pressed: one the walk cannot come back to press waits for a
    // later visit, and is named at the end if none comes.
    for (const Button& b : surface.buttons) {
        if (nodes[key].tapped.count(b.id))
            continue;
        if (!step(Action{Action::TAP, b.id}, b.hold))
            return;
        markPressed(key, b.id);
    }
    if (!nodes[key].backed) {
        if (!step(Action{Action::BACK, ""}, false))
            return;
        nodes[key].backed = true;
    }
    if (!nodes[key].outside) {
        if (!step(Action{Action::OUTSIDE, ""}, false))
            return;
        nodes[key].outside = true;
    }
    // Bad input: each button twice in a row, and the back key while what a button opens comes in.
    for (const Button& b : surface.buttons) {
        if (nodes[key].doubled.count(b.id) || surface.kind == "alert")
            continue;
        if (!goTo(key))
            return;
        nodes[key].doubled.insert(b.id);
        lastFrom = key;
        lastAction = Action{Action::TAP, b.id};
        const Button at = buttonOf(b.id);
        tapAt(at.x, at.y);
        player.frames(2);
        tapAt(at.x, at.y);
        takeLines();
        settle();
        if (!nodes.count(here()))
            node(here(), nodes[key].depth + 1);
    }
    for (const Button& b : surface.buttons) {
        auto edge = edges.find({key, Action{Action::TAP, b.id}});
        if (edge == edges.end() || edge->second.substr(0, edge->second.find('/')) == key.substr(0, key.find('/')) ||
            nodes[key].rushed.count(b.id) || surface.kind == "alert")
            continue;
        if (!goTo(key))
            return;
        nodes[key].rushed.insert(b.id);
        lastFrom = key;
        lastAction = Action{Action::TAP, b.id};
        const Button at = buttonOf(b.id);
        tapAt(at.x, at.y);
        for (int wait : {2, 8, 20}) {
            player.frames(wait);
            player.backKey();
        }
        takeLines();
        settle();
        if (!nodes.count(here()))
            node(here(), nodes[key].depth + 1);
    }
}

void Crawler::walk()
{
    run = player.run();
    settle();
    checkProgress(true);
    edges[{"launch", Action{Action::RELAUNCH, ""}}] = here();
    node(here(), 0);
    for (int idle = 0;;) {
        while (!frontier.empty()) {
            const std::string key = frontier.front();
            frontier.pop_front();
            explore(key);
        }
        std::vector<std::string> unfinished;
        for (const std::string& key : order)
            if (nodes[key].said && !nodes[key].untapped().empty())
                unfinished.push_back(key);
        if (idle >= IDLE_ROUNDS || unfinished.empty())
            break;
        const int pressed = buttons;
        const size_t known = order.size();
        for (const std::string& key : unfinished) {
            if (getenv("CRAWL_DEBUG"))
                std::fprintf(stderr, "[run %d frame %d] revisit %s\n", player.run(), player.frame(), key.c_str());
            nodes[key].explored = false;
            explore(key);
            if (!nodes[key].untapped().empty() && retrace(key)) {
                nodes[key].explored = false;
                explore(key);
            }
        }
        idle = buttons != pressed || order.size() != known ? 0 : idle + 1;
    }
    // Whatever was opened last is left as a player leaves: the window closed.
    relaunch();
    screens = int(order.size());
    for (const std::string& key : order) {
        const Node& n = nodes[key];
        if (n.unreachable)
            say("crawl: " + key + " was seen once and not reached again");
        else if (!n.leaves && n.backed)
            fail("the screen " + key + " cannot be left with the back key or a button");
        // Said for every screen walked: the test names those that can never be pressed.
        std::string left;
        for (const std::string& id : n.untapped())
            left += " " + id;
        if (n.said && !left.empty())
            say("crawl: never pressed on " + key.substr(0, key.find(' ')) + ":" + left);
    }
}

} // namespace crawl

using crawl::Crawler;
using crawl::NoBrowser;

int MainAppDelegate::crawl(const platform::ProgramOptions& options)
{
    char made[] = "/tmp/wumpet-crawl.XXXXXX";
    if (!mkdtemp(made)) {
        std::fprintf(stderr, "wumpet: cannot make a save folder for the crawl\n");
        return 1;
    }
    platform::ProgramOptions o;
    o.headless = true;
    o.fixedDt = true;
    o.noDraw = true;
    o.trace = true;
    o.data = options.data;
    o.profile = made;
    o.throwawayProfile = true;

    NoBrowser links;
    platform::system::setLauncher(&links);
    int screens = 0;
    int buttons = 0;
    std::vector<std::string> failures;
    std::string scriptFailure;
    {
        Crawler* crawler = nullptr;
        ScriptedPlayer player([&crawler](ScriptedPlayer& p) { crawler->walk(); });
        Crawler walker(player, links);
        crawler = &walker;
        platform::trace::setSink([&walker](const std::string& line) { walker.heard(line); });
        // Each launch's application goes with it, as the level checks' do: the next starts afresh.
        ProgramHooks hooks;
        hooks.beforeExit = [](AppDelegate& delegate) {
            if (delegate.getApplication())
                delegate.getApplication()->finalRelease();
            // What the teardown autoreleased goes with it.
            YAutoReleasePool::instance()->performAutorelease();
        };
        player.playThrough(o, [] { return std::make_unique<MainAppDelegate>(); }, hooks);
        platform::trace::setSink(nullptr);
        scriptFailure = player.failure();
        failures = walker.failures;
        screens = walker.screens;
        buttons = walker.buttons;
    }
    platform::system::setLauncher(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(made, ec);
    if (!scriptFailure.empty()) {
        std::fprintf(stderr, "crawl: %s\n", scriptFailure.c_str());
        failures.push_back(scriptFailure);
    }
    std::printf("crawled %d screens, %d buttons%s\n", screens, buttons,
                failures.empty() ? "" : (", " + std::to_string(failures.size()) + " failures").c_str());
    return failures.empty() ? 0 : 1;
}
