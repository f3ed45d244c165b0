#include "LevelSearch.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "framework/YAutoReleasePool.h"
#include "framework/YString.h"
#include "game/elements/Candy.h"
#include "game/gadgets/Clock.h"
#include "game/gadgets/Fan.h"
#include "game/elements/Grab.h"
#include "game/elements/Wumpet.h"
#include "game/gadgets/Pump.h"
#include "graphics/element/Image.h"
#include "graphics/widgets/ToggleButton.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/app/Application.h"
#include "app/Program.h"
#include "math/Geometry.h"
#include "scene/ClockSystem.h"
#include "scene/FanSystem.h"
#include "scene/GameScene.h"
#include "play/GameController.h"
#include "play/HintsFile.h"
#include "play/HintsText.h"
#include "scene/GameScreenDelegate.h"
#include "game/DelayedDispatcher.h"
#include "screens/ForkedJobs.h"
#include "screens/MainAppDelegate.h"
#include "screens/MainRootController.h"
#include "scene/PumpSystem.h"
#include "scene/SceneAccess.h"
#include "scene/SwitchSystem.h"

namespace fs = std::filesystem;

namespace levelsolver {
namespace {

using Clock = std::chrono::steady_clock;

struct Touch {
    int frame; // of the level: the scene's step it comes before
    int phase; // 0 down, 1 move, 2 up
    float x, y;
};

// One thing the player does. Its touches start at `frame` and end `span` frames later.
struct Action {
    int frame = 0;
    int span = 2;
    std::string what;
    std::vector<Touch> touches;
};

struct Outcome {
    bool won = false;
    bool lost = false;
    int stars = 0;
    int decidedFrame = -1;
    float time = 0;
    float closest = 1e9f; // the candy's nearest approach to the creature's mouth, design pixels
    int lassoFrame = -1;  // the first frame whose touches threw the lasso
};

struct Node {
    std::vector<Action> actions;
    Outcome outcome;
    double score = -1e18;
};

// Longest a level is played for, in frames of 1/60 s.
constexpr int HORIZON = 1500;
// Frames between the points of the coarse grid; the refinement looks between them.
constexpr int GRID = 10;
constexpr int BEAM = 4;
// Half a swipe's length across a rope.
constexpr float HALF_SWIPE = 18.0f;
// A stuck level: undecided this long after a try's last action; a touch left to the player is
// watched this long for a change.
constexpr int STUCK_FRAMES = 60 * 60;
constexpr int PROBE_FRAMES = 10 * 60;

std::string lastError;

// `last` is the frame of the feed's last action: of two feeds that end alike, the one that acts
// sooner leaves more of the level to act in.
double score(const Outcome& o, int last)
{
    if (o.won)
        return 100000.0 + o.stars * 10000.0 - o.time * 10.0;
    return o.stars * 10000.0 - o.closest * 4.0 - (o.lost ? 500.0 : 0.0) - last * 0.5;
}

std::string describe(const Outcome& o)
{
    char line[96];
    if (o.won)
        std::snprintf(line, sizeof line, "won stars %d time %.3f", o.stars, double(o.time));
    else if (o.lost)
        std::snprintf(line, sizeof line, "lost with %d stars", o.stars);
    else
        std::snprintf(line, sizeof line, "playing with %d stars", o.stars);
    return line;
}

Vector mouthOf(GameScene* scene)
{
    // The mouth sits in the creature's box above its position.
    if (Wumpet* w = scene->basicWumpet())
        return Vector{w->x, w->y - 20};
    return Vector{0, 0};
}

// What the search's scenes see of a game screen: the level being played and nothing else, so
// that a try records nothing, shows no panel and plays no sound of the screen.
class SearchScreen : public GameScreenDelegate {
public:
    SearchScreen(GameController* game) : game_(game) {}
    int getCurrentPack() override { return game_->getCurrentPack(); }
    int getCurrentLevel() override { return game_->getCurrentLevel(); }
    void disableHintButton(bool) override {}
    void disableSpButton(bool) override {}
    BaseElement* getSuperpowerButton() override { return nullptr; }
    bool isHintInUse() override { return false; }
    void playSPButtonTutorial() override {}
    void updateSpCounter(bool) override {}
    void activateSuperpowers() override {}
    void deactivateSuperpowers() override {}
    void onWinDecided(int) override {}
    void onComplete(int) override {}
    void onLost() override
    {
        if (scene)
            scene->cancelDelayedCalls();
    }
    bool isRecording() override { return false; }
    bool isReplaying() override { return false; }
    int getState() override { return STATE_PLAYING; }
    LevelHint* getLevelHint(int, int) override { return nullptr; }
    bool touchesBeganwithEvent(YSet<YUITouch>*, YUIEvent*) override { return false; }
    bool touchesMovedwithEvent(YSet<YUITouch>*, YUIEvent*) override { return false; }
    bool touchesEndedwithEvent(YSet<YUITouch>*, YUIEvent*) override { return false; }
    bool touchesCancelledwithEvent(YSet<YUITouch>*, YUIEvent*) override { return false; }

    GameScene* scene = nullptr;

private:
    GameController* game_;
};

// A level played from a fresh scene of the game screen's map, as the program plays it.
class Level {
public:
    Level(GameController* game, int pack) : game_(game), screen_(game), pack_(pack)
    {
        FanSystem& fans = sceneSystem<FanSystem>(game->gameScene);
        hasFans_ = fans.list() && fans.list()->count() > 0;
    }

    // A try played to its end, as the search keeps it. `nothingLasting`: undecided at the last
    // frame, the player had no cut, bubble or lasso left (see Search::anyLasting).
    struct Try {
        Outcome outcome;
        bool nothingLasting = false;
    };
    // The tries already played, by their touches and how they were played (see play). A fresh
    // scene plays a feed alike every time, and the searches of one level (the effort's, with one
    // action, with a kind forbidden) go over many of the same feeds: half of a level's tries, as
    // a rule. `probed`: the scene's choices were read at the last frame. A fan's test of a point
    // tidies its angle, so in a level with fans a probed try is kept apart from one that was not.
    // A try that threw no lasso played alike with `lassoLoses` or without.
    const Try* known(const std::vector<Touch>& feed, bool lassoLoses, bool probed) const
    {
        if (const auto it = tries_.find(tryKey(feed, lassoLoses, probed)); it != tries_.end())
            return &it->second;
        const auto other = tries_.find(tryKey(feed, !lassoLoses, probed));
        return other != tries_.end() && other->second.outcome.lassoFrame < 0 ? &other->second : nullptr;
    }
    void remember(const std::vector<Touch>& feed, bool lassoLoses, bool probed, const Try& played)
    {
        tries_[tryKey(feed, lassoLoses, probed)] = played;
    }
    // Reading the scene's choices leaves it as it was: no fan's angle to tidy.
    bool choicesReadOnly() const { return !hasFans_; }

    // The superpower lesson holds a level the first time it is played, until the player presses
    // the superpower button: every try presses it at `powersFrame()` (the written feed taps the
    // button there), and the search acts only after it. `lead`: the level steps the launch ran.
    void setLead(int lead) { powersFrame_ = std::max(lead, 0) + POWERS_PRESS_DELAY; }
    int powersFrame() const { return powersFrame_; }
    bool pressesPowers() const { return pressesPowers_; }
    // Where the program's player taps the superpower button, in the feed's coordinates.
    Vector powersButton() const
    {
        BaseElement* button = game_->superpowersButton;
        if (!button)
            return Vector{0, 0};
        calculateTopLeftRecursively(button);
        return Vector{button->drawX + button->width / 2, button->drawY + button->height / 2};
    }

    // The feed's touches are handed to the scene before the step of their frame; `observe` sees
    // the scene before each step's touches. Stops when the level is decided or at `limit`; with
    // `lassoLoses`, a touch that throws the lasso ends the play lost: any finger put down near a
    // candy throws it, the first of a cut's swipe too, so a search without the lasso counts no
    // win the lasso helped.
    Outcome play(const std::vector<Touch>& feed, int limit, bool lassoLoses = false,
                 const std::function<bool(int, GameScene*)>& observe = nullptr)
    {
        Outcome o;
        GameScene* scene = GameScene::alloc();
        scene->initWithPack(pack_);
        scene->setGameController(&screen_);
        // The scene asks the loader which level it plays: without it every level would take
        // itself for a pack's first and hold the play through the creature's appearance.
        scene->setMapLoader(game_->loader());
        if (!scene->loadMap(levelCore(game_->gameScene).mapNode)) {
            scene->release();
            o.lost = true;
            return o;
        }
        screen_.scene = scene; // its onLost clears this scene's calls
        size_t next = 0;
        for (int frame = 0; frame < limit; frame++) {
            if (observe && !observe(frame, scene))
                break;
            if (frame == powersFrame_ && levelCore(scene).events.lessonHoldsLock() && scene->toggleSuperpowers())
                pressesPowers_ = true;
            const bool tiedBefore = candiesTied(scene);
            while (next < feed.size() && feed[next].frame <= frame) {
                const Touch& t = feed[next++];
                if (t.phase == 0)
                    scene->processTouchDown(t.x, t.y, 0);
                else if (t.phase == 1)
                    scene->processTouchMove(t.x, t.y, 0);
                else
                    scene->processTouchUp(t.x, t.y, 0);
            }
            // Only a throw ties candies that were not tied: a touch never cuts as it goes down.
            if (o.lassoFrame < 0 && !tiedBefore && candiesTied(scene)) {
                o.lassoFrame = frame;
                if (lassoLoses) {
                    o.lost = true;
                    o.decidedFrame = frame;
                    break;
                }
            }
            scene->update(1.0f / 60);
            for (int i = 0; i < levelCore(scene).candies->count(); i++) {
                Candy* candy = levelCore(scene).candies->objectAtIndex(i);
                ConstraintedPoint* p = candy ? scene->getCandyMatPoint(candy->candyIndex) : nullptr;
                if (!p)
                    continue;
                const Vector m = mouthOf(scene);
                o.closest = std::min(o.closest, float(std::hypot(p->pos.x - m.x, p->pos.y - m.y)));
            }
            if (const LevelStanding standing = scene->standing(); standing.decidedStep != 0) {
                o.won = standing.won;
                o.lost = !standing.won;
                o.decidedFrame = frame;
                o.time = standing.decidedTime;
                break;
            }
        }
        o.stars = scene->starsCollected();
        scene->setMapLoader(nullptr);
        screen_.scene = nullptr;
        scene->release();
        YAutoReleasePool::instance()->performAutorelease();
        return o;
    }

private:
    static bool candiesTied(GameScene* scene)
    {
        Bungee* rope = levelCore(scene).connectingRope;
        return rope && rope->cut == -1;
    }

    std::string tryKey(const std::vector<Touch>& feed, bool lassoLoses, bool probed) const
    {
        static_assert(sizeof(Touch) == 4 * sizeof(int), "a touch is its four fields");
        std::string key(reinterpret_cast<const char*>(feed.data()), feed.size() * sizeof(Touch));
        key += lassoLoses ? 'l' : '-';
        key += probed && hasFans_ ? 'p' : '-';
        return key;
    }

    static constexpr int POWERS_PRESS_DELAY = 5;

    GameController* game_;
    SearchScreen screen_;
    int pack_;
    bool hasFans_ = false;
    int powersFrame_ = POWERS_PRESS_DELAY;
    bool pressesPowers_ = false;
    std::unordered_map<std::string, Try> tries_;
};

std::vector<Touch> flatten(const std::vector<Action>& actions)
{
    std::vector<Touch> all;
    for (const Action& a : actions)
        all.insert(all.end(), a.touches.begin(), a.touches.end());
    std::stable_sort(all.begin(), all.end(), [](const Touch& a, const Touch& b) { return a.frame < b.frame; });
    return all;
}

// "FRAME what" of each action, ";" between: the table's way of naming a try.
std::string describeActions(const std::vector<Action>& actions)
{
    std::string out;
    for (const Action& a : actions)
        out += (out.empty() ? "" : ";") + std::to_string(a.frame) + " " + a.what;
    return out;
}

Action tap(int frame, Vector at, const std::string& what)
{
    Action a;
    a.frame = frame;
    a.span = 2;
    a.what = what;
    a.touches = {{frame, 0, at.x, at.y}, {frame + 2, 2, at.x, at.y}};
    return a;
}

Action swipe(int frame, Vector from, Vector to, const std::string& what)
{
    Action a;
    a.frame = frame;
    a.span = 2;
    a.what = what;
    a.touches = {{frame, 0, from.x, from.y}, {frame + 1, 1, to.x, to.y}, {frame + 2, 2, to.x, to.y}};
    return a;
}

bool crosses(Vector a, Vector b, Bungee* rope)
{
    if (!rope || !rope->parts)
        return false;
    for (int i = 0; i + 1 < rope->parts->count(); i++) {
        ConstraintedPoint* p = rope->parts->objectAtIndex(i);
        ConstraintedPoint* q = rope->parts->objectAtIndex(i + 1);
        if (p && q && lineInLine(a.x, a.y, b.x, b.y, p->pos.x, p->pos.y, q->pos.x, q->pos.y))
            return true;
    }
    return false;
}

// Whether a finger put down at `p` would be taken by a fan (the scene offers it to fans first).
bool inAnyFan(GameScene* scene, Vector p)
{
    for (int i = 0; sceneSystem<FanSystem>(scene).list() && i < sceneSystem<FanSystem>(scene).list()->count(); i++)
        if (Fan* f = sceneSystem<FanSystem>(scene).list()->objectAtIndex(i); f && f->intersect(p.x, p.y))
            return true;
    return false;
}

// A short swipe across `rope` that touches no other rope, or nothing. A swipe that would start in
// a fan's air turns the fan instead of cutting, so none does.
bool cutAcross(GameScene* scene, Bungee* rope, const std::vector<Bungee*>& all, Vector& from, Vector& to)
{
    const int n = rope->parts ? rope->parts->count() : 0;
    if (n < 2)
        return false;
    for (float at : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f}) {
        const int i = std::clamp(int(at * float(n - 1)), 0, n - 2);
        const Vector p = rope->parts->objectAtIndex(i)->pos;
        const Vector q = rope->parts->objectAtIndex(i + 1)->pos;
        float dx = q.x - p.x, dy = q.y - p.y;
        const float len = std::hypot(dx, dy);
        if (len < 0.01f) {
            dx = 0;
            dy = 1;
        } else {
            dx /= len;
            dy /= len;
        }
        const Vector mid{(p.x + q.x) / 2, (p.y + q.y) / 2};
        from = Vector{mid.x - dy * HALF_SWIPE, mid.y + dx * HALF_SWIPE};
        to = Vector{mid.x + dy * HALF_SWIPE, mid.y - dx * HALF_SWIPE};
        bool clear = !inAnyFan(scene, from);
        for (Bungee* other : all)
            if (other != rope && crosses(from, to, other))
                clear = false;
        if (clear)
            return true;
    }
    return false;
}

// What the player could do before the step of `frame`.
std::vector<Action> choices(int frame, GameScene* scene)
{
    std::vector<Action> out;
    std::vector<Bungee*> ropes;
    std::vector<std::string> names;
    for (int i = 0; i < levelCore(scene).grabs->count(); i++) {
        Grab* g = levelCore(scene).grabs->objectAtIndex(i);
        if (g && g->rope && g->rope->cut == -1) {
            ropes.push_back(g->rope);
            names.push_back(g->unbreakable ? "" : "cut rope " + std::to_string(i));
        }
    }
    if (levelCore(scene).connectingRope && levelCore(scene).connectingRope->cut == -1) {
        ropes.push_back(levelCore(scene).connectingRope);
        names.push_back(levelCore(scene).connectingRopeBreakable ? "cut the candies' rope" : "");
    }
    for (size_t r = 0; r < ropes.size(); r++) {
        Vector from, to;
        if (!names[r].empty() && cutAcross(scene, ropes[r], ropes, from, to))
            out.push_back(swipe(frame, from, to, names[r]));
    }
    for (int i = 0; i < levelCore(scene).candies->count(); i++) {
        Candy* candy = levelCore(scene).candies->objectAtIndex(i);
        ConstraintedPoint* p = candy ? scene->getCandyMatPoint(candy->candyIndex) : nullptr;
        if (p && candy->bubble)
            out.push_back(tap(frame, p->pos, "pop bubble of candy " + std::to_string(i)));
        // A tap on either candy of a lasso level ties the two together while no rope joins them.
        else if (p && levelCore(scene).hasLasso && (candy->candyIndex == 0 || candy->candyIndex == 1) && !candy->teleportSock &&
                 !(levelCore(scene).connectingRope && levelCore(scene).connectingRope->cut == -1))
            out.push_back(tap(frame, p->pos, "throw the lasso from candy " + std::to_string(i)));
    }
    for (int i = 0; i < sceneSystem<PumpSystem>(scene).list()->count(); i++)
        if (Pump* p = sceneSystem<PumpSystem>(scene).list()->objectAtIndex(i))
            out.push_back(tap(frame, Vector{p->x, p->y}, "pump " + std::to_string(i)));
    for (int i = 0; i < sceneSystem<SwitchSystem>(scene).pauseSwitchers()->count(); i++)
        if (GameObject* s = sceneSystem<SwitchSystem>(scene).pauseSwitchers()->objectAtIndex(i))
            out.push_back(tap(frame, Vector{s->x, s->y}, "pause switch " + std::to_string(i)));
    for (int i = 0; i < sceneSystem<SwitchSystem>(scene).magnetSwitchers()->count(); i++)
        if (GameObject* s = sceneSystem<SwitchSystem>(scene).magnetSwitchers()->objectAtIndex(i))
            out.push_back(tap(frame, Vector{s->x, s->y}, "magnet switch " + std::to_string(i)));
    // A tap in a fan's air, a little way out from the fan, turns it a quarter clockwise.
    for (int i = 0; sceneSystem<FanSystem>(scene).list() && i < sceneSystem<FanSystem>(scene).list()->count(); i++) {
        Fan* f = sceneSystem<FanSystem>(scene).list()->objectAtIndex(i);
        if (!f || f->touchIndex != -1)
            continue;
        const float rad = (f->rotation - 90.0f) * float(M_PI) / 180.0f;
        const float reach = std::min(float(f->length) * 0.5f, 50.0f);
        const Vector at{f->x + f->rotationCenterX + reach * std::cos(rad),
                        f->y + f->rotationCenterY + reach * std::sin(rad)};
        out.push_back(tap(frame, at, "turn fan " + std::to_string(i)));
    }
    for (int i = 0; i < sceneSystem<ClockSystem>(scene).list()->count(); i++) {
        ::Clock* c = sceneSystem<ClockSystem>(scene).list()->objectAtIndex(i);
        if (!c || !c->hand)
            continue;
        // A finger put down where the hand points, then led round the face: the hand follows it
        // without a jump, 30 degrees a frame (the scene turns it at most 160 a step).
        const float r = std::min(c->width, c->height) * 0.3f;
        const float from = c->hand->rotation;
        const auto at = [&](float degrees) {
            const float rad = degrees * float(M_PI) / 180.0f;
            return Vector{c->x + r * std::sin(rad), c->y - r * std::cos(rad)};
        };
        for (int turn : {90, 180, 360, -90, -180, -360}) {
            const int steps = std::abs(turn) / 30;
            Action a;
            a.frame = frame;
            a.span = steps + 2;
            a.what = "turn clock " + std::to_string(i) + " by " + std::to_string(turn);
            a.touches.push_back({frame, 0, at(from).x, at(from).y});
            for (int k = 1; k <= steps; k++) {
                const Vector p = at(from + float(turn) * float(k) / float(steps));
                a.touches.push_back({frame + k, 1, p.x, p.y});
            }
            const Vector end = at(from + float(turn));
            a.touches.push_back({frame + steps + 2, 2, end.x, end.y});
            out.push_back(a);
        }
    }
    for (int i = 0; i < levelCore(scene).grabs->count(); i++) {
        Grab* g = levelCore(scene).grabs->objectAtIndex(i);
        if (!g || g->moveLength <= 0)
            continue;
        // A drag of the hook along its rail to a quarter mark.
        for (int quarter = 0; quarter <= 4; quarter++) {
            const float along = g->minPos + (g->maxPos - g->minPos) * float(quarter) / 4;
            const Vector to = g->moveVertical ? Vector{g->x, along} : Vector{along, g->y};
            Action a;
            a.frame = frame;
            a.span = 8;
            a.what = "drag hook " + std::to_string(i) + " to " + std::to_string(quarter) + "/4";
            a.touches.push_back({frame, 0, g->x, g->y});
            for (int k = 1; k <= 6; k++)
                a.touches.push_back({frame + k, 1, g->x + (to.x - g->x) * k / 6, g->y + (to.y - g->y) * k / 6});
            a.touches.push_back({frame + 8, 2, to.x, to.y});
            out.push_back(a);
        }
    }
    return out;
}

// An action's description begins with the first word(s) here; the second names its kind.
const std::pair<const char*, const char*> KINDS[] = {
    {"cut", "rope"},           {"pop bubble", "bubble"},        {"throw the lasso", "lasso"},
    {"pump", "pump"},          {"pause switch", "pause switch"}, {"magnet switch", "magnet switch"},
    {"turn fan", "fan"},       {"turn clock", "clock"},          {"drag hook", "moving hook"},
};

} // namespace

std::vector<std::string> actionKinds()
{
    std::vector<std::string> kinds;
    for (const auto& entry : KINDS)
        kinds.push_back(entry.second);
    return kinds;
}

std::string actionKind(const std::string& what)
{
    for (const auto& [prefix, kind] : KINDS)
        if (what.rfind(prefix, 0) == 0)
            return kind;
    return what;
}

namespace {

struct Search {
    Level* level;
    SearchOptions options;
    Clock::time_point start;
    int first = 0; // no touch before this frame: the program runs the frames before it at launch
    int nodes = 0;
    bool outOfTime = false;
    std::mt19937 random;
    std::set<std::string> kinds; // of every action offered
    std::string stuck;           // the first try found stuck (see stuckAfter), as describeActions

    bool timeLeft()
    {
        if (options.maxNodes > 0)
            outOfTime = nodes >= options.maxNodes;
        else
            outOfTime = std::chrono::duration<double>(Clock::now() - start).count() > options.budgetSeconds;
        return !outOfTime;
    }

    // A try of this search: one without the lasso is lost where a touch throws it.
    bool lassoLoses() const { return options.forbidden == "lasso"; }
    Outcome play(const std::vector<Touch>& feed, int limit,
                 const std::function<bool(int, GameScene*)>& observe = nullptr)
    {
        return level->play(feed, limit, lassoLoses(), observe);
    }

    Node evaluate(std::vector<Action> actions)
    {
        Node n;
        n.actions = std::move(actions);
        const std::vector<Touch> feed = flatten(n.actions);
        // Whether the try ends with no cut, bubble or lasso left to the player: only such a try
        // can have left the level stuck. Where reading the choices changes nothing, every try
        // reads them, so that a try played once serves every search.
        const bool probe = options.checkStuck && stuck.empty();
        const bool probed = probe || level->choicesReadOnly();
        Level::Try played;
        if (const Level::Try* known = level->known(feed, lassoLoses(), probed)) {
            played = *known;
        } else {
            bool cut = false;
            // A long try (a flying creature's first flight writes its achievement a hundred
            // times) stops when the budget runs out, not after it.
            played.outcome = play(feed, HORIZON, [&](int frame, GameScene* scene) {
                if (!timeLeft()) {
                    cut = true;
                    return false;
                }
                if (probed && frame == HORIZON - 1)
                    played.nothingLasting = !anyLasting(choices(frame, scene));
                return true;
            });
            if (!cut)
                level->remember(feed, lassoLoses(), probed, played);
        }
        n.outcome = played.outcome;
        n.score = score(n.outcome, n.actions.empty() ? 0 : n.actions.back().frame);
        nodes++;
        if (probe && played.nothingLasting && !n.outcome.won && !n.outcome.lost && stuckAfter(n.actions))
            stuck = n.actions.empty() ? std::string("no touch") : describeActions(n.actions);
        return n;
    }

    // Actions whose change is for good: a rope cut, a bubble popped, a lasso thrown.
    static bool anyLasting(const std::vector<Action>& offered)
    {
        for (const Action& a : offered) {
            const std::string kind = actionKind(a.what);
            if (kind == "rope" || kind == "bubble" || kind == "lasso")
                return true;
        }
        return false;
    }

    // Whether the try leaves the level stuck: played untouched for a minute after its last
    // action it is neither won nor lost, nothing lasting is left to do (a candy still on a rope
    // the player can cut is not stuck), and no touch of what is left (a pump, a switch, a fan, a
    // clock, a moving hook), played 10 s, decides it or moves a candy from where it would be
    // untouched: with nothing that can change it, the player can only start again. Its plays are
    // not counted as levels played: the search and its effort stay as they were.
    bool stuckAfter(const std::vector<Action>& actions)
    {
        int last = first;
        for (const Action& a : actions)
            last = std::max(last, a.frame + a.span);
        const int at = last + STUCK_FRAMES;
        std::vector<Action> left;
        std::vector<Vector> untouched;
        const auto candiesAt = [](GameScene* scene, std::vector<Vector>& out) {
            for (int i = 0; i < levelCore(scene).candies->count(); i++) {
                Candy* candy = levelCore(scene).candies->objectAtIndex(i);
                ConstraintedPoint* p = candy ? scene->getCandyMatPoint(candy->candyIndex) : nullptr;
                if (p)
                    out.push_back(p->pos);
            }
        };
        const Outcome later = play(flatten(actions), at + PROBE_FRAMES, [&](int frame, GameScene* scene) {
            if (frame == at)
                left = choices(frame, scene);
            if (frame >= at && (frame - at) % 10 == 0)
                candiesAt(scene, untouched);
            return true;
        });
        if (later.won || later.lost || anyLasting(left))
            return false;
        for (Action& touch : left) {
            std::vector<Action> probe = actions;
            probe.push_back(std::move(touch));
            std::vector<Vector> moved;
            const Outcome o = play(flatten(probe), at + PROBE_FRAMES, [&](int frame, GameScene* scene) {
                if (frame >= at && (frame - at) % 10 == 0)
                    candiesAt(scene, moved);
                return true;
            });
            if (o.won || o.lost || moved.size() != untouched.size())
                return false;
            for (size_t i = 0; i < moved.size(); i++)
                if (std::hypot(moved[i].x - untouched[i].x, moved[i].y - untouched[i].y) > 2.0f)
                    return false;
        }
        return true;
    }

    bool good(const Node& n) const { return n.outcome.won && n.outcome.stars >= options.stars; }

    Node scored(std::vector<Action> actions, const Outcome& outcome)
    {
        Node n;
        n.actions = std::move(actions);
        n.outcome = outcome;
        n.score = score(n.outcome, n.actions.empty() ? 0 : n.actions.back().frame);
        nodes++;
        return n;
    }

    // The outcomes of every feed of `kids`, played by `options.jobs` forked copies of this process
    // (each plays every jobs-th feed). An entry stays empty when its copy ran out of time or died.
    std::vector<std::optional<Outcome>> playAll(const std::vector<std::vector<Action>>& kids)
    {
        std::vector<std::optional<Outcome>> out(kids.size());
        const auto reports = forkedjobs::run(
            kids.size(), options.jobs,
            [&](size_t k, int) {
                if (!timeLeft())
                    return std::string();
                const Outcome o = play(flatten(kids[k]), HORIZON);
                return std::string(reinterpret_cast<const char*>(&o), sizeof o);
            },
            [](size_t, const std::string&) {});
        bool any = false;
        for (size_t k = 0; k < kids.size(); k++)
            if (reports[k] && reports[k]->size() == sizeof(Outcome)) {
                Outcome o;
                std::memcpy(&o, reports[k]->data(), sizeof o);
                out[k] = o;
                any = true;
            }
        // No copy could be made: this process plays them.
        if (!any)
            for (size_t k = 0; k < kids.size() && timeLeft(); k++)
                out[k] = play(flatten(kids[k]), HORIZON);
        return out;
    }

    // The children of a node: one more action at each point of the coarse grid after its last.
    std::vector<std::vector<Action>> expand(const Node& node)
    {
        int after = first;
        for (const Action& a : node.actions)
            after = std::max(after, a.frame + a.span + 1);
        std::vector<std::vector<Action>> kids;
        const int end = node.outcome.decidedFrame >= 0 ? node.outcome.decidedFrame : HORIZON - 60;
        play(flatten(node.actions), end, [&](int frame, GameScene* scene) {
            if (frame >= after && (frame - after) % GRID == 0)
                for (Action& a : choices(frame, scene)) {
                    const std::string kind = actionKind(a.what);
                    kinds.insert(kind);
                    if (kind == options.forbidden)
                        continue;
                    std::vector<Action> kid = node.actions;
                    kid.push_back(std::move(a));
                    kids.push_back(std::move(kid));
                }
            return true;
        });
        nodes++;
        return kids;
    }

    // The node's last action moved a few frames either way, for as long as it helps.
    Node refine(Node node)
    {
        if (node.actions.empty())
            return node;
        for (int step : {GRID / 2, 2, 1}) {
            for (int sign : {-1, 1}) {
                if (!timeLeft() || good(node))
                    return node;
                std::vector<Action> moved = node.actions;
                Action& last = moved.back();
                const int shift = sign * step;
                int floor = first;
                for (size_t i = 0; i + 1 < moved.size(); i++)
                    floor = std::max(floor, moved[i].frame + moved[i].span + 1);
                if (last.frame + shift < floor)
                    continue;
                // Taps and drags keep their place; a swipe follows its rope, so it is made anew.
                last.frame += shift;
                for (Touch& t : last.touches)
                    t.frame += shift;
                if (last.what.rfind("cut", 0) == 0)
                    retarget(moved);
                Node tried = evaluate(moved);
                if (tried.score > node.score)
                    node = tried;
            }
        }
        return node;
    }

    // The last swipe of `actions` laid across its rope where the rope is at its frame.
    void retarget(std::vector<Action>& actions)
    {
        Action& last = actions.back();
        std::vector<Action> before(actions.begin(), actions.end() - 1);
        bool placed = false;
        play(flatten(before), last.frame + 1, [&](int frame, GameScene* scene) {
            if (frame != last.frame)
                return true;
            for (Action& a : choices(frame, scene))
                if (a.what == last.what) {
                    last = a;
                    placed = true;
                }
            return false;
        });
        if (!placed)
            last.touches.clear();
        nodes++;
    }

    Node run()
    {
        Node best = evaluate({});
        std::vector<Node> beam{best};
        for (int depth = 0; depth < options.maxActions && !good(best) && timeLeft(); depth++) {
            std::vector<Node> next;
            for (const Node& parent : beam) {
                if (good(best) || !timeLeft())
                    break;
                std::vector<std::vector<Action>> kids = expand(parent);
                // The seed decides which of equally good children comes first.
                std::shuffle(kids.begin(), kids.end(), random);
                std::stable_sort(kids.begin(), kids.end(), [](const auto& a, const auto& b) {
                    return a.back().frame < b.back().frame;
                });
                std::vector<std::optional<Outcome>> played;
                if (options.jobs > 1)
                    played = playAll(kids);
                for (size_t k = 0; k < kids.size(); k++) {
                    if (!timeLeft())
                        break;
                    // Taken in the same order as one process takes them, so the answer is its.
                    if (options.jobs > 1 && !played[k])
                        break;
                    Node n = options.jobs > 1 ? scored(std::move(kids[k]), *played[k]) : evaluate(std::move(kids[k]));
                    if (n.score > best.score)
                        best = n;
                    next.push_back(std::move(n));
                    if (good(best))
                        break;
                }
            }
            if (good(best) || next.empty())
                break;
            std::stable_sort(next.begin(), next.end(), [](const Node& a, const Node& b) { return a.score > b.score; });
            // Keep the best few, refined around their frames; a lost end of the same action is
            // not worth a second place.
            beam.clear();
            for (Node& n : next) {
                if (int(beam.size()) >= BEAM || !timeLeft())
                    break;
                bool same = false;
                for (const Node& kept : beam)
                    same = same || (kept.actions.back().what == n.actions.back().what &&
                                    std::abs(kept.actions.back().frame - n.actions.back().frame) <= GRID);
                if (same)
                    continue;
                Node r = refine(n);
                if (r.score > best.score)
                    best = r;
                beam.push_back(r);
                if (good(best))
                    break;
            }
        }
        return best;
    }
};

platform::ProgramOptions levelOptions(const std::string& data, const std::string& profile, int pack, int level,
                                      const std::string& label, const std::string& map)
{
    platform::ProgramOptions o;
    o.headless = true;
    o.fixedDt = true;
    o.noDraw = true;
    o.data = data;
    o.profile = profile;
    if (!map.empty()) {
        o.map = map;
    } else {
        o.level = label;
        o.levelPack = pack;
        o.levelIndex = level;
    }
    return o;
}

GameController* gameScreen()
{
    auto* root = dynamic_cast<MainRootController*>(Application::sharedRootController());
    return root ? root->getGameController() : nullptr;
}

// stdout held back while the program runs: its last line is the solver's to say.
class QuietStdout {
public:
    QuietStdout()
    {
        std::fflush(stdout);
        saved_ = dup(1);
        FILE* null = std::fopen("/dev/null", "w");
        if (null) {
            dup2(fileno(null), 1);
            std::fclose(null);
        }
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, 1);
            close(saved_);
        }
    }

private:
    int saved_ = -1;
};

struct TempProfile {
    std::string path;
    TempProfile()
    {
        char name[] = "/tmp/levelsolver.XXXXXX";
        if (char* made = mkdtemp(name))
            path = made;
    }
    ~TempProfile()
    {
        std::error_code ec;
        if (!path.empty())
            fs::remove_all(path, ec);
    }
};

bool parseLevel(const std::string& text, int& pack, int& level)
{
    char tail = 0;
    return std::sscanf(text.c_str(), "%d:%d%c", &pack, &level, &tail) == 2 && pack >= 1 && level >= 1;
}

} // namespace

namespace {

// The level (`levelText`, or the map file `map`) launched as `wumpet --level` launches it, and
// `work` given a fresh-scene player of it and the level steps the launch ran before the program's
// first frame (-1 when the steps do not settle to one a frame). 2 when it could not be played.
int onLevel(const std::string& data, const std::string& levelText, const std::string& map,
            const std::function<void(Level&, int)>& work)
{
    int pack = 1, level = 1;
    if (map.empty() && !parseLevel(levelText, pack, level)) {
        std::fprintf(stderr, "levelsolver: --level wants PACK:LEVEL, not \"%s\"\n", levelText.c_str());
        return 2;
    }
    TempProfile profile;
    platform::ProgramOptions o = levelOptions(data, profile.path, pack, level, levelText, map);
    // A few frames show which of the program's frames runs the level's first step.
    o.frames = 8;
    // Nothing the tries save is read back: a try that reports an achievement would otherwise
    // write and flush its archive again.
    o.throwawayProfile = true;
    std::vector<int> steps;
    bool played = false;
    ProgramHooks hooks;
    hooks.beforeFrame = [&steps](AppDelegate&, int) {
        GameController* game = gameScreen();
        steps.push_back(game && game->gameScene ? levelCore(game->gameScene).stepCount : -1);
    };
    hooks.beforeExit = [&](AppDelegate& delegate) {
        GameController* game = gameScreen();
        if (game && game->gameScene && !game->mapFailed && game->state == GAME_EXIT_PLAYING &&
            levelCore(game->gameScene).mapNode) {
            played = true;
            // The program's frame f runs the level's step f + lead: the launch already ran `lead`.
            steps.push_back(levelCore(game->gameScene).stepCount);
            // The game screen may hold the first frame after a load: the count settles after it.
            int lead = steps.size() < 4 ? -1 : steps.back() - int(steps.size() - 1);
            for (size_t f = steps.size() < 4 ? 0 : steps.size() - 4; f < steps.size(); f++)
                if (steps[f] != lead + int(f))
                    lead = -1;
            Level player(game, map.empty() ? pack - 1 : 0);
            player.setLead(lead);
            // A few frames untouched show whether the superpower lesson holds the level.
            player.play({}, player.powersFrame() + 1);
            work(player, lead);
        }
        if (delegate.getApplication())
            delegate.getApplication()->finalRelease();
    };
    int exit = 0;
    {
        QuietStdout quiet;
        exit = runProgram(o, [] { return std::make_unique<MainAppDelegate>(); }, hooks);
    }
    if (exit != 0 || !played) {
        std::fprintf(stderr, "levelsolver: the level could not be played\n");
        return 2;
    }
    return 0;
}

// The first frame a search acts at: after the launch's steps, and after the superpower press.
int firstAction(const Level& player, int lead)
{
    return player.pressesPowers() ? player.powersFrame() + 1 : std::max(lead, 0);
}

SearchTally tally(Level& player, const SearchOptions& options, int lead, std::set<std::string>* kinds = nullptr,
                  std::string* stuck = nullptr)
{
    Search search{&player, options, Clock::now(), firstAction(player, lead), 0, false, std::mt19937(options.seed), {}, {}};
    const Node best = search.run();
    if (kinds)
        *kinds = search.kinds;
    if (stuck)
        *stuck = search.stuck;
    SearchTally t;
    t.found = search.good(best) && lead >= 0;
    t.outOfBudget = search.outOfTime;
    t.nodes = search.nodes;
    return t;
}

} // namespace

int solve(const std::string& data, const std::string& levelText, const std::string& map,
          const SearchOptions& options, SearchResult& result)
{
    const Clock::time_point start = Clock::now();
    const int exit = onLevel(data, levelText, map, [&](Level& played, int lead) {
        Search search{&played, options, start, firstAction(played, lead), 0, false, std::mt19937(options.seed), {}, {}};
        const Node best = search.run();
        result.nodes = search.nodes;
        result.found = search.good(best);
        result.best = describe(best.outcome);
        result.label = map.empty() ? levelText : map;
        result.lead = lead;
        result.decidedFrame = best.outcome.decidedFrame;
        char time[32];
        std::snprintf(time, sizeof time, "%.3f", double(best.outcome.time));
        result.time = time;
        result.stars = best.outcome.stars;
        std::vector<Action> written = best.actions;
        if (played.pressesPowers()) {
            // The program's player presses the button itself: down a frame before the press.
            Action press = tap(played.powersFrame() - 1, played.powersButton(),
                               "press the superpower button: the first time, the level waits for it");
            press.touches.back().frame = played.powersFrame();
            written.insert(written.begin(), press);
        }
        for (const Action& a : written)
            result.actions.push_back(std::to_string(a.frame) + " " + a.what);
        for (const Touch& t : flatten(written))
            result.touches.push_back({t.frame, t.phase, t.x, t.y});
        // Where the candies went, in map units every sixth of a second: the author's guide to
        // where stars can sit. Not when the budget ran out: the answer is due.
        if (result.found) {
            played.play(flatten(best.actions), HORIZON, false, [&result](int frame, GameScene* scene) {
                if (frame % 10 != 0)
                    return true;
                std::string at = std::to_string(frame) + ":";
                for (int i = 0; i < levelCore(scene).candies->count(); i++) {
                    Candy* candy = levelCore(scene).candies->objectAtIndex(i);
                    ConstraintedPoint* p = candy ? scene->getCandyMatPoint(candy->candyIndex) : nullptr;
                    if (p)
                        at += " " + std::to_string(int(p->pos.x / 2)) + "," + std::to_string(int(p->pos.y / 2));
                }
                result.path.push_back(at);
                return true;
            });
        }
        if (lead < 0) {
            result.found = false;
            std::fprintf(stderr, "levelsolver: the level does not take one step a frame\n");
        }
    });
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return exit;
}

int measure(const std::string& data, const std::string& level, const SearchOptions& options, LevelMeasure& out)
{
    return onLevel(data, level, "", [&](Level& player, int lead) {
        // Ten seconds untouched.
        out.idleStars = player.play({}, 600).stars;
        // The kinds the player may act on, as the full search met them; its tries checked for
        // a stuck level too.
        std::set<std::string> kinds;
        SearchOptions full = options;
        full.checkStuck = true;
        out.effort = tally(player, full, lead, &kinds, &out.stuck);
        out.stuckMeasured = true;
        SearchOptions one = options;
        one.maxActions = 1;
        out.oneAction = tally(player, one, lead);
        for (const std::string& kind : kinds) {
            SearchOptions without = options;
            without.forbidden = kind;
            out.without.emplace_back(kind, tally(player, without, lead));
        }
    });
}

Replay replayFeed(const std::string& data, int pack, int level, const std::string& feedPath, const std::string& map)
{
    Replay r;
    int frames = 3600;
    std::ifstream in(feedPath);
    std::string text;
    while (std::getline(in, text))
        if (std::sscanf(text.c_str(), "# frames %d", &frames) == 1)
            break;
    TempProfile profile;
    const std::string label = std::to_string(pack) + ":" + std::to_string(level);
    platform::ProgramOptions o = levelOptions(data, profile.path, pack, level, label, map);
    o.frames = frames;
    o.touches = feedPath;
    ProgramHooks hooks;
    hooks.beforeExit = [&r](AppDelegate& delegate) {
        std::string line;
        if (delegate.levelRunStatus(line)) {
            r.ran = true;
            r.line = line;
            int stars = 0;
            const size_t won = line.find(" won stars ");
            r.won = won != std::string::npos && std::sscanf(line.c_str() + won, " won stars %d", &stars) == 1;
            r.stars = stars;
            const size_t time = line.find(" time ");
            if (time != std::string::npos)
                r.time = line.substr(time + 6);
        }
        if (delegate.getApplication())
            delegate.getApplication()->finalRelease();
    };
    int exit = 0;
    {
        QuietStdout quiet;
        exit = runProgram(o, [] { return std::make_unique<MainAppDelegate>(); }, hooks);
    }
    if (!r.ran)
        r.line = "the level could not be played (exit " + std::to_string(exit) + ")";
    return r;
}

bool recordFeed(const std::string& data, int pack, int level, const std::string& feedPath, const std::string& map,
                std::string& text, std::string& why)
{
    int frames = 3600;
    std::ifstream in(feedPath);
    for (std::string line; std::getline(in, line);)
        if (std::sscanf(line.c_str(), "# frames %d", &frames) == 1)
            break;
    TempProfile profile;
    const std::string label = std::to_string(pack) + ":" + std::to_string(level);
    platform::ProgramOptions o = levelOptions(data, profile.path, pack, level, label, map);
    // The game screen writes the recording once the win's animation ends, after the decision.
    o.frames = frames + 600;
    o.touches = feedPath;
    o.record = true;
    ProgramHooks hooks;
    std::string saved;
    hooks.beforeExit = [&saved](AppDelegate& delegate) {
        saved = HintsFile::getHintsStorageDir() + "hints.bin";
        if (delegate.getApplication())
            delegate.getApplication()->finalRelease();
    };
    int exit = 0;
    {
        QuietStdout quiet;
        exit = runProgram(o, [] { return std::make_unique<MainAppDelegate>(); }, hooks);
    }
    HintMap hints;
    if (!saved.empty() && fs::exists(saved))
        HintsFile::loadFile(saved, hints);
    auto it = hints.find({unsigned(pack - 1), unsigned(level - 1)});
    if (it == hints.end() || it->second.touches.empty()) {
        why = "the recording run saved no solution (exit " + std::to_string(exit) + ")";
        return false;
    }
    text = HintsText::write(it->second);
    return true;
}

} // namespace levelsolver

namespace levelsolver {

bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file.good()) {
        std::fprintf(stderr, "levelsolver: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

std::string feedText(const SearchResult& result, int shift)
{
    std::ostringstream feed;
    const int frames = std::max(result.decidedFrame, 0) - result.lead + shift + 30;
    feed << "# " << result.label << ": " << result.best << "\n";
    feed << "# frames " << frames << "\n";
    feed << "# effort " << result.nodes << " nodes\n";
    for (const std::string& a : result.actions)
        feed << "# " << a << "\n";
    for (const std::string& at : result.path)
        feed << "# path " << at << "\n";
    char line[96];
    for (const SearchResult::FeedTouch& t : result.touches) {
        static const char* const PHASES[] = {"down", "move", "up"};
        std::snprintf(line, sizeof line, "%d %s %.0f %.0f\n", t.frame - result.lead + shift, PHASES[t.phase],
                      double(t.x), double(t.y));
        feed << line;
    }
    return feed.str();
}

} // namespace levelsolver
