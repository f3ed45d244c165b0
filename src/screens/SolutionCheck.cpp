// `wumpet --check-solutions`: every level of the bundle's list played in this process as
// `wumpet --level P:L --hint --follow-hint --headless --fixed-dt --no-draw` plays it, on a save
// folder of its own, each with only the resources its level run loads. With --jobs N, N forked
// copies of this process play every N-th level each, on save folders of their own, and this one
// writes their lines in level order: a level run uses the process's application, root controller
// and resource manager, so one process plays one level at a time.
#include "screens/MainAppDelegate.h"

#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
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
#include "platform/audio/AudioDevice.h"
#include "platform/host/BundleDir.h"
#include "platform/host/CommandLine.h"
#include "play/GameController.h"
#include "progress/LeaderbordManager.h"
#include "resources/ResourceMgr.h"
#include "resources/YFileMapLoader.h"
#include "scene/GameScene.h"
#include "screens/MainRootController.h"

namespace {

// Long enough for any recorded solution; a level still undecided then is reported as playing.
constexpr int FRAME_LIMIT = 7200;

struct Verdict {
    bool played = false;
    bool decided = false;
    bool won = false;
    int stars = 0;
    float time = 0;
    int frames = 0;
    std::vector<std::string> strays; // resources looked up but not loaded, "ID (FILE)"
    std::vector<std::string> digests; // --digests: "STEP DIGEST" every 60th step, "decided STEP DIGEST"
};

// The scene's digest every 60th step and once after the deciding step: the frames run at most one
// step each, so a frame's start sees every step count once.
struct DigestLog {
    int lastStep = 0;
    bool decided = false;

    void note(GameScene* scene, std::vector<std::string>& out)
    {
        if (scene->core().stepCount != lastStep && scene->core().stepCount % 60 == 0) {
            lastStep = scene->core().stepCount;
            out.push_back(std::to_string(lastStep) + " " + scene->stateDigest());
        }
        if (!decided && scene->core().decidedStep != 0) {
            decided = true;
            out.push_back("decided " + std::to_string(scene->core().decidedStep) + " " + scene->stateDigest());
        }
    }
};

GameScene* playedScene()
{
    auto* root = dynamic_cast<MainRootController*>(Application::sharedRootController());
    GameController* game = root ? root->getGameController() : nullptr;
    return game && game->gameScene && game->levelHeld && !game->mapFailed ? game->gameScene : nullptr;
}

// The map's digest against the one the leaderboards trust; "" when they agree.
std::string digestProblem(YFileMapLoader* loader, int pack, int level)
{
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

Verdict playLevel(const platform::ProgramOptions& base, const std::string& profile, int pack, int level)
{
    platform::ProgramOptions o;
    o.headless = true;
    o.fixedDt = true;
    o.noDraw = true;
    o.frames = FRAME_LIMIT;
    o.data = base.data;
    o.profile = profile;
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
    hooks.beforeExit = [&v, &log, digests](AppDelegate& delegate) {
        if (GameScene* scene = playedScene()) {
            if (digests)
                log.note(scene, v.digests);
            v.played = true;
            v.decided = scene->core().decidedStep != 0;
            v.won = v.decided && scene->core().levelWon;
            v.stars = scene->starsCollected();
            v.time = scene->core().decidedTime;
        }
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
    bool three = false;
    bool ok = false;
};

LevelReport checkLevel(const platform::ProgramOptions& options, const std::string& profile, int pack, int level)
{
    const std::string label = std::to_string(pack + 1) + ":" + std::to_string(level + 1);
    std::string digest;
    {
        YFileMapLoader* loader = YFileMapLoader::createWithDelegate(nullptr);
        digest = digestProblem(loader, pack, level);
        YAutoReleasePool::instance()->performAutorelease();
    }
    const Verdict v = playLevel(options, profile, pack, level);
    LevelReport r;
    char line[128];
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

// A report through a pipe: "index three ok errors digests", the line, then one line per error and
// per digest.
std::string encode(size_t index, const LevelReport& r)
{
    std::string text = std::to_string(index) + " " + std::to_string(r.three) + " " + std::to_string(r.ok) + " " +
                       std::to_string(r.errors.size()) + " " + std::to_string(r.digests.size()) + "\n" + r.line +
                       "\n";
    for (const std::string& e : r.errors)
        text += e + "\n";
    for (const std::string& d : r.digests)
        text += d + "\n";
    return text;
}

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Takes every whole report off the front of `buffer` into `reports`; a report naming a level
// outside the list is dropped.
void decode(std::string& buffer, std::vector<std::unique_ptr<LevelReport>>& reports)
{
    for (;;) {
        std::vector<std::string> lines;
        size_t at = 0;
        auto take = [&]() {
            const size_t end = buffer.find('\n', at);
            if (end == std::string::npos)
                return false;
            lines.push_back(buffer.substr(at, end - at));
            at = end + 1;
            return true;
        };
        if (!take())
            return;
        unsigned long long index = 0;
        int three = 0, ok = 0;
        size_t errors = 0, digests = 0;
        if (std::sscanf(lines[0].c_str(), "%llu %d %d %zu %zu", &index, &three, &ok, &errors, &digests) != 5)
            return;
        for (size_t k = 0; k <= errors + digests; k++)
            if (!take())
                return;
        buffer.erase(0, at);
        if (index >= reports.size())
            continue;
        auto r = std::make_unique<LevelReport>();
        r->three = three != 0;
        r->ok = ok != 0;
        r->line = lines[1];
        r->errors.assign(lines.begin() + 2, lines.begin() + 2 + long(errors));
        r->digests.assign(lines.begin() + 2 + long(errors), lines.end());
        reports[index] = std::move(r);
    }
}

// The levels played by `jobs` forked copies, each on a save folder of its own under `profile`;
// a level whose copy died before reporting it has no report.
std::vector<std::unique_ptr<LevelReport>> checkInCopies(const platform::ProgramOptions& options,
                                                        const std::string& profile,
                                                        const std::vector<std::pair<int, int>>& levels, int jobs,
                                                        const std::function<void(size_t, const LevelReport&)>& ready)
{
    std::vector<std::unique_ptr<LevelReport>> reports(levels.size());
    struct Copy {
        pid_t pid;
        int fd;
        std::string buffer;
    };
    std::vector<Copy> copies;
    std::fflush(stdout);
    std::fflush(stderr);
    audio::AudioDevice::shared()->finishOpening();
    for (int job = 0; job < jobs && size_t(job) < levels.size(); job++) {
        int fds[2];
        if (pipe(fds) != 0)
            break;
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            break;
        }
        if (pid == 0) {
            close(fds[0]);
            for (const Copy& c : copies)
                close(c.fd);
            const std::string own = profile + "/job" + std::to_string(job);
            std::filesystem::create_directories(own);
            for (size_t i = size_t(job); i < levels.size(); i += size_t(jobs)) {
                const LevelReport r = checkLevel(options, own, levels[i].first, levels[i].second);
                if (!writeAll(fds[1], encode(i, r)))
                    _exit(1);
            }
            close(fds[1]);
            _exit(0);
        }
        close(fds[1]);
        copies.push_back(Copy{pid, fds[0], {}});
    }
    size_t next = 0;
    auto flush = [&] {
        while (next < reports.size() && reports[next]) {
            ready(next, *reports[next]);
            next++;
        }
    };
    std::vector<pollfd> open;
    for (const Copy& c : copies)
        open.push_back(pollfd{c.fd, POLLIN, 0});
    while (!open.empty()) {
        if (poll(open.data(), open.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (size_t k = 0; k < open.size();) {
            if (!open[k].revents) {
                k++;
                continue;
            }
            Copy* c = nullptr;
            for (Copy& candidate : copies)
                if (candidate.fd == open[k].fd)
                    c = &candidate;
            char chunk[4096];
            const ssize_t n = read(open[k].fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n > 0) {
                c->buffer.append(chunk, size_t(n));
                decode(c->buffer, reports);
                flush();
                open[k].revents = 0;
                k++;
                continue;
            }
            close(open[k].fd);
            open.erase(open.begin() + long(k));
        }
    }
    for (const Copy& c : copies) {
        int status = 0;
        while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    return reports;
}

} // namespace

int MainAppDelegate::runSilently(const platform::ProgramOptions& options, const ProgramHooks& hooks)
{
    std::fflush(stdout);
    const int saved = dup(1);
    if (FILE* null = std::fopen("/dev/null", "w")) {
        dup2(fileno(null), 1);
        std::fclose(null);
    }
    const int exit = runProgramLoop(options, [] { return std::make_unique<MainAppDelegate>(); }, hooks);
    std::fflush(stdout);
    if (saved >= 0) {
        dup2(saved, 1);
        close(saved);
    }
    return exit;
}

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

int MainAppDelegate::checkSolutions(const platform::ProgramOptions& options)
{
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
    char made[] = "/tmp/wumpet-solutions.XXXXXX";
    if (!mkdtemp(made)) {
        std::fprintf(stderr, "wumpet: cannot make a save folder for the check\n");
        return 1;
    }
    const std::string profile = made;
    std::ofstream digestFile;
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
    if (options.jobs <= 1) {
        for (const auto& [pack, level] : levels)
            say(checkLevel(options, profile, pack, level));
    } else {
        const auto reports =
            checkInCopies(options, profile, levels, options.jobs, [&](size_t, const LevelReport& r) { say(r); });
        // A copy that died leaves its levels unreported: they were not played.
        bool gap = false;
        for (size_t i = 0; i < levels.size(); i++) {
            if (reports[i] && !gap)
                continue;
            if (reports[i]) {
                say(*reports[i]);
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
    if (digestFile.is_open() && !digestFile.flush()) {
        std::fprintf(stderr, "wumpet: cannot write the digests to %s\n", options.digests.c_str());
        all = false;
    }
    std::error_code ec;
    std::filesystem::remove_all(profile, ec);
    platform::setBundleDir("");
    return all ? 0 : 1;
}
