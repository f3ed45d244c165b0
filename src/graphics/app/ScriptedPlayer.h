#pragma once
// A stand-in player for the game's own checks (--crawl): a script that acts as a
// person at the screen does, with fingers and keys, and looks at what the game shows between two
// frames. The script runs on a thread of its own, but only while the frame loop waits for it: the
// loop and the script take turns, so the script may read the game's objects as the loop would,
// and nothing of the game runs while it does.
//
// The script may span several runs of the program loop (a relaunch on the same save): run the
// loop with hooks() until finished(). It also keeps the longest frame of every run, in CPU time
// of the loop's thread: what a player would see freeze, whatever else the machine is busy with
// and whatever a fixed step waits for.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "graphics/app/ProgramRunner.h"
#include "platform/window/Pointer.h"

class ScriptedPlayer {
public:
    using Script = std::function<void(ScriptedPlayer&)>;

    explicit ScriptedPlayer(Script script);
    // Waits for the script; one still waiting for frames is told the runs are over.
    ~ScriptedPlayer();
    ScriptedPlayer(const ScriptedPlayer&) = delete;
    ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

    // The frame loop's side: runs the program loop (runProgramLoop) with the script until the
    // script has finished, run after run; the exit of the last run. The script starts at the first
    // frame of the first run; a run that ends before its first frame ends the script too. `inner`
    // are hooks of the caller's, run beside the script's.
    int playThrough(const platform::ProgramOptions& options, const AppDelegateFactory& makeDelegate,
                    const ProgramHooks& inner = ProgramHooks());
    bool finished();
    // What the script threw, if anything ("" when it returned).
    std::string failure();

    // --- the script's side ---
    // Lets `count` frames run (at least one); the fingers and keys queued reach the game before
    // the first of them. Returns early when the run ends meanwhile: run() then counts a new run,
    // whose first frame has not yet run.
    void frames(int count);
    // Queued for the next frame: a finger (0 to 4) in screen pixels, the back key, a page key.
    void finger(platform::PointerPhase phase, float x, float y, int finger = 0);
    void backKey();
    void pageKey(int direction);
    // Ends the run as closing the window does (the game saves); returns once the next run has
    // started, before its first frame.
    void endRun();
    // The runs started so far, and the frames run in the current one.
    int run();
    int frame();
    // The longest frame of the current run so far, in seconds of the loop's CPU time, and which.
    double longestFrame();
    int longestFrameIndex();

private:
    struct Input {
        enum Kind { FINGER, BACK, PAGE } kind;
        platform::PointerPhase phase;
        float x, y;
        int finger;
        int direction;
    };
    // Thrown out of the script's waits once no frame will come: the script must let it through.
    struct Abandoned {};

    void beforeFrame(int frame);
    void abandon();
    // With the lock held: the script's turn until it gives the loop frames or ends.
    void scriptTurn(std::unique_lock<std::mutex>& hold);
    // With the lock held: the loop's turn until it gives the script one.
    void waitForTurn(std::unique_lock<std::mutex>& hold);
    void main();

    Script script_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool scriptsTurn_ = false;
    bool done_ = false;
    bool abandoned_ = false;
    bool endRequested_ = false;
    std::string failure_;
    std::vector<Input> queued_;
    int framesLeft_ = 0;
    int runs_ = 0;
    int lastRunFrame_ = -1;
    int frame_ = 0;
    double frameStartCpu_ = -1;
    double longest_ = 0;
    int longestIndex_ = -1;
};
