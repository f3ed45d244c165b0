// What a player waits for in the game's own window. Each run is a new process (a fork of this one,
// as BM_ColdStartToMenu's) that runs the program's own frame loop as `wumpet --trace` does, at
// 640×960 on the built bundle with Mesa's default painting threads, and times the trace's lines:
// window:1 in a window of SDL's X11 driver on a virtual X server (Xvfb, started here; the
// benchmark is skipped without one), window:0 headless with the same paced frames (no fixed
// step), so that the difference is what the window itself costs (its set-up, presenting each
// frame, its events).
// BM_LaunchToTitle: from the launch, on a new profile, to `view title` (the menu takes taps).
// BM_WindowPresent: one frame shown in the window (its picture drawn into the window, swapped and
// finished): what each frame costs in a window and not headless.
// BM_TileToGame: from the tap on level 2's tile in pack 1's grid (a profile past the first level)
// to `view game` (the level takes taps).
// designed_ms is the same way counted in frames under a fixed step (which wait for every batch):
// what the holds, animations and transitions on the way are designed to take. undesigned_ms is
// the rest: launching, loading, and frames that ran late.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "app/Program.h"
#include "framework/ResourceLookup.h"
#include "graphics/GLCanvas.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "platform/host/TerminationSignal.h"
#include "platform/host/Trace.h"
#include "platform/window/GameWindow.h"
#include "platform/window/Pointer.h"
#include "platform/storage/UserDefaults.h"
#include "platform/system/MemorySetup.h"
#include "promo/MainPromotion.h"
#include "resources/ResourceMgr.h"
#include "screens/MainAppDelegate.h"
#include "screens/MainRootController.h"

namespace {

const std::string BUNDLE = WUMPET_BUILT_BUNDLE;

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// ---- the virtual X server

// Xvfb on a display it picks itself, for the whole benchmark program; "" when there is none.
class VirtualDisplay {
public:
    static const std::string& name()
    {
        static VirtualDisplay display;
        return display.name_;
    }
    ~VirtualDisplay()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    VirtualDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            if (!freopen("/dev/null", "w", stderr))
                _exit(126);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the display's number once it takes clients.
        char number[16] = {};
        ssize_t got = 0;
        while (pid_ > 0 && got < ssize_t(sizeof number) - 1) {
            const ssize_t n = read(fds[0], number + got, sizeof number - 1 - size_t(got));
            if (n <= 0)
                break;
            got += n;
            if (number[got - 1] == '\n')
                break;
        }
        close(fds[0]);
        if (got > 1)
            name_ = ":" + std::string(number, size_t(got - 1));
    }

    pid_t pid_ = -1;
    std::string name_;
};

// ---- one run of the game, in the child

enum class Way { TITLE, TILE };

struct Timings {
    bool ok = false;
    double firstFrame = 0; // launch to the end of the first frame
    double flaskFull = 0;  // launch to the first frame that found the menu's batch complete
    double menu = 0;       // launch to `screen menu`
    double title = 0;      // launch to `view title`
    double tap = 0;        // launch to the tile's tap (TILE)
    double loading = 0;    // tap to `screen loading`
    double game = 0;       // tap to `screen game`
    double view = 0;       // tap to `view game`
    int frames = 0;        // frames of the way: from the first frame (TITLE) or the tap (TILE) to its end
    int lateFrames = 0;    // frames of the way that took more than two frame intervals
    double worstFrame = 0; // the longest frame of the way
    double medianFrame = 0;
};

// A trace line's view and its buttons: "ID@X,Y" → the point of `id`.
bool tapPoint(const std::string& line, const std::string& id, float& x, float& y)
{
    std::smatch m;
    if (!std::regex_search(line, m, std::regex("(^| )" + id + "@(-?[0-9]+),(-?[0-9]+)")))
        return false;
    x = std::stof(m[2]);
    y = std::stof(m[3]);
    return true;
}

class Runner {
public:
    Runner(Way way, bool window, bool fixedDt) : way_(way), window_(window), fixedDt_(fixedDt) {}

    Timings run(const std::string& profile)
    {
        platform::ProgramOptions options;
        options.headless = !window_;
        options.fixedDt = fixedDt_;
        options.trace = true;
        options.data = BUNDLE;
        options.profile = profile;
        // A minute of frames at most.
        options.frames = 3600;
        platform::trace::setSink([this](const std::string& line) { heard(line); });
        ProgramHooks hooks;
        hooks.beforeFrame = [this](AppDelegate&, int frame) { beforeFrame(frame); };
        start_ = Clock::now();
        runProgram(options, [] { return std::unique_ptr<AppDelegate>(new MainAppDelegate()); }, hooks);
        platform::trace::setSink(nullptr);
        finish();
        return t_;
    }

private:
    void heard(const std::string& line)
    {
        std::lock_guard<std::mutex> hold(lock_);
        const double now = msBetween(start_, Clock::now());
        if (line == "screen menu" && t_.menu == 0)
            t_.menu = now;
        else if (line.rfind("view title", 0) == 0 && t_.title == 0) {
            t_.title = now;
            titleLine_ = line;
            if (way_ == Way::TITLE)
                done_ = true;
        } else if (line.rfind("view boxes", 0) == 0)
            boxesLine_ = line;
        else if (line.rfind("view levels pack=1", 0) == 0)
            levelsLine_ = line;
        else if (tapped_ && line == "screen loading" && t_.loading == 0)
            t_.loading = now - t_.tap;
        else if (tapped_ && line == "screen game" && t_.game == 0)
            t_.game = now - t_.tap;
        else if (tapped_ && line.rfind("view game", 0) == 0 && t_.view == 0) {
            t_.view = now - t_.tap;
            done_ = true;
        }
    }

    // A tap at a point of the picture: through SDL's queue in the window, as the pointer's own
    // events arrive; to the canvas headless, as a touch script's do.
    void press(float x, float y, bool down)
    {
        if (window_) {
            SDL_Event e = {};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = int(x);
            e.button.y = int(y);
            e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
            SDL_PushEvent(&e);
            return;
        }
        if (GLCanvas* canvas = Application::sharedCanvas()) {
            const platform::Pointer p{platform::PointerId{7, 0}, x, y};
            canvas->pointersChanged(down ? platform::PointerPhase::Began : platform::PointerPhase::Ended, &p, 1);
        }
    }

    void beforeFrame(int frame)
    {
        const Clock::time_point now = Clock::now();
        frameStarts_.push_back(msBetween(start_, now));
        if (frame == 1)
            t_.firstFrame = frameStarts_.back();
        if (t_.flaskFull == 0 && frame > 0) {
            ResourceMgr* resources = dynamic_cast<ResourceMgr*>(resourceMgr);
            RootController* root = Application::root;
            if (resources && root && root->getChild(MainRootController::ROOT_CHILD_STARTUP) &&
                resources->isAllLoaded())
                t_.flaskFull = frameStarts_.back();
        }
        std::string boxes, levels;
        bool done = false;
        {
            std::lock_guard<std::mutex> hold(lock_);
            done = done_;
            boxes = boxesLine_;
            levels = levelsLine_;
        }
        if (done) {
            if (endFrame_ < 0)
                endFrame_ = frame;
            platform::setTerminationRequested(true);
            return;
        }
        if (way_ != Way::TILE)
            return;
        // One press a step, each released on the next frame; each step waits for the view it taps.
        if (releaseAt_ == frame) {
            press(pressX_, pressY_, false);
            releaseAt_ = -1;
            return;
        }
        float x = 0, y = 0;
        // A tap while a transition runs is not taken: pressed again until the next view comes.
        if (step_ > 0 && frame - pressFrame_ > 45 && !(step_ == 3 && loadingSeen()))
            --step_;
        if (step_ == 0 && !titleLine_.empty() && tapPoint(titleLine_, "0", x, y)) {
            step_ = 1;
        } else if (step_ == 1 && !boxes.empty() && tapPoint(boxes, "5", x, y)) {
            step_ = 2;
        } else if (step_ == 2 && !levels.empty() && tapPoint(levels, "t2", x, y)) {
            step_ = 3;
            std::lock_guard<std::mutex> hold(lock_);
            tapped_ = true;
            t_.tap = frameStarts_.back();
            tapFrame_ = frame;
        } else {
            return;
        }
        pressFrame_ = frame;
        pressX_ = x;
        pressY_ = y;
        press(x, y, true);
        releaseAt_ = frame + 1;
    }

    bool loadingSeen()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return t_.loading > 0;
    }

    void finish()
    {
        const int from = way_ == Way::TITLE ? 0 : tapFrame_;
        t_.ok = endFrame_ > 0 && from >= 0 && (way_ == Way::TITLE ? t_.title > 0 : t_.view > 0);
        if (!t_.ok)
            return;
        t_.frames = endFrame_ - from;
        std::vector<double> lengths;
        for (int f = from + 1; f < endFrame_ && f < int(frameStarts_.size()); ++f)
            lengths.push_back(frameStarts_[size_t(f)] - frameStarts_[size_t(f - 1)]);
        for (double l : lengths) {
            t_.worstFrame = std::max(t_.worstFrame, l);
            if (l > 2 * 1000.0 / 60.0)
                ++t_.lateFrames;
        }
        if (!lengths.empty()) {
            std::nth_element(lengths.begin(), lengths.begin() + long(lengths.size() / 2), lengths.end());
            t_.medianFrame = lengths[lengths.size() / 2];
        }
    }

    const Way way_;
    const bool window_;
    const bool fixedDt_;
    Clock::time_point start_;
    Timings t_;
    std::mutex lock_;
    bool done_ = false;           // under lock_
    bool tapped_ = false;         // under lock_
    std::string titleLine_;       // under lock_
    std::string boxesLine_;       // under lock_
    std::string levelsLine_;      // under lock_
    std::vector<double> frameStarts_;
    int step_ = 0;
    int releaseAt_ = -1;
    int pressFrame_ = 0;
    float pressX_ = 0, pressY_ = 0;
    int tapFrame_ = -1;
    int endFrame_ = -1;
};

// A profile whose first level is won and second open: Play opens the level select.
void pastTheFirstLevel(const std::string& profile)
{
    platform::storage::UserDefaults save(profile + "/userdefaults.txt");
    save.setInteger("PREFS_STATUS__0_0", 2);
    save.setInteger("PREFS_STATUS__0_1", 1);
    save.synchronize();
}

// One run in a new process; the profile is the caller's.
bool runInChild(Way way, bool window, bool fixedDt, const std::string& profile, const std::string& shaderCache,
                Timings& out)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // The game's own start (Main.cpp), in a locale without the age gate and without a sound card.
        platform::setUpProcessMemory();
        installPromotion();
        setenv("LANG", "C.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("LP_NUM_THREADS");
        unsetenv("MESA_SHADER_CACHE_DISABLE");
        setenv("MESA_SHADER_CACHE_DIR", shaderCache.c_str(), 1);
        if (window) {
            setenv("DISPLAY", VirtualDisplay::name().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
        }
        // The trace goes to the runner; the game's own words would drown the benchmark's.
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(126);
        const Timings mine = Runner(way, window, fixedDt).run(profile);
        const ssize_t written = write(fds[1], &mine, sizeof mine);
        _exit(written == static_cast<ssize_t>(sizeof mine) ? 0 : 1);
    }
    close(fds[1]);
    const bool read = ::read(fds[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return read && out.ok;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void runWay(benchmark::State& state, Way way)
{
    if (!std::filesystem::exists(BUNDLE + "/atlases.xml")) {
        state.SkipWithError(("no bundle in " + BUNDLE + ": build the target bundle").c_str());
        return;
    }
    const bool window = state.range(0) == 1;
    if (window && VirtualDisplay::name().empty()) {
        state.SkipWithError("no virtual X server: install xvfb");
        return;
    }
    char folder[] = "/tmp/wumpet-window-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string scratch = folder;
    const std::string shaders = scratch + "/shaders";
    // The tile's way starts on a profile past the first level, made by a launch of its own.
    auto prepared = [&](const std::string& profile) {
        if (way == Way::TITLE)
            return true;
        Timings first;
        if (!runInChild(Way::TITLE, false, true, profile, shaders, first))
            return false;
        pastTheFirstLevel(profile);
        return true;
    };
    // A player's later launch: Mesa's shader cache filled by one before.
    Timings warm;
    bool ok = prepared(scratch + "/warm") && runInChild(way, window, false, scratch + "/warm", shaders, warm);
    // The designed way: the same, each frame 1/60 s.
    Timings designed;
    ok = ok && prepared(scratch + "/designed") && runInChild(way, false, true, scratch + "/designed", shaders, designed);

    std::vector<double> total, part[4], late, worst, frame;
    int n = 0;
    for (auto _ : state) {
        if (!ok)
            break;
        const std::string profile = scratch + "/run" + std::to_string(n++);
        state.PauseTiming();
        ok = prepared(profile);
        state.ResumeTiming();
        Timings t;
        ok = ok && runInChild(way, window, false, profile, shaders, t);
        if (!ok)
            break;
        const double ms = way == Way::TITLE ? t.title : t.view;
        state.SetIterationTime(ms / 1000.0);
        total.push_back(ms);
        if (way == Way::TITLE) {
            part[0].push_back(t.firstFrame);
            part[1].push_back(t.flaskFull - t.firstFrame);
            part[2].push_back(t.menu);
        } else {
            part[0].push_back(t.loading);
            part[1].push_back(t.game);
        }
        late.push_back(t.lateFrames);
        worst.push_back(t.worstFrame);
        frame.push_back(t.medianFrame);
    }
    std::filesystem::remove_all(scratch);
    if (!ok) {
        state.SkipWithError("the game did not get there");
        return;
    }
    const double designedMs = designed.frames * 1000.0 / 60.0;
    state.counters["designed_ms"] = designedMs;
    state.counters["undesigned_ms"] = median(total) - designedMs;
    if (way == Way::TITLE) {
        state.counters["first_frame_ms"] = median(part[0]);
        state.counters["menu_batch_ms"] = median(part[1]);
        state.counters["screen_menu_ms"] = median(part[2]);
    } else {
        state.counters["screen_loading_ms"] = median(part[0]);
        state.counters["screen_game_ms"] = median(part[1]);
    }
    state.counters["late_frames"] = median(late);
    state.counters["worst_frame_ms"] = median(worst);
    state.counters["median_frame_ms"] = median(frame);
}

void BM_LaunchToTitle(benchmark::State& state)
{
    runWay(state, Way::TITLE);
}
BENCHMARK(BM_LaunchToTitle)->ArgName("window")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(5);

void BM_TileToGame(benchmark::State& state)
{
    runWay(state, Way::TILE);
}
BENCHMARK(BM_TileToGame)->ArgName("window")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(5);

// ---- presenting one frame

// In the child: the mean time of one present (the frame's texture drawn into the window, swapped
// and finished) of a 640×960 frame, as the canvas's frames are stored; 0 when there is no window.
double presentMs(int frames)
{
    setenv("DISPLAY", VirtualDisplay::name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("LP_NUM_THREADS");
    std::unique_ptr<platform::GameWindow> window = platform::GameWindow::create(platform::WindowOptions());
    if (!window || !window->makeCurrent())
        return 0;
    const int w = window->pixelWidth(), h = window->pixelHeight();
    std::vector<uint8_t> texels(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, w, h, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, texels.data());
    for (int i = 0; i < 10; ++i)
        window->present(texture);
    glFinish();
    const Clock::time_point from = Clock::now();
    for (int i = 0; i < frames; ++i) {
        window->present(texture);
        glFinish();
    }
    const double ms = msBetween(from, Clock::now()) / frames;
    glDeleteTextures(1, &texture);
    return ms;
}

void BM_WindowPresent(benchmark::State& state)
{
    if (VirtualDisplay::name().empty()) {
        state.SkipWithError("no virtual X server: install xvfb");
        return;
    }
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0)
            break;
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            const double ms = presentMs(200);
            const ssize_t written = write(fds[1], &ms, sizeof ms);
            _exit(written == static_cast<ssize_t>(sizeof ms) ? 0 : 1);
        }
        close(fds[1]);
        double ms = 0;
        const bool read = ::read(fds[0], &ms, sizeof ms) == static_cast<ssize_t>(sizeof ms);
        close(fds[0]);
        waitpid(child, nullptr, 0);
        if (!read || ms <= 0) {
            state.SkipWithError("no window with a GL ES 2.0 context");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_WindowPresent)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
