/*
 * Passes control back and forth between the program's run loop and a script on a second thread.
 * The flag scriptsTurn_, guarded by one mutex and one condition variable, says whose turn it is:
 * beforeFrame gives the script its turn, and the script gives it back by asking for frames, ending
 * the run or finishing. Input queued during the script's turn is sent to the canvas before the
 * frame goes on. playThrough repeats the loop until the script is done; if no frame will come any
 * more, abandon wakes the script and its wait throws.
 */
#include "graphics/app/ScriptedPlayer.h"

#include <time.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "graphics/GLCanvas.h"
#include "graphics/app/Application.h"
#include "platform/host/TerminationSignal.h"

namespace {

// The stand-in's fingers, apart from a touch script's and the window's.
constexpr int64_t kPlayerDevice = 0x504c415945520000LL;

double threadCpuSeconds()
{
    timespec t = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace

ScriptedPlayer::ScriptedPlayer(Script script) : script_(std::move(script))
{
    // Started in the body, not in the initializer list: thread_ is declared before the mutex and
    // the flags, so an earlier start could let main() use them before they exist.
    thread_ = std::thread([this] { main(); });
}

ScriptedPlayer::~ScriptedPlayer()
{
    // Without this the join would hang on a script still waiting for its turn.
    abandon();
    thread_.join();
}

void ScriptedPlayer::abandon()
{
    {
        std::lock_guard<std::mutex> hold(mutex_);
        abandoned_ = true;
    }
    changed_.notify_all();
}

void ScriptedPlayer::main()
{
    {
        std::unique_lock<std::mutex> hold(mutex_);
        changed_.wait(hold, [this] { return scriptsTurn_ || abandoned_; });
        if (abandoned_) {
            done_ = true;
            return;
        }
    }
    std::string failure;
    try {
        // Abandoned is no std::exception, so it has a handler of its own, which leaves the failure
        // text empty.
        script_(*this);
    } catch (const Abandoned&) {
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "the script threw something that is not an exception";
    }
    std::lock_guard<std::mutex> hold(mutex_);
    failure_ = failure;
    done_ = true;
    scriptsTurn_ = false;
    changed_.notify_all();
}

int ScriptedPlayer::playThrough(const platform::ProgramOptions& options, const AppDelegateFactory& makeDelegate,
                                const ProgramHooks& inner)
{
    ProgramHooks hooks = inner;
    hooks.beforeFrame = [this, inner](AppDelegate& delegate, int frame) {
        beforeFrame(frame);
        if (inner.beforeFrame)
            inner.beforeFrame(delegate, frame);
    };
    int exit = PROGRAM_EXIT_OK;
    while (!finished()) {
        // beforeFrame raises the count at the first frame of a run. If it is unchanged after the
        // loop, no frame ran, and trying again could go on for ever.
        const int before = run();
        exit = runProgramLoop(options, makeDelegate, hooks);
        // The end the script asked for is no signal for the next run.
        platform::setTerminationRequested(false);
        if (run() == before) {
            abandon();
            break;
        }
    }
    return exit;
}

bool ScriptedPlayer::finished()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return done_;
}

std::string ScriptedPlayer::failure()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return failure_;
}

void ScriptedPlayer::scriptTurn(std::unique_lock<std::mutex>& hold)
{
    // The wait releases the lock, which lets the script take it. It ends only when the script
    // gives the turn back, so a script that neither waits nor returns stops the loop here.
    scriptsTurn_ = true;
    changed_.notify_all();
    changed_.wait(hold, [this] { return !scriptsTurn_; });
}

void ScriptedPlayer::waitForTurn(std::unique_lock<std::mutex>& hold)
{
    scriptsTurn_ = false;
    changed_.notify_all();
    changed_.wait(hold, [this] { return scriptsTurn_ || abandoned_; });
    if (abandoned_)
        throw Abandoned();
}

void ScriptedPlayer::beforeFrame(int frame)
{
    const double now = threadCpuSeconds();
    std::vector<Input> inputs;
    {
        std::unique_lock<std::mutex> hold(mutex_);
        // Frame numbers that do not rise mean that the loop was started again.
        const bool newRun = frame == 0 || frame <= lastRunFrame_;
        if (newRun) {
            ++runs_;
            longest_ = 0;
            longestIndex_ = -1;
        } else if (frameStartCpu_ >= 0 && now - frameStartCpu_ > longest_) {
            longest_ = now - frameStartCpu_;
            // The time measured here ended with this call, so it belongs to the frame before.
            longestIndex_ = frame - 1;
        }
        lastRunFrame_ = frame;
        frame_ = frame;
        // After frames(3) at frame 10, frame 10 runs at once, the count falls to 2 at frame 11 and
        // 1 at frame 12, and the script's next turn comes at frame 13. A new run gives it the turn
        // whatever is left.
        if (!done_ && (newRun || --framesLeft_ <= 0))
            scriptTurn(hold);
        if (done_ || endRequested_) {
            endRequested_ = false;
            platform::setTerminationRequested(true);
        }
        inputs.swap(queued_);
    }
    GLCanvas* canvas = Application::sharedCanvas();
    // Scripts give screen pixels, the canvas takes them divided by the scale: 300 at scale 2
    // becomes 150.
    const float scale = GLCanvas::contentScale > 0 ? GLCanvas::contentScale : 1.0f;
    for (const Input& in : inputs) {
        if (!canvas)
            break;
        if (in.kind == Input::BACK) {
            canvas->backKeyPressed();
        } else if (in.kind == Input::PAGE) {
            canvas->pageKeyPressed(in.direction);
        } else {
            const platform::Pointer p{platform::PointerId{kPlayerDevice, in.finger}, in.x / scale, in.y / scale};
            canvas->pointersChanged(in.phase, &p, 1);
        }
    }
    // Read after the script's turn and its input, so that neither counts towards the frame's time.
    frameStartCpu_ = threadCpuSeconds();
}

void ScriptedPlayer::frames(int count)
{
    std::unique_lock<std::mutex> hold(mutex_);
    framesLeft_ = std::max(1, count);
    waitForTurn(hold);
}

void ScriptedPlayer::finger(platform::PointerPhase phase, float x, float y, int finger)
{
    std::lock_guard<std::mutex> hold(mutex_);
    queued_.push_back(Input{Input::FINGER, phase, x, y, finger, 0});
}

void ScriptedPlayer::backKey()
{
    std::lock_guard<std::mutex> hold(mutex_);
    queued_.push_back(Input{Input::BACK, platform::PointerPhase::Began, 0, 0, 0, 0});
}

void ScriptedPlayer::pageKey(int direction)
{
    std::lock_guard<std::mutex> hold(mutex_);
    queued_.push_back(Input{Input::PAGE, platform::PointerPhase::Began, 0, 0, 0, direction});
}

void ScriptedPlayer::endRun()
{
    std::unique_lock<std::mutex> hold(mutex_);
    const int run = runs_;
    endRequested_ = true;
    // The loop may run more frames before it obeys the request, and each gives the turn back here.
    // Only a higher run count shows that the next run has begun; if none begins, waitForTurn
    // throws.
    while (runs_ == run) {
        framesLeft_ = 1;
        waitForTurn(hold);
    }
}

int ScriptedPlayer::run()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return runs_;
}

int ScriptedPlayer::frame()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return frame_;
}

double ScriptedPlayer::longestFrame()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return longest_;
}

int ScriptedPlayer::longestFrameIndex()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return longestIndex_;
}
