#include "app/Program.h"

#include <cxxabi.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/YAutoReleasePool.h"
#include "framework/YBuildConfig.h"
#include "framework/native/DateTime.h"
#include "framework/native/Threads.h"
#include "graphics/GLCanvas.h"
#include "graphics/Shaders.h"
#include "graphics/app/Application.h"
#include "platform/audio/AudioDevice.h"
#include "platform/host/AppHost.h"
#include "platform/host/BundleDir.h"
#include "platform/host/FirstFrame.h"
#include "platform/host/TerminationSignal.h"
#include "platform/host/Trace.h"
#include "platform/host/TouchScript.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "platform/system/BundleInfo.h"

namespace {

bool isDirectory(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string parentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int usageError(const std::string& message)
{
    std::fprintf(stderr, "wumpet: %s\n", message.c_str());
    return PROGRAM_EXIT_USAGE;
}

// Where the frame after `now` is due: the next whole interval after the start, like a run-loop
// timer that never fires twice to catch up.
double nextDeadline(double start, double interval, double previousDeadline, double now)
{
    double next = previousDeadline + interval;
    if (next <= now)
        next = start + std::ceil((now - start) / interval) * interval;
    if (next <= now)
        next += interval;
    return next;
}

std::string demangled(const char* name)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string text = status == 0 && readable ? readable : name;
    std::free(readable);
    return text;
}

} // namespace

int runGuarded(const std::function<int()>& body)
{
    try {
        return body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Fatal exception occurred: %s\nReason %s\n", demangled(typeid(e).name()).c_str(),
                     e.what());
    } catch (...) {
        std::fprintf(stderr, "Fatal exception occurred: an exception of unknown type\n");
    }
    std::fflush(stderr);
    return PROGRAM_EXIT_FAILED;
}

int programMain(int argc, const char* const* argv, const AppDelegateFactory& makeDelegate)
{
    return runGuarded([&] {
        const platform::CommandLineResult parsed = platform::parseCommandLine(argc, argv);
        if (!parsed.ok) {
            std::fprintf(stderr, "wumpet: %s\nTry \"wumpet --help\".\n", parsed.error.c_str());
            return static_cast<int>(PROGRAM_EXIT_USAGE);
        }
        if (parsed.options.help) {
            std::fputs(platform::usageText().c_str(), stdout);
            return static_cast<int>(PROGRAM_EXIT_OK);
        }
        if (parsed.options.version) {
            std::printf("wumpet %s\n", platform::system::BundleInfo::shortVersion().c_str());
            return static_cast<int>(PROGRAM_EXIT_OK);
        }
        if (parsed.options.checkData)
            return runDataCheck(parsed.options, makeDelegate);
        if (!parsed.options.checkMaps.empty())
            return runMapCheck(parsed.options, makeDelegate);
        if (parsed.options.checkSolutions)
            return runSolutionCheck(parsed.options, makeDelegate);
        if (parsed.options.crawl || parsed.options.checkPlay)
            return runPlayCheck(parsed.options, makeDelegate);
        platform::installTerminationHandlers();
        return runProgram(parsed.options, makeDelegate);
    });
}

int runDataCheck(const platform::ProgramOptions& options, const AppDelegateFactory& makeDelegate)
{
    if (!options.data.empty()) {
        if (!isDirectory(options.data))
            return usageError("the data folder " + options.data + " does not exist");
        platform::setBundleDir(options.data);
    }
    std::unique_ptr<AppDelegate> delegate = makeDelegate();
    const int result = delegate->checkData(options.width, options.height);
    delegate.reset();
    audio::AudioDevice::closeDefault();
    return result == 0 ? PROGRAM_EXIT_OK : PROGRAM_EXIT_FAILED;
}

int runMapCheck(const platform::ProgramOptions& options, const AppDelegateFactory& makeDelegate)
{
    std::unique_ptr<AppDelegate> delegate = makeDelegate();
    return delegate->checkMaps(options.checkMaps) == 0 ? PROGRAM_EXIT_OK : PROGRAM_EXIT_FAILED;
}

int runSolutionCheck(const platform::ProgramOptions& options, const AppDelegateFactory& makeDelegate)
{
    if (!options.data.empty() && !isDirectory(options.data))
        return usageError("the data folder " + options.data + " does not exist");
    // The check plays every level through this loop.
    setProgramRunner(runProgram);
    std::unique_ptr<AppDelegate> delegate = makeDelegate();
    const int result = delegate->checkSolutions(options);
    delegate.reset();
    audio::AudioDevice::closeDefault();
    return result == 0 ? PROGRAM_EXIT_OK : PROGRAM_EXIT_FAILED;
}

int runPlayCheck(const platform::ProgramOptions& options, const AppDelegateFactory& makeDelegate)
{
    if (!options.data.empty() && !isDirectory(options.data))
        return usageError("the data folder " + options.data + " does not exist");
    // The checks play through this loop.
    setProgramRunner(runProgram);
    std::unique_ptr<AppDelegate> delegate = makeDelegate();
    const int result = options.crawl ? delegate->crawl(options) : delegate->checkPlay(options);
    delegate.reset();
    audio::AudioDevice::closeDefault();
    return result == 0 ? PROGRAM_EXIT_OK : PROGRAM_EXIT_FAILED;
}

int runProgram(const platform::ProgramOptions& options, const AppDelegateFactory& makeDelegate,
               const ProgramHooks& hooks)
{
    // Everything the flags name is checked before anything starts.
    if (!options.data.empty()) {
        if (!isDirectory(options.data))
            return usageError("the data folder " + options.data + " does not exist");
        platform::setBundleDir(options.data);
    }
    if (!options.profile.empty()) {
        if (!platform::storage::makeDirs(options.profile))
            return usageError("cannot make the profile folder " + options.profile);
        // The solution check's save folder is its own temporary one, deleted when it ends.
        platform::storage::setProfileDir(options.profile, options.checkSolutions || options.throwawayProfile);
        platform::storage::UserDefaults::resetStandard();
        YBuildConfig::loadServiceSettings();
    }
    std::vector<platform::ScriptedTouch> script;
    if (!options.touches.empty()) {
        std::string error;
        if (!platform::loadTouchScript(options.touches, script, error))
            return usageError(error);
    }
    if (!options.screenshot.empty() && !isDirectory(parentOf(options.screenshot)))
        return usageError("the folder of the screenshot " + options.screenshot + " does not exist");

    platform::trace::setEnabled(options.trace);
    platform::trace::startOver();
    std::unique_ptr<AppDelegate> delegate = makeDelegate();
    // The level a run goes straight into is checked before there is a window to show it in.
    if (options.levelRun()) {
        const int verdict = delegate->prepareLevelRun(options);
        if (verdict != PROGRAM_EXIT_OK)
            return verdict;
    }
    if (!options.challenge.empty()) {
        const int verdict = delegate->prepareChallenge(options);
        if (verdict != PROGRAM_EXIT_OK)
            return verdict;
    }

    // A player's first frame comes before what it does not show takes memory and cores (a run at
    // a fixed step waits for its batches anyway).
    platform::holdDecodingUntilFirstFrame(!options.fixedDt);
    // The window, EGL and GL take a while to make: what needs none of them starts first.
    delegate->beginLaunch(options);
    std::unique_ptr<platform::AppHost> host;
    if (options.headless) {
        host = platform::createHeadlessHost(options.width, options.height);
    } else {
        platform::WindowOptions window;
        window.width = options.width;
        window.height = options.height;
        host = platform::createWindowHost(window);
    }
    if (!host) {
        std::fprintf(stderr, "wumpet: no %s with a GL ES 2.0 context\n",
                     options.headless ? "headless GL surface" : "window");
        // What the launch began ends with the delegate; its threads are gone before the exit.
        platform::holdDecodingUntilFirstFrame(false);
        delegate.reset();
        YNative::Threads::joinTasks();
        return PROGRAM_EXIT_FAILED;
    }

    delegate->setScreen(host->surface());
    delegate->setFixedDt(options.fixedDt);
    if (options.hasNow)
        YNative::DateTime::setClock(options.now);
    delegate->setNoDraw(options.noDraw);
    int result = PROGRAM_EXIT_OK;
    if (!delegate->didFinishLaunching()) {
        result = PROGRAM_EXIT_FAILED;
    } else {
        delegate->applyLaunchOptions(options);
        // The platform makes a launched application active at once.
        delegate->applicationDidBecomeActive();
        // The launch's turn of the run loop ends here: what loading let go is freed before frame 0.
        YAutoReleasePool::instance()->performAutorelease();

        platform::TouchScriptPlayer touches(std::move(script));
        platform::FrameClock* clock = delegate->clock();
        const bool paced = !(options.headless && options.fixedDt);
        const double interval = delegate->timerInterval();
        const double start = clock->now();
        double deadline = start;
        for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
            // The first frame has been shown: what it did not need starts now.
            if (frame == 1)
                platform::runWorkAfterFirstFrame();
            if (hooks.beforeFrame)
                hooks.beforeFrame(*delegate, frame);
            GLCanvas* canvas = Application::sharedCanvas();
            host->pumpEvents(canvas, delegate.get());
            if (host->terminated())
                break;
            touches.play(frame, canvas, host->surface()->contentScale());
            delegate->update();
            platform::holdDecodingUntilFirstFrame(false);
            int runStatus = PROGRAM_EXIT_OK;
            if (options.levelRun() && delegate->levelRunEnded(runStatus)) {
                result = runStatus;
                break;
            }
            // After the last frame there is no next one to be on time for.
            if (paced && (options.frames < 0 || frame + 1 < options.frames)) {
                deadline = nextDeadline(start, interval, deadline, clock->now());
                clock->waitUntil(deadline);
            }
        }
        if (hooks.afterFrames)
            hooks.afterFrames(*delegate);
        // Nothing will draw again: a batch still loading stops after the resource it is at while
        // the game saves.
        platform::setRunOver(true);

        if (!options.screenshot.empty()) {
            GLCanvas* canvas = Application::sharedCanvas();
            if (!canvas || !canvas->writeFramePNG(options.screenshot)) {
                std::fprintf(stderr, "wumpet: could not write the screenshot %s\n", options.screenshot.c_str());
                result = PROGRAM_EXIT_FAILED;
            }
        }
        // Ending after the last frame ends the application as closing its window does.
        if (!host->terminated())
            delegate->applicationWillTerminate();
        // The game's own Quit asked for its status (a failed load ends with 1).
        if (result == PROGRAM_EXIT_OK && platform::requestedExitStatus() != 0)
            result = platform::requestedExitStatus();
        if (options.levelRun()) {
            std::string line;
            if (delegate->levelRunStatus(line)) {
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            } else if (result == PROGRAM_EXIT_OK && !platform::terminationRequested()) {
                // Told to end before the level was built is no failure of the level.
                result = PROGRAM_EXIT_FAILED;
            }
        }
    }
    if (hooks.beforeExit)
        hooks.beforeExit(*delegate);
    // A batch still loading ends before what it loads into goes; it stops after the resource it
    // is at rather than loading the rest (said here too for a launch that never ran its frames).
    platform::setRunOver(true);
    YNative::Threads::joinTasks();
    platform::setRunOver(false);
    platform::holdDecodingUntilFirstFrame(false);
    platform::dropWorkAfterFirstFrame();
    delegate.reset();
    // The built-in programs live in the host's context, which goes with the host: a later
    // context in this process builds its own rather than drawing through these names.
    host->surface()->makeCurrent();
    releaseBuiltInPrograms();
    // Everything that played sound is gone with the application: let go of the sound card.
    audio::AudioDevice::closeDefault();
    // Requests still on their way are given up rather than left running into the exit.
    platform::net::shutdownDetachedRequests();
    return result;
}
