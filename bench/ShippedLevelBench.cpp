// BM_ShippedLevelFrame: the painted frame of the built bundle's levels as a player meets them.
// Each level runs through the game at 640×960, headless, played by its recorded solution (as
// `wumpet --level P:L --hint --follow-hint` plays it); every 10th frame of its play, until the
// level is decided, the frame on screen is drawn again by the root controller, ending in glFinish
// so that llvmpipe's work counts, and timed (the best of three draws of the same state, so that a
// shader compiled on the way or a busy moment of the machine does not count). Argument 0 plays
// every level and reports the heaviest one, the level whose sampled frames take longest on
// average; argument P*100+L plays level P:L alone. 701, 1201 and 707 are registered: the heaviest
// on one llvmpipe thread, each with the creature's appearance and a disco ball's turning rays (two
// balls on 7:7); on eight threads the first levels of the packs, under the appearance, are within
// noise of each other. Run it with
// LP_NUM_THREADS=8 and =1. The time column is the reported level's mean frame; counters: level
// (P*100+L), frame_ms, worst_frame_ms (its heaviest sampled frame), full_screen_quads (the mean
// frame as a number of blended full-screen textured quads drawn in the same run),
// frames_sampled, levels_won (the extra draws change nothing the play depends on), and with
// argument 0 levels and median_level_frame_ms. WUMPET_BENCH_OVERDRAW=N prints, draw by draw, the
// pixels frame N of each level makes llvmpipe shade.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Program.h"
#include "framework/YString.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "platform/host/TerminationSignal.h"
#include "progress/MainPreferences.h"
#include "play/GameController.h"
#include "scene/GameScene.h"
#include "scene/SceneAccess.h"
#include "screens/MainAppDelegate.h"
#include "screens/MainRootController.h"

#include "BundleLevels.h"
#include "PixelCoverage.h"
#include "QuadYardstick.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEvery = 10;
constexpr int kDrawsPerSample = 3;

// The level the run went into, once it is built.
GameScene* playedScene()
{
    auto* root = dynamic_cast<MainRootController*>(Application::sharedRootController());
    GameController* game = root ? root->getGameController() : nullptr;
    return game && game->levelHeld && !game->mapFailed ? game->gameScene : nullptr;
}

struct LevelFrames {
    int pack = 0;
    int level = 0;
    std::vector<double> frames; // seconds
    double quadSeconds = 0;
    bool won = false;

    double mean() const
    {
        double sum = 0;
        for (double f : frames)
            sum += f;
        return frames.empty() ? 0 : sum / double(frames.size());
    }
    double worst() const { return frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end()); }
    int name() const { return (pack + 1) * 100 + level + 1; }
};

// The level whose sampled frames take longest on average.
const LevelFrames& heaviestOf(const std::vector<LevelFrames>& played)
{
    return *std::max_element(played.begin(), played.end(),
                             [](const LevelFrames& a, const LevelFrames& b) { return a.mean() < b.mean(); });
}

// The levels are played as by someone who has had the lesson of the powers, which a level loads
// when it is not yet had and which stops the level for a tap on a button that no solution holds:
// a first launch into the profile marks it as had, saved for the launches after it.
void skipPowersLesson(const std::string& profile)
{
    platform::ProgramOptions o = benchsupport::solutionRun(0, 0, profile);
    o.frames = 1;
    ProgramHooks hooks;
    hooks.beforeFrame = [](AppDelegate&, int) {
        if (MainPreferences* preferences = MainPreferences::shared())
            preferences->setBooleanForKey(true, YString::createWithAscii("PREFS_SUPERPOWERS_TUTORIAL_SHOWN", -1), true);
    };
    hooks.beforeExit = [](AppDelegate& delegate) {
        if (delegate.getApplication())
            delegate.getApplication()->finalRelease();
    };
    MainAppDelegate::runSilently(o, hooks);
}

LevelFrames playPainted(int pack, int level, const std::string& profile)
{
    LevelFrames result;
    result.pack = pack;
    result.level = level;
    const platform::ProgramOptions o = benchsupport::solutionRun(pack, level, profile);
    std::unique_ptr<benchsupport::QuadYardstick> yardstick;
    ProgramHooks hooks;
    hooks.beforeFrame = [&](AppDelegate&, int frame) {
        RootController* root = Application::sharedRootController();
        GameScene* scene = playedScene();
        if (scene && levelCore(scene).decidedStep != 0) {
            // What follows the decision is the panels, not the level: the run ends here, as a
            // closed window ends it.
            result.won = levelCore(scene).levelWon;
            platform::setTerminationRequested(true);
            return;
        }
        if (frame < 1 || frame % kEvery != 0 || !root || !scene)
            return;
        double best = 0;
        for (int i = 0; i < kDrawsPerSample; ++i) {
            const auto start = Clock::now();
            root->performDraw();
            glFinish();
            const double took = std::chrono::duration<double>(Clock::now() - start).count();
            best = i == 0 ? took : std::min(best, took);
        }
        result.frames.push_back(best);
        if (const char* at = getenv("WUMPET_BENCH_OVERDRAW"); at && frame == atoi(at)) {
            benchsupport::PixelCoverage coverage;
            root->performDraw();
            glFinish();
            std::fprintf(stderr, "%d:%d frame %d\n", pack + 1, level + 1, frame);
            coverage.print(stderr);
        }
        if (!yardstick) {
            yardstick = std::make_unique<benchsupport::QuadYardstick>();
            result.quadSeconds = yardstick->seconds();
        }
    };
    hooks.beforeExit = [&](AppDelegate& delegate) {
        yardstick.reset();
        if (delegate.getApplication())
            delegate.getApplication()->finalRelease();
    };
    MainAppDelegate::runSilently(o, hooks);
    platform::setTerminationRequested(false);
    return result;
}

void BM_ShippedLevelFrame(benchmark::State& state)
{
    std::vector<std::pair<int, int>> levels = benchsupport::bundleLevels();
    if (levels.empty()) {
        state.SkipWithError("the built bundle has no levels");
        return;
    }
    const int which = int(state.range(0));
    if (which != 0) {
        const std::pair<int, int> named{which / 100 - 1, which % 100 - 1};
        if (std::find(levels.begin(), levels.end(), named) == levels.end()) {
            state.SkipWithError("the built bundle has no such level");
            return;
        }
        levels = {named};
    }
    setProgramRunner(runProgram);
    const std::unique_ptr<testsupport::TempDir> profile = benchsupport::scratchProfile();
    if (!profile) {
        state.SkipWithError("no temporary profile folder");
        return;
    }
    skipPowersLesson(profile->path());
    std::vector<LevelFrames> played;
    for (auto _ : state) {
        played.clear();
        for (const auto& [pack, level] : levels)
            played.push_back(playPainted(pack, level, profile->path()));
        state.SetIterationTime(heaviestOf(played).mean());
    }
    const LevelFrames& heaviest = heaviestOf(played);
    if (heaviest.frames.empty()) {
        state.SkipWithError("no frame of play was drawn");
        return;
    }
    state.counters["level"] = heaviest.name();
    state.counters["frame_ms"] = 1000 * heaviest.mean();
    state.counters["worst_frame_ms"] = 1000 * heaviest.worst();
    state.counters["frames_sampled"] = double(heaviest.frames.size());
    state.counters["full_screen_quads"] = heaviest.quadSeconds > 0 ? heaviest.mean() / heaviest.quadSeconds : 0;
    const char* threads = getenv("LP_NUM_THREADS");
    state.counters["lp_threads"] = threads ? atof(threads) : 0;
    state.counters["levels_won"] =
        double(std::count_if(played.begin(), played.end(), [](const LevelFrames& l) { return l.won; }));
    if (which == 0) {
        std::vector<double> means;
        for (const LevelFrames& l : played)
            means.push_back(l.mean());
        std::nth_element(means.begin(), means.begin() + long(means.size() / 2), means.end());
        state.counters["levels"] = double(played.size());
        state.counters["median_level_frame_ms"] = 1000 * means[means.size() / 2];
        // The whole table, heaviest first, for a look at the rest.
        if (getenv("WUMPET_BENCH_LEVEL_TABLE")) {
            std::sort(played.begin(), played.end(), [](const LevelFrames& a, const LevelFrames& b) { return a.mean() > b.mean(); });
            for (const LevelFrames& l : played)
                std::fprintf(stderr, "%d:%d mean %.3f ms worst %.3f ms over %zu frames%s\n", l.pack + 1, l.level + 1,
                             1000 * l.mean(), 1000 * l.worst(), l.frames.size(), l.won ? "" : " (not won)");
        }
    }
}

BENCHMARK(BM_ShippedLevelFrame)->Arg(0)->Arg(701)->Arg(1201)->Arg(707)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
