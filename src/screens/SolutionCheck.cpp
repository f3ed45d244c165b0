// `wumpet --check-solutions`: every level of the bundle's list played in this process as
// `wumpet --level P:L --hint --follow-hint --headless --fixed-dt --no-draw` plays it, on a save
// folder of its own, each with only the resources its level run loads.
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
        if (scene->stepCount != lastStep && scene->stepCount % 60 == 0) {
            lastStep = scene->stepCount;
            out.push_back(std::to_string(lastStep) + " " + scene->stateDigest());
        }
        if (!decided && scene->decidedStep != 0) {
            decided = true;
            out.push_back("decided " + std::to_string(scene->decidedStep) + " " + scene->stateDigest());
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
            v.decided = scene->decidedStep != 0;
            v.won = v.decided && scene->levelWon;
            v.stars = scene->starsCollected;
            v.time = scene->decidedTime;
        }
        v.strays = MainAppDelegate::takeStrictMisses();
        if (delegate.getApplication())
            delegate.getApplication()->finalRelease();
    };
    MainAppDelegate::runSilently(o, hooks);
    return v;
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
        YFileMapLoader* loader =
            YFileMapLoader::createWithProjectAndDelegate(YString::createWithAscii("wendrift", -1), nullptr);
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
    for (const auto& [pack, level] : levels) {
        const std::string label = std::to_string(pack + 1) + ":" + std::to_string(level + 1);
        std::string digest;
        {
            YFileMapLoader* loader =
                YFileMapLoader::createWithProjectAndDelegate(YString::createWithAscii("wendrift", -1), nullptr);
            digest = digestProblem(loader, pack, level);
            YAutoReleasePool::instance()->performAutorelease();
        }
        const Verdict v = playLevel(options, profile, pack, level);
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
        std::printf("%s\n", line);
        std::fflush(stdout);
        for (const std::string& d : v.digests)
            digestFile << label << ' ' << d << '\n';
        const bool three = v.won && v.stars == 3;
        perfect += three;
        bool ok = three;
        if (!digest.empty()) {
            std::fprintf(stderr, "wumpet: level %s: %s\n", label.c_str(), digest.c_str());
            ok = false;
        }
        for (const std::string& stray : v.strays)
            std::fprintf(stderr, "wumpet: level %s looks up resource %s, which its pack does not load\n",
                         label.c_str(), stray.c_str());
        ok = ok && v.strays.empty();
        all = all && ok;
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
