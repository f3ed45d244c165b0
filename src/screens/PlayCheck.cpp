// `wumpet --check-play`: every level of the bundle played badly, as players play it, in level runs
// (`--level P:L`, headless, without drawing) on saves of their own. Each level is played from its
// recorded solution made worse: each action left out in turn, each action (and what follows it) a
// second late, the whole solution after a pause and a resume, and at last a hint bought in the
// level, which must win. A win goes through the result panel to its end (its counting, its delayed
// animations) and its first hint offer is taken, which must win too; then the panel's restart
// plays the next variant, next the pack's next level, menu the end of the run. A loss starts the
// level again; a run left undecided must still be playable, and is restarted from the head-up
// display. Every tap goes where a player's finger would, through the screen.
//
// A pack's levels follow one another in one level run; runs of a few levels each are shared out
// among --jobs copies of the process. --sample plays, of each level, one action left out and one
// late (taking turns over the levels), the pause and the hint.
#include "screens/MainAppDelegate.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/YAutoReleasePool.h"
#include "framework/YString.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "graphics/app/ScriptedPlayer.h"
#include "graphics/app/View.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/TapTrace.h"
#include "graphics/widgets/ToggleButton.h"
#include "platform/host/BundleDir.h"
#include "play/GameController.h"
#include "play/HintsFile.h"
#include "play/ResultScreen.h"
#include "progress/MainPreferences.h"
#include "resources/YFileMapLoader.h"
#include "scene/GameScene.h"
#include "screens/ForkedJobs.h"
#include "screens/MainRootController.h"

namespace playcheck {

using platform::PointerPhase;

// Levels played in one run, one after the other through the result panel's next.
constexpr int LEVELS_PER_RUN = 4;
// How long a variant is given after its last action to be decided, and a hint to win.
constexpr int UNDECIDED_FRAMES = 240;
constexpr int HINT_FRAMES = 7200;
// How long the game may take to come to where a player can go on (a level's load, a restart's
// fade, the result panel's arrival).
constexpr int WAIT_FRAMES = 1800;

struct Sample {
    float time;
    int kind; // LevelHint::TouchKind
    float x, y;
    int finger;
};
// One finger's touch, from its going down to its lifting.
using Action = std::vector<Sample>;

std::vector<Action> actionsOf(const LevelHint& hint)
{
    std::vector<Action> actions;
    std::vector<int> open(LevelHint::MAX_TOUCH_INDEX + 1, -1);
    for (const auto& [time, touches] : hint.touches)
        for (const LevelHint::RecordTouch& t : touches) {
            if (t.touchIndex < 0 || t.touchIndex > LevelHint::MAX_TOUCH_INDEX || t.kind == LevelHint::SKIPPED)
                continue;
            int& at = open[size_t(t.touchIndex)];
            if (t.kind == LevelHint::BEGAN || at < 0) {
                actions.emplace_back();
                at = int(actions.size()) - 1;
            }
            actions[size_t(at)].push_back(Sample{time, t.kind, t.x, t.y, t.touchIndex});
            if (t.kind == LevelHint::ENDED || t.kind == LevelHint::CANCELLED)
                at = -1;
        }
    return actions;
}

struct Variant {
    enum Kind { LEFT_OUT, LATE, PAUSED, HINT } kind;
    int action = -1;
    std::string name() const
    {
        switch (kind) {
        case LEFT_OUT:
            return "action " + std::to_string(action + 1) + " left out";
        case LATE:
            return "action " + std::to_string(action + 1) + " a second late";
        case PAUSED:
            return "after a pause";
        default:
            return "hint bought in the level";
        }
    }
};

std::vector<Variant> variantsFor(int actions, size_t levelIndex, bool sample)
{
    std::vector<Variant> v;
    if (actions > 0) {
        if (sample) {
            v.push_back(Variant{Variant::LEFT_OUT, int(levelIndex % size_t(actions))});
            v.push_back(Variant{Variant::LATE, int((levelIndex + 1) % size_t(actions))});
        } else {
            for (int a = 0; a < actions; a++)
                v.push_back(Variant{Variant::LEFT_OUT, a});
            for (int a = 0; a < actions; a++)
                v.push_back(Variant{Variant::LATE, a});
        }
    }
    v.push_back(Variant{Variant::PAUSED, -1});
    v.push_back(Variant{Variant::HINT, -1});
    return v;
}

// What a level's runs came to.
struct Tally {
    int runs = 0;
    int stars[4] = {0, 0, 0, 0};
    int lost = 0;
    int playing = 0;
    int hint = -1;  // stars of the hint bought in the level, -1 not won
    int offer = -2; // stars of the result panel's hint offer, -1 not won, -2 never offered
    std::vector<std::string> failures;

    void add(const Tally& t)
    {
        runs += t.runs;
        for (int i = 0; i < 4; i++)
            stars[i] += t.stars[i];
        lost += t.lost;
        playing += t.playing;
    }
};

std::string line(const std::string& label, const Tally& t)
{
    char text[200];
    std::snprintf(text, sizeof text, "%s runs %d: won with 3/2/1/0 stars %d/%d/%d/%d, lost %d, left playing %d, hint %s, offer %s",
                  label.c_str(), t.runs, t.stars[3], t.stars[2], t.stars[1], t.stars[0], t.lost, t.playing,
                  t.hint >= 0 ? ("won " + std::to_string(t.hint)).c_str() : "not won",
                  t.offer >= 0 ? ("won " + std::to_string(t.offer)).c_str() : t.offer == -1 ? "not won" : "none");
    return text;
}

// A report through the copies' pipe: the line, the failures, and the counts.
std::string encode(const std::string& label, const Tally& t)
{
    std::ostringstream out;
    out << t.runs << ' ' << t.stars[0] << ' ' << t.stars[1] << ' ' << t.stars[2] << ' ' << t.stars[3] << ' ' << t.lost
        << ' ' << t.playing << ' ' << t.hint << ' ' << t.offer << ' ' << t.failures.size() << '\n'
        << label << '\n';
    for (const std::string& f : t.failures)
        out << f << '\n';
    return out.str();
}

bool decode(const std::string& text, std::string& label, Tally& t)
{
    std::istringstream in(text);
    size_t failures = 0;
    if (!(in >> t.runs >> t.stars[0] >> t.stars[1] >> t.stars[2] >> t.stars[3] >> t.lost >> t.playing >> t.hint >>
          t.offer >> failures))
        return false;
    in.ignore(1);
    if (!std::getline(in, label))
        return false;
    for (size_t i = 0; i < failures; i++) {
        std::string f;
        if (!std::getline(in, f))
            return false;
        t.failures.push_back(f);
    }
    return true;
}

// The stand-in player of one run: levels `first` to `last` of `pack` (from 0).
class BadPlayer {
public:
    BadPlayer(ScriptedPlayer& player, const HintMap& hints, int pack, int first, int last, size_t firstIndex,
              bool sample)
        : player(player), hints(hints), pack(pack), first(first), last(last), firstIndex(firstIndex), sample(sample)
    {
    }

    void play();
    std::vector<Tally> tallies;

private:
    GameController* game();
    GameScene* scene();
    bool decided();
    // A new attempt at the level: fewer steps than the attempt before it had.
    bool fresh();
    // A player may act on the level: loaded, faded in (touches are held back while the screen
    // fades), neither paused nor decided, nothing over it.
    bool playable();
    // The level started again, from the head-up display or the pause menu.
    void restart(Tally& t, const std::string& name);
    // Frames until `ready`, closing any hint offer that comes over the level; false on a time-out,
    // said as a failure with `what`.
    template <typename Ready> bool waitFor(Ready ready, const std::string& what, int limit = WAIT_FRAMES);
    void tap(BaseElement* element);
    // The button `id` under `root` that takes taps, or null.
    BaseElement* tappable(BaseElement* root, int id);
    void playVariant(const Variant& v, const std::vector<Action>& actions, Tally& t);
    // A decided attempt counted (a win through the result panel to its restart); false while
    // the level is undecided.
    bool concluded(Tally& t, const std::string& name);
    // After a decided win: the result panel to its end, then `button` (restart, next or menu).
    void throughResult(Tally& t, int button, const std::string& name);
    void fail(Tally& t, const std::string& what) { t.failures.push_back(label() + " " + what); }
    std::string label() const { return std::to_string(pack + 1) + ":" + std::to_string(level + 1); }

    ScriptedPlayer& player;
    const HintMap& hints;
    int pack, first, last;
    size_t firstIndex;
    bool sample;
    int level = 0;
    bool stuck = false;
    int stepsBefore = 0; // the steps of the level's attempt before, or more than any has
};

GameController* BadPlayer::game()
{
    auto* root = dynamic_cast<MainRootController*>(Application::sharedRootController());
    return root ? root->getGameController() : nullptr;
}

GameScene* BadPlayer::scene()
{
    GameController* g = game();
    return g && g->levelHeld && !g->mapFailed ? g->gameScene : nullptr;
}

bool BadPlayer::decided()
{
    GameScene* s = scene();
    return s && s->standing().decidedStep != 0;
}

bool BadPlayer::fresh()
{
    GameController* g = game();
    GameScene* s = scene();
    if (!g || !s || g->state != GAME_EXIT_PLAYING || g->heldPack != pack || g->heldLevel != level ||
        g->isPauseMenuShowing() || g->resultScreen->isEnabled())
        return false;
    View* view = g->activeView();
    return view && !view->getChildWithName(YString::createWithAscii("hints_popup", -1)) &&
           s->standing().decidedStep == 0 && s->standing().stepCount < stepsBefore;
}

bool BadPlayer::playable()
{
    GameController* g = game();
    GameScene* s = scene();
    RootController* root = Application::sharedRootController();
    if (!g || !s || !root || root->inTransition() || g->state != GAME_EXIT_PLAYING || g->skipNextUpdate ||
        g->heldPack != pack ||
        g->heldLevel != level || g->isPauseMenuShowing() || g->resultScreen->isEnabled())
        return false;
    View* view = g->activeView();
    if (!view || view->getChildWithName(YString::createWithAscii("hints_popup", -1)))
        return false;
    return s->updateable && s->getTouchModeValue(YTOUCH_TOUCHABLE) && s->standing().decidedStep == 0;
}

void BadPlayer::restart(Tally& t, const std::string& name)
{
    GameController* g = game();
    if (g->restartButton) {
        tap(g->restartButton);
        return;
    }
    // Early levels have no restart button of their own: the pause menu's.
    tap(g->pauseButton);
    if (!waitFor([&] { return game()->isPauseMenuShowing(); }, name, 60)) {
        fail(t, name + ": the pause button opened no pause menu");
        return;
    }
    player.frames(20);
    tap(tappable(game()->pauseBackground(), GAME_BUTTON_RESTART));
}

template <typename Ready> bool BadPlayer::waitFor(Ready ready, const std::string& what, int limit)
{
    const int run = player.run();
    for (int frame = 0; frame < limit; frame++) {
        if (player.run() != run) {
            stuck = true;
            return false;
        }
        if (ready())
            return true;
        // The hint offered after restarts is turned down, as most players do.
        if (GameController* g = game())
            if (View* view = g->activeView())
                if (view->getChildWithName(YString::createWithAscii("hints_popup", -1)) && frame % 60 == 30)
                    player.backKey();
        player.frames(1);
    }
    return false;
}

BaseElement* BadPlayer::tappable(BaseElement* root, int id)
{
    if (!root || !root->visible || !root->getTouchModeValue(YTOUCH_TOUCHABLE))
        return nullptr;
    if (Button* button = dynamic_cast<Button*>(root))
        return button->buttonID == id ? root : nullptr;
    if (ToggleButton* toggle = dynamic_cast<ToggleButton*>(root))
        return toggle->buttonID == id ? root : nullptr;
    BaseElement* found = nullptr;
    for (int i = 0; i < root->childrenCount(); i++)
        if (BaseElement* hit = tappable(root->getChild(i), id))
            found = hit; // the last one: the hint offer's button over its panel
    return found;
}

void BadPlayer::tap(BaseElement* element)
{
    float x = 0, y = 0;
    if (!element || std::sscanf(taptrace::tapPoint(element).c_str(), "@%f,%f", &x, &y) != 2)
        return;
    player.finger(PointerPhase::Began, x, y, 0);
    player.frames(1);
    player.finger(PointerPhase::Ended, x, y, 0);
    player.frames(1);
}

void BadPlayer::throughResult(Tally& t, int button, const std::string& name)
{
    // The panel comes once the creature has eaten, slides in and counts; its delayed animations
    // (the hint offer's stars) play meanwhile.
    if (!waitFor([&] { return game() && game()->resultScreen->isEnabled() && game()->resultScreen->countState >= 10; },
                 name)) {
        fail(t, name + ": the result panel did not come to its end");
        return;
    }
    player.frames(60);
    GameController* g = game();
    if (!g)
        return;
    ResultScreen* panel = g->resultScreen;
    // The first hint offer of the level is taken: its replay must win.
    BaseElement* offer = tappable(panel, GAME_BUTTON_RESULT_HINT);
    if (offer && t.offer == -2) {
        t.offer = -1;
        tap(offer);
        if (!waitFor([&] { return decided(); }, name, HINT_FRAMES)) {
            fail(t, name + ": the hint taken from the result panel was not decided");
            return;
        }
        if (!scene()->standing().won) {
            fail(t, name + ": the hint taken from the result panel lost");
        } else {
            t.offer = scene()->starsCollected();
            throughResult(t, button, "the hint offered by the result panel");
        }
        return;
    }
    BaseElement* way = tappable(panel, button);
    if (!way) {
        fail(t, name + ": the result panel shows no button " + std::to_string(button));
        return;
    }
    tap(way);
}

void BadPlayer::playVariant(const Variant& v, const std::vector<Action>& actions, Tally& t)
{
    const std::string name = v.name();
    if (!waitFor([&] { return fresh(); }, name)) {
        fail(t, name + ": the level never started again");
        stuck = true;
        return;
    }
    t.runs++;
    if (!waitFor([&] { return playable(); }, name)) {
        fail(t, name + ": the level never became playable");
        stuck = true;
        return;
    }
    GameController* g = game();
    if (v.kind == Variant::HINT) {
        tap(g->hintButton);
        if (!waitFor([&] { return decided(); }, name, HINT_FRAMES)) {
            fail(t, name + ": neither won nor lost");
            return;
        }
        if (!scene()->standing().won) {
            fail(t, name + ": lost");
            t.lost++;
            return;
        }
        t.hint = scene()->starsCollected();
        t.stars[std::clamp(t.hint, 0, 3)]++;
        const bool end = level == last;
        throughResult(t, end ? GAME_BUTTON_MENU : GAME_BUTTON_NEXT, name);
        return;
    }
    float offset = 0;
    if (v.kind == Variant::PAUSED) {
        tap(g->pauseButton);
        player.frames(30);
        if (!g->isPauseMenuShowing()) {
            // Some levels are lost by themselves before a player's first move: no pause then.
            if (concluded(t, name))
                return;
            fail(t, name + ": the pause button opened no pause menu");
            return;
        }
        tap(tappable(g->pauseBackground(), GAME_BUTTON_RESUME));
        if (!waitFor([&] { return playable(); }, name)) {
            fail(t, name + ": the level did not resume");
            return;
        }
        offset = scene()->standing().levelTime;
    }
    // The samples in the order they are due.
    std::vector<Sample> due;
    for (size_t a = 0; a < actions.size(); a++) {
        if (v.kind == Variant::LEFT_OUT && int(a) == v.action)
            continue;
        for (Sample s : actions[a]) {
            s.time += offset + (v.kind == Variant::LATE && int(a) >= v.action ? 1.0f : 0.0f);
            due.push_back(s);
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const Sample& a, const Sample& b) { return a.time < b.time; });
    size_t next = 0;
    int after = 0;
    const int run = player.run();
    std::map<int, std::pair<float, float>> held; // fingers down, where they are
    for (;;) {
        GameScene* s = scene();
        if (!s || player.run() != run || decided() || game()->state != GAME_EXIT_PLAYING)
            break;
        // A touch is recorded at the level time of the steps before it. The frame that follows a
        // load hands the level no touch, nor does the screen while it fades in after a restart:
        // what falls due meanwhile goes as soon as it can, as a player's would.
        RootController* root = Application::sharedRootController();
        const bool takes = !game()->skipNextUpdate && !(root && root->inTransition());
        while (takes && next < due.size() && due[next].time <= s->standing().levelTime + 1e-4f) {
            const Sample& d = due[next++];
            const PointerPhase phase = d.kind == LevelHint::BEGAN   ? PointerPhase::Began
                                       : d.kind == LevelHint::MOVED ? PointerPhase::Moved
                                       : d.kind == LevelHint::ENDED ? PointerPhase::Ended
                                                                    : PointerPhase::Cancelled;
            player.finger(phase, d.x, d.y, d.finger);
            if (phase == PointerPhase::Began || phase == PointerPhase::Moved)
                held[d.finger] = {d.x, d.y};
            else
                held.erase(d.finger);
        }
        if (next >= due.size() && ++after > UNDECIDED_FRAMES)
            break;
        player.frames(1);
    }
    // A finger still on the glass when the level is decided is lifted, as a player's is: one left
    // down would make the next tap a second finger, which buttons do not take.
    for (const auto& [finger, at] : held)
        player.finger(PointerPhase::Ended, at.first, at.second, finger);
    if (!held.empty())
        player.frames(1);
    if (concluded(t, name))
        return;
    if (!playable()) {
        fail(t, name + ": neither won, lost nor playable");
        stuck = true;
        return;
    }
    t.playing++;
    // Left undecided, the level is started again.
    restart(t, name);
}

bool BadPlayer::concluded(Tally& t, const std::string& name)
{
    // The next attempt is told from this one by its steps.
    if (GameScene* s = scene())
        stepsBefore = s->standing().stepCount;
    if (!decided())
        return false;
    if (scene()->standing().won) {
        t.stars[std::clamp(scene()->starsCollected(), 0, 3)]++;
        throughResult(t, GAME_BUTTON_RESULT_RESTART, name);
    } else {
        t.lost++;
    }
    return true;
}

void BadPlayer::play()
{
    if (MainPreferences* preferences = MainPreferences::shared())
        preferences->alterHintsCount(10000);
    for (level = first; level <= last && !stuck; level++) {
        Tally t;
        auto it = hints.find({unsigned(pack), unsigned(level)});
        const std::vector<Action> actions = it == hints.end() ? std::vector<Action>() : actionsOf(it->second);
        const std::vector<Variant> variants = variantsFor(int(actions.size()), firstIndex + size_t(level - first), sample);
        stepsBefore = std::numeric_limits<int>::max();
        for (size_t i = 0; i < variants.size() && !stuck; i++)
            playVariant(variants[i], actions, t);
        if (t.hint < 0 && !stuck)
            fail(t, "the hint bought in the level did not win");
        tallies.push_back(t);
    }
    // Whatever was not played is said so.
    while (int(tallies.size()) < last - first + 1) {
        Tally t;
        t.failures.push_back(std::to_string(pack + 1) + ":" + std::to_string(first + int(tallies.size()) + 1) +
                             " not played: the run before it stopped");
        tallies.push_back(t);
    }
    // The run ends once the game screen has left for the menu.
    waitFor([&] { return !game() || game()->state == GAME_EXIT_MENU; }, "the menu", 600);
}

struct Run {
    int pack, first, last;
    size_t firstIndex;
};

} // namespace playcheck

using namespace playcheck;

int MainAppDelegate::checkPlay(const platform::ProgramOptions& options)
{
    if (!options.data.empty())
        platform::setBundleDir(options.data);
    std::vector<Run> runs;
    size_t levels = 0;
    {
        YFileMapLoader* loader = YFileMapLoader::createWithDelegate(nullptr);
        for (int pack = 0; pack < 12; pack++) {
            const int count = loader->getLevelsCount(pack);
            for (int level = 0; level < count; level += LEVELS_PER_RUN) {
                runs.push_back(Run{pack, level, std::min(count, level + LEVELS_PER_RUN) - 1, levels});
                levels += size_t(std::min(count, level + LEVELS_PER_RUN) - level);
            }
        }
        YAutoReleasePool::instance()->performAutorelease();
    }
    if (runs.empty()) {
        std::fprintf(stderr, "wumpet: the game's data lists no levels\n");
        return 1;
    }
    HintMap hints;
    HintsFile::loadHints(hints);
    char made[] = "/tmp/wumpet-play.XXXXXX";
    if (!mkdtemp(made)) {
        std::fprintf(stderr, "wumpet: cannot make a save folder for the check\n");
        return 1;
    }
    const std::string profile = made;

    auto playRun = [&](const Run& r, const std::string& own) {
        platform::ProgramOptions o;
        o.headless = true;
        o.fixedDt = true;
        o.noDraw = true;
        o.data = options.data;
        o.profile = own;
        o.throwawayProfile = true;
        o.checkPlay = true;
        o.level = std::to_string(r.pack + 1) + ":" + std::to_string(r.first + 1);
        o.levelPack = r.pack + 1;
        o.levelIndex = r.first + 1;
        std::vector<Tally> tallies;
        std::string failure;
        {
            BadPlayer* bad = nullptr;
            ScriptedPlayer player([&bad](ScriptedPlayer&) { bad->play(); });
            BadPlayer stand(player, hints, r.pack, r.first, r.last, r.firstIndex, options.sample);
            bad = &stand;
            ProgramHooks hooks;
            hooks.beforeExit = [](AppDelegate& delegate) {
                if (delegate.getApplication())
                    delegate.getApplication()->finalRelease();
            };
            std::fflush(stdout);
            player.playThrough(o, [] { return std::make_unique<MainAppDelegate>(); }, hooks);
            failure = player.failure();
            tallies = stand.tallies;
        }
        const std::vector<std::string> strays = takeStrictMisses();
        std::string report;
        for (int level = r.first; level <= r.last; level++) {
            Tally t = size_t(level - r.first) < tallies.size() ? tallies[size_t(level - r.first)] : Tally();
            const std::string label = std::to_string(r.pack + 1) + ":" + std::to_string(level + 1);
            if (level == r.first && !failure.empty())
                t.failures.push_back(label + " " + failure);
            if (level == r.first)
                for (const std::string& stray : strays)
                    t.failures.push_back(label + " looks up resource " + stray + ", which its pack does not load");
            if (t.runs == 0 && t.failures.empty())
                t.failures.push_back(label + " not played");
            report += encode(label, t);
        }
        return report;
    };

    Tally total;
    int hints0 = 0, hintsWon = 0, offers = 0, offersWon = 0, fewer = 0;
    std::vector<std::string> failures;
    auto say = [&](const std::string& report) {
        // A run's report holds its levels' reports one after another.
        std::string rest = report;
        while (!rest.empty()) {
            std::string label;
            Tally t;
            if (!decode(rest, label, t))
                break;
            std::printf("%s\n", line(label, t).c_str());
            std::fflush(stdout);
            for (const std::string& f : t.failures) {
                std::fprintf(stderr, "bad play: %s\n", f.c_str());
                failures.push_back(f);
            }
            total.add(t);
            hints0++;
            hintsWon += t.hint >= 0;
            offers += t.offer != -2;
            offersWon += t.offer >= 0;
            fewer += t.stars[0] + t.stars[1] + t.stars[2] > 0;
            // Past this level's report: its header, label and failures.
            size_t skip = 0;
            for (size_t n = 0; n < 2 + t.failures.size(); n++)
                skip = rest.find('\n', skip) + 1;
            rest.erase(0, skip);
        }
    };
    const auto reports = forkedjobs::run(
        runs.size(), std::max(1, options.jobs),
        [&](size_t i, int) {
            // Each run on a fresh save of its own: what a run meets does not hang on the runs
            // its copy played before.
            const std::string own = profile + "/run" + std::to_string(i);
            std::filesystem::create_directories(own);
            return playRun(runs[i], own);
        },
        [&](size_t, const std::string& report) { say(report); });
    for (size_t i = 0; i < runs.size(); i++)
        if (!reports[i]) {
            const std::string f = std::to_string(runs[i].pack + 1) + ":" + std::to_string(runs[i].first + 1) + " to " +
                                  std::to_string(runs[i].last + 1) + " not played: their copy died";
            std::fprintf(stderr, "bad play: %s\n", f.c_str());
            failures.push_back(f);
        }
    std::printf("bad play: %zu levels, %d runs: won with 3/2/1/0 stars %d/%d/%d/%d, lost %d, left playing %d; "
                "hints won %d/%d, offers won %d/%d; %d levels won with fewer than 3 stars; %zu failures\n",
                levels, total.runs, total.stars[3], total.stars[2], total.stars[1], total.stars[0], total.lost,
                total.playing, hintsWon, hints0, offersWon, offers, fewer, failures.size());
    std::error_code ec;
    std::filesystem::remove_all(profile, ec);
    platform::setBundleDir("");
    return failures.empty() ? 0 : 1;
}
