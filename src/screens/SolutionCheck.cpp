// `wumpet --check-solutions`: every level of the bundle's list played in this process as
// `wumpet --level P:L --hint --follow-hint --headless --fixed-dt --no-draw` plays it, on a save
// folder of its own, each with only the resources its level run loads. With --jobs N, N forked
// copies of this process play every N-th level each (ForkedJobs.h), on save folders of their own,
// and this one writes their lines in level order.
#include "screens/MainAppDelegate.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/MD5Strings.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "graphics/app/Application.h"
#include "graphics/app/ProgramRunner.h"
#include "platform/host/BundleDir.h"
#include "platform/host/CommandLine.h"
#include "play/GameController.h"
#include "progress/LeaderbordManager.h"
#include "resources/ResourceMgr.h"
#include "resources/YFileMapLoader.h"
#include "scene/GameScene.h"
#include "screens/ForkedJobs.h"
#include "screens/MainRootController.h"

namespace {

// Long enough for any recorded solution; a level still undecided then is reported as playing.
constexpr int FRAME_LIMIT = 7200;

// What one level run leaves behind, filled by the hooks in playLevel. The defaults mean "not
// played", so a run whose level never loads needs no special handling.
struct Verdict {
    bool played = false;
    bool decided = false;
    bool won = false;
    int stars = 0;
    float time = 0;
    // Index of the last frame started plus one, so a run that ends during frame 0 counts one
    // frame.
    int frames = 0;
    std::vector<std::string> strays; // resources looked up but not loaded, "ID (FILE)"
    std::vector<std::string> digests; // --digests: "STEP DIGEST" every 60th step, "decided STEP DIGEST"
};

// The scene's digest every 60th step and once after the deciding step: the frames run at most one
// step each, so a frame's start sees every step count once.
struct DigestLog {
    // Starting at 0 also keeps step 0 out of the log, though 0 is a multiple of 60.
    int lastStep = 0;
    bool decided = false;

    // Called before each frame and once more at exit. A frame may run no step at all, so the same
    // count can be seen twice: with stepCount 60 at two frame starts, lastStep lets only the first
    // one through. One call can add both kinds of line, when the deciding step is itself a
    // multiple of 60.
    void note(GameScene* scene, std::vector<std::string>& out)
    {
        const LevelStanding standing = scene->standing();
        if (standing.stepCount != lastStep && standing.stepCount % 60 == 0) {
            lastStep = standing.stepCount;
            out.push_back(std::to_string(lastStep) + " " + scene->stateDigest());
        }
        if (!decided && standing.decidedStep != 0) {
            decided = true;
            out.push_back("decided " + std::to_string(standing.decidedStep) + " " + scene->stateDigest());
        }
    }
};

// The scene of the level being played, or null while another root controller is up, the level is
// not held yet or its map failed. Both hooks in playLevel rely on the null to skip such frames.
GameScene* playedScene()
{
    auto* root = dynamic_cast<MainRootController*>(Application::sharedRootController());
    GameController* game = root ? root->getGameController() : nullptr;
    return game && game->gameScene && game->levelHeld && !game->mapFailed ? game->gameScene : nullptr;
}

// The map's digest against the one the leaderboards trust; "" when they agree.
std::string digestProblem(YFileMapLoader* loader, int pack, int level)
{
    // The bounds come first so that the table is not read outside its 12 by 20 entries; a level
    // beyond them gets "" and ends up as "it has no map digest", unless its map is missing, which
    // is reported first.
    const char* expected = pack < 12 && level < 20 ? mapsHashes[pack][level] : "";
    YString* name = loader->getMapName(pack, level);
    YData* map = name ? loader->getMap(name) : nullptr;
    if (!map)
        return "its map maps/" + (name ? name->asUtf8() : std::string("?")) + " is missing from the bundle";
    if (!expected[0])
        return "it has no map digest";
    const std::string digest = getMD5(map)->asUtf8();
    if (digest != expected)
        return "its map digest " + digest + " differs from the built-in " + expected;
    return "";
}

// Runs one level to its end in this process. The hooks fill the verdict while the loop runs, since
// the application is gone by the time runSilently returns.
Verdict playLevel(const platform::ProgramOptions& base, const std::string& profile, int pack, int level)
{
    // Built from scratch and not copied from base: only the data folder is taken over, so no other
    // switch of the check's own command line reaches the level run.
    platform::ProgramOptions o;
    o.headless = true;
    o.fixedDt = true;
    o.noDraw = true;
    o.frames = FRAME_LIMIT;
    o.data = base.data;
    o.profile = profile;
    // pack and level count from 0, the options from 1: pack 0, level 4 becomes "1:5" with
    // levelPack 1 and levelIndex 5.
    o.level = std::to_string(pack + 1) + ":" + std::to_string(level + 1);
    o.levelPack = pack + 1;
    o.levelIndex = level + 1;
    o.hint = true;
    o.followHint = true;
    o.checkSolutions = true;

    Verdict v;
    DigestLog log;
    const bool digests = !base.digests.empty();
    ProgramHooks hooks;
    hooks.beforeFrame = [&v, &log, digests](AppDelegate&, int frame) {
        v.frames = frame + 1;
        if (GameScene* scene = digests ? playedScene() : nullptr)
            log.note(scene, v.digests);
    };
    // The deciding step can fall in the very last frame, with no later frame start to notice it,
    // so the log is offered the scene once more here.
    hooks.beforeExit = [&v, &log, digests](AppDelegate& delegate) {
        if (GameScene* scene = playedScene()) {
            if (digests)
                log.note(scene, v.digests);
            v.played = true;
            const LevelStanding standing = scene->standing();
            v.decided = standing.decidedStep != 0;
            // The standing's won flag counts only once the level is decided.
            v.won = v.decided && standing.won;
            v.stars = scene->starsCollected();
            v.time = standing.decidedTime;
        }
        // Must come before finalRelease, while the resource manager can still be asked for its
        // misses and their paths.
        v.strays = MainAppDelegate::takeStrictMisses();
        if (delegate.getApplication())
            delegate.getApplication()->finalRelease();
    };
    MainAppDelegate::runSilently(o, hooks);
    return v;
}

// What the check says about one level: its line, its complaints for stderr, and whether it won
// with three stars and passed every check.
struct LevelReport {
    std::string line;
    std::vector<std::string> errors;
    std::vector<std::string> digests; // --digests: "P:L STEP DIGEST" lines
    // Three stars alone. It feeds the final count, while ok also asks for a matching digest and no
    // strays: a three-star level with a stray resource is counted as won, yet makes the check exit
    // with 1.
    bool three = false;
    bool ok = false;
};

// Touches neither stdout nor stderr itself. Everything to be shown goes into the report, because
// with several jobs this runs in a forked copy and only the report's text gets back.
LevelReport checkLevel(const platform::ProgramOptions& options, const std::string& profile, int pack, int level)
{
    const std::string label = std::to_string(pack + 1) + ":" + std::to_string(level + 1);
    std::string digest;
    {
        // The pool is emptied before the level run starts, so the loader and the map data of the
        // digest check do not linger into it. The digest text is a std::string and outlives them.
        YFileMapLoader* loader = YFileMapLoader::createWithDelegate(nullptr);
        digest = digestProblem(loader, pack, level);
        YAutoReleasePool::instance()->performAutorelease();
    }
    const Verdict v = playLevel(options, profile, pack, level);
    LevelReport r;
    char line[128];
    // The order matters: an unplayed level has only default values, and a won one is also decided,
    // so each case is tested before the wider one below it.
    if (!v.played)
        std::snprintf(line, sizeof line, "%s not played", label.c_str());
    else if (v.won)
        std::snprintf(line, sizeof line, "%s won stars %d time %.3f frames %d", label.c_str(), v.stars,
                      double(v.time), v.frames);
    else if (v.decided)
        std::snprintf(line, sizeof line, "%s lost at %.3f", label.c_str(), double(v.time));
    else
        std::snprintf(line, sizeof line, "%s playing", label.c_str());
    r.line = line;
    for (const std::string& d : v.digests)
        r.digests.push_back(label + ' ' + d);
    r.three = v.won && v.stars == 3;
    r.ok = r.three;
    if (!digest.empty()) {
        r.errors.push_back("wumpet: level " + label + ": " + digest);
        r.ok = false;
    }
    for (const std::string& stray : v.strays)
        r.errors.push_back("wumpet: level " + label + " looks up resource " + stray +
                           ", which its pack does not load");
    r.ok = r.ok && v.strays.empty();
    return r;
}

// A report as text: "three ok errors digests", the line, then one line per error and per digest.
std::string encode(const LevelReport& r)
{
    // The two counts let decode tell errors from digests, which look alike as lines. A level with
    // three stars and one error starts with "1 0 1 0". The format holds only as long as no line,
    // error or digest contains a line break.
    std::string text = std::to_string(r.three) + " " + std::to_string(r.ok) + " " + std::to_string(r.errors.size()) +
                       " " + std::to_string(r.digests.size()) + "\n" + r.line + "\n";
    for (const std::string& e : r.errors)
        text += e + "\n";
    for (const std::string& d : r.digests)
        text += d + "\n";
    return text;
}

// The inverse of encode. A text that is cut short or malformed gives the default report, whose ok
// is false, so it fails the check.
LevelReport decode(const std::string& text)
{
    std::vector<std::string> lines;
    // Splits at line breaks; the closing one adds no empty line, so "a\nb\n" gives two.
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    LevelReport r;
    int three = 0, ok = 0;
    size_t errors = 0, digests = 0;
    // The counts are compared with the lines really there before the iterators below are formed
    // from them; otherwise a truncated report would make them run past the end.
    if (lines.size() < 2 || std::sscanf(lines[0].c_str(), "%d %d %zu %zu", &three, &ok, &errors, &digests) != 4 ||
        lines.size() < 2 + errors + digests)
        return r;
    r.three = three != 0;
    r.ok = ok != 0;
    r.line = lines[1];
    r.errors.assign(lines.begin() + 2, lines.begin() + 2 + long(errors));
    r.digests.assign(lines.begin() + 2 + long(errors), lines.begin() + 2 + long(errors + digests));
    return r;
}

} // namespace

// Points descriptor 1 at /dev/null for the length of the run and then puts it back. Stderr stays
// as it is, so messages written there still show.
int MainAppDelegate::runSilently(const platform::ProgramOptions& options, const ProgramHooks& hooks)
{
    // Text still buffered from before would otherwise be written after the switch and vanish.
    std::fflush(stdout);
    const int saved = dup(1);
    if (FILE* null = std::fopen("/dev/null", "w")) {
        // Descriptor 1 becomes its own reference to /dev/null, so closing the FILE leaves it open.
        dup2(fileno(null), 1);
        std::fclose(null);
    }
    const int exit = runProgramLoop(options, [] { return std::make_unique<MainAppDelegate>(); }, hooks);
    // Pushes what the run left in the buffer into /dev/null before the real stdout returns.
    std::fflush(stdout);
    if (saved >= 0) {
        dup2(saved, 1);
        close(saved);
    }
    return exit;
}

// Reads the misses and ends strict mode in one go. Without a ResourceMgr in place the list is
// simply empty.
std::vector<std::string> MainAppDelegate::takeStrictMisses()
{
    std::vector<std::string> misses;
    if (auto* resources = dynamic_cast<ResourceMgr*>(resourceMgr)) {
        for (int id : resources->strictMisses()) {
            YString* file = resources->getResPath(id);
            misses.push_back(std::to_string(id) + " (" + (file ? file->asUtf8() : std::string("?")) + ")");
        }
        resources->setStrict(false);
    }
    return misses;
}

// Returns 0 only if every level's report is ok and the digest file, when asked for, was written;
// otherwise 1.
int MainAppDelegate::checkSolutions(const platform::ProgramOptions& options)
{
    // Set here already, since listing the levels and checking their digests read the bundle before
    // any level run applies its own options.
    if (!options.data.empty())
        platform::setBundleDir(options.data);
    std::vector<std::pair<int, int>> levels;
    {
        YFileMapLoader* loader = YFileMapLoader::createWithDelegate(nullptr);
        for (int pack = 0; pack < 12; pack++)
            for (int level = 0; level < loader->getLevelsCount(pack); level++)
                levels.emplace_back(pack, level);
        YAutoReleasePool::instance()->performAutorelease();
    }
    if (levels.empty()) {
        std::fprintf(stderr, "wumpet: the game's data lists no levels\n");
        return 1;
    }
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char made[] = "/tmp/wumpet-solutions.XXXXXX";
    if (!mkdtemp(made)) {
        std::fprintf(stderr, "wumpet: cannot make a save folder for the check\n");
        return 1;
    }
    const std::string profile = made;
    std::ofstream digestFile;
    // Opened before the first level so that a path that cannot be written ends the check at once.
    // The save folder is still empty then, and a plain remove is enough.
    if (!options.digests.empty()) {
        digestFile.open(options.digests, std::ios::trunc);
        if (!digestFile) {
            std::fprintf(stderr, "wumpet: cannot write the digests to %s\n", options.digests.c_str());
            std::filesystem::remove(profile);
            return 1;
        }
    }

    int perfect = 0;
    bool all = true;
    // Runs in this process only, also with several jobs. Stdout is flushed per level, which keeps
    // its lines in step with the errors on stderr.
    auto say = [&](const LevelReport& r) {
        std::printf("%s\n", r.line.c_str());
        std::fflush(stdout);
        for (const std::string& d : r.digests)
            digestFile << d << '\n';
        for (const std::string& e : r.errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        perfect += r.three;
        all = all && r.ok;
    };
    // Without forks all levels share one save folder, so progress saved by one level is there for
    // the next.
    if (options.jobs <= 1) {
        for (const auto& [pack, level] : levels)
            say(checkLevel(options, profile, pack, level));
    } else {
        const auto reports = forkedjobs::run(
            levels.size(), options.jobs,
            [&](size_t i, int job) {
                // Each copy on a save folder of its own under the check's.
                const std::string own = profile + "/job" + std::to_string(job);
                std::filesystem::create_directories(own);
                return encode(checkLevel(options, own, levels[i].first, levels[i].second));
            },
            [&](size_t, const std::string& report) { say(decode(report)); });
        // A copy that died leaves its levels unreported: they were not played.
        bool gap = false;
        // The callback above has said the reports up to the first missing one; this loop adds the
        // rest in order. If only level 2 of 0 to 3 is missing, 0 and 1 are skipped here, 2 is said
        // as not played and 3 from its stored report.
        for (size_t i = 0; i < levels.size(); i++) {
            if (reports[i] && !gap)
                continue;
            if (reports[i]) {
                say(decode(*reports[i]));
                continue;
            }
            gap = true;
            LevelReport missing;
            missing.line = std::to_string(levels[i].first + 1) + ":" + std::to_string(levels[i].second + 1) +
                           " not played";
            say(missing);
        }
    }
    std::printf("solutions: %d/%zu won with 3 stars\n", perfect, levels.size());
    // A failed write, such as on a full disk, may surface only at this flush, and it fails the
    // check.
    if (digestFile.is_open() && !digestFile.flush()) {
        std::fprintf(stderr, "wumpet: cannot write the digests to %s\n", options.digests.c_str());
        all = false;
    }
    // With an error code the removal does not throw, and leftovers do not change the result.
    std::error_code ec;
    std::filesystem::remove_all(profile, ec);
    platform::setBundleDir("");
    return all ? 0 : 1;
}
