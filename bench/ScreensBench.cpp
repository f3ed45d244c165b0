// BM_ColdStartToMenu: from the launch (MainAppDelegate on a headless 640×960 canvas, the built
// bundle, a fresh profile without the age gate) to the main menu's first frame drawn, the menu and
// common packs loaded. The start-up screen's hold and splash are timed by design, so it is told to
// quit as soon as its batch is complete; frames run back to back at the fixed step, and what the
// first frame does not show waits for it as in a player's launch. Each start is
// a new process, the way the game starts. Counters: the shares of the launch with the start-up
// pack, of the menu and common batch, and of the frames up to the menu's.
// WUMPET_BENCH_DECODE_WORKERS=n in the environment sets the batch's picture decoding workers (0:
// the loader thread decodes alone), to compare against the automatic count. Before each start it runs,
// untimed, the GL yardstick of BM_ColdStart (bench/yardstick): gl_quad_launch_ms is its time and
// gl_quad_launches the start to the menu as a multiple of it.
// BM_MenuFrame: one frame (tick, draw, glFinish) of the title view at 640×960 once it has run a
// second (the rays turning, the logo playing, the curtain promo's place), over the same start.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "ChildRun.h"
#include "framework/ResourceLookup.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "platform/gl/GLSurface.h"
#include "platform/host/BundleDir.h"
#include "platform/host/FirstFrame.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "platform/system/MemorySetup.h"
#include "resources/DecodeAhead.h"
#include "resources/ResourceMgr.h"
#include "screens/MainAppDelegate.h"
#include "screens/MainRootController.h"
#include "screens/StartupController.h"

namespace {

const std::string BUNDLE = WUMPET_BUILT_BUNDLE;

using Clock = std::chrono::steady_clock;

struct Shares {
    double launch = 0; // the launch with the start-up pack
    double batch = 0;  // the menu and common batch, to the first frame that sees it complete
    double menu = 0;   // from the start-up screen's quit to the menu's first frame drawn
    double frame = 0;  // one title view frame, on average
    bool ok = false;
};

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

constexpr int SETTLE_FRAMES = 60;
constexpr int TIMED_FRAMES = 120;

// In the child process: one start, timed; with menuFrames, the title view's frames after it too.
Shares startOnce(const std::string& profile, bool menuFrames)
{
    Shares s;
    // The child has no thread yet: malloc is set up as the game's main sets it.
    platform::setUpProcessMemory();
    if (const char* workers = getenv("WUMPET_BENCH_DECODE_WORKERS"))
        DecodeAhead::setWorkerCount(atoi(workers));
    platform::setBundleDir(BUNDLE);
    platform::storage::setProfileDir(profile);
    platform::storage::UserDefaults::resetStandard();
    const Clock::time_point start = Clock::now();
    // As the program launches: what needs no GL starts before GL is set up (the delegate goes
    // before the surface).
    std::unique_ptr<platform::GLSurface> surface;
    MainAppDelegate delegate;
    platform::ProgramOptions options;
    options.width = 640;
    options.height = 960;
    // A player's launch holds what its first frame does not show until that frame has run.
    platform::holdDecodingUntilFirstFrame(true);
    delegate.beginLaunch(options);
    surface = platform::createHeadlessSurface(640, 960, 1.0f);
    if (!surface)
        return s;
    delegate.setScreen(surface.get());
    delegate.setFixedDt(true);
    if (!delegate.didFinishLaunching())
        return s;
    delegate.applicationDidBecomeActive();
    // The start-up pack has loaded with the root; the menu's batch runs from here.
    const Clock::time_point launched = Clock::now();
    Clock::time_point loaded = launched;
    bool quitting = false;
    for (int frame = 0; frame < 3000; ++frame) {
        if (frame == 1)
            platform::runWorkAfterFirstFrame();
        delegate.update();
        platform::holdDecodingUntilFirstFrame(false);
        RootController* root = Application::root;
        if (!root)
            return s;
        ViewController* menu = root->getChild(MainRootController::ROOT_CHILD_MENU);
        if (menu && root->activeChild() == menu) {
            delegate.update(); // the menu's first frame
            glFinish();
            const Clock::time_point drawn = Clock::now();
            s.launch = seconds(start, launched);
            s.batch = seconds(launched, loaded);
            s.menu = seconds(loaded, drawn);
            s.ok = true;
            if (menuFrames) {
                for (int i = 0; i < SETTLE_FRAMES; ++i)
                    delegate.update();
                glFinish();
                const Clock::time_point from = Clock::now();
                for (int i = 0; i < TIMED_FRAMES; ++i) {
                    delegate.update();
                    glFinish();
                }
                s.frame = seconds(from, Clock::now()) / TIMED_FRAMES;
            }
            return s;
        }
        StartupController* startup =
            dynamic_cast<StartupController*>(root->getChild(MainRootController::ROOT_CHILD_STARTUP));
        ResourceMgr* resources = dynamic_cast<ResourceMgr*>(resourceMgr);
        if (!quitting && startup && resources && resources->isAllLoaded()) {
            loaded = Clock::now();
            quitting = true;
            startup->quit();
        }
    }
    return s;
}

// One start in a new process on a new profile; false when it did not reach the menu.
bool startInChild(Shares& s, bool menuFrames)
{
    char folder[] = "/tmp/wumpet-tomenu-XXXXXX";
    if (!mkdtemp(folder))
        return false;
    int fds[2];
    if (pipe(fds) != 0) {
        std::filesystem::remove_all(folder);
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // No age gate in this locale, and no sound card.
        setenv("LANG", "C.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const Shares mine = startOnce(folder, menuFrames);
        const ssize_t written = write(fds[1], &mine, sizeof mine);
        _exit(written == static_cast<ssize_t>(sizeof mine) ? 0 : 1);
    }
    close(fds[1]);
    const bool read = ::read(fds[0], &s, sizeof s) == static_cast<ssize_t>(sizeof s);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::filesystem::remove_all(folder);
    return read && s.ok;
}

void BM_MenuFrame(benchmark::State& state)
{
    if (!std::filesystem::exists(BUNDLE + "/atlases.xml")) {
        state.SkipWithError(("no bundle in " + BUNDLE + ": build the target bundle").c_str());
        return;
    }
    for (auto _ : state) {
        Shares s;
        if (!startInChild(s, true)) {
            state.SkipWithError("the game did not reach its menu");
            return;
        }
        state.SetIterationTime(s.frame);
    }
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ColdStartToMenu(benchmark::State& state)
{
    if (!std::filesystem::exists(BUNDLE + "/atlases.xml")) {
        state.SkipWithError(("no bundle in " + BUNDLE + ": build the target bundle").c_str());
        return;
    }
    Shares total;
    int failures = 0;
    int yardstickFailures = 0;
    double yardstickSeconds = 0;
    for (auto _ : state) {
        // Side by side with each start, untimed: what any launch costs on this machine's GL.
        if (!timedChild({GL_QUAD_LAUNCH}, ChildSetup(), yardstickSeconds))
            ++yardstickFailures;
        Shares s;
        if (!startInChild(s, false)) {
            ++failures;
            state.SetIterationTime(0);
            continue;
        }
        state.SetIterationTime(s.launch + s.batch + s.menu);
        total.launch += s.launch;
        total.batch += s.batch;
        total.menu += s.menu;
    }
    if (failures) {
        state.SkipWithError("the game did not reach its menu");
        return;
    }
    if (yardstickFailures) {
        state.SkipWithError("the yardstick did not start and exit cleanly: no headless GL ES 2.0");
        return;
    }
    const double n = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["launch_startup_ms"] = 1000.0 * total.launch / n;
    state.counters["menu_common_batch_ms"] = 1000.0 * total.batch / n;
    state.counters["to_menu_frame_ms"] = 1000.0 * total.menu / n;
    state.counters["gl_quad_launch_ms"] = 1000.0 * yardstickSeconds / n;
    state.counters["gl_quad_launches"] =
        yardstickSeconds > 0 ? (total.launch + total.batch + total.menu) / yardstickSeconds : 0;
}
BENCHMARK(BM_ColdStartToMenu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

BENCHMARK_MAIN();
