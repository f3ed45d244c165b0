/*
 * Runs the program's entry points under test and checks what they leave behind. Most tests fill a
 * ProgramOptions, hand runProgram a factory for a test delegate and watch the run through hooks:
 * beforeFrame changes the clock or queues work, and beforeExit copies what the root recorded into
 * the fixture before the application is released. Expectations on ticks and touches therefore read
 * those copies once runProgram has returned. A second group calls programMain and runGuarded for
 * exit codes and printed text. The last group starts the built binary as a child process and
 * judges it by its exit code and the files it wrote.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ShellFixture.h"
#include "framework/YBuildConfig.h"
#include "game/DelayedDispatcher.h"
#include "app/Program.h"
#include "framework/native/Threads.h"
#include "platform/host/FirstFrame.h"
#include "platform/host/FrameClock.h"
#include "platform/host/TerminationSignal.h"
#include "support/ProgramProcess.h"

namespace {

using shelltest::RecordingRoot;
using shelltest::TestDelegate;

// A test delegate, keeping time by `clock` when one is given.
AppDelegateFactory testDelegate(platform::FrameClock* clock = nullptr)
{
    // The factory copies only the pointer, so a clock given here must outlive the run that uses
    // the delegate.
    return [clock] {
        auto delegate = std::make_unique<TestDelegate>();
        if (clock)
            delegate->setClock(clock);
        return delegate;
    };
}

// Width and height from a PNG file's header; (0, 0) when it is not a PNG.
std::pair<uint32_t, uint32_t> pngSize(const std::string& path)
{
    const std::string bytes = testsupport::readFile(path);
    // 24 bytes are the 8-byte signature, the IHDR chunk's length and type, and two 4-byte sizes.
    // The comparison starts at byte 1 because the signature's first byte is not a letter.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be32 = [&bytes](size_t at) {
        uint32_t v = 0;
        // PNG integers are big-endian: 00 00 02 80 gives 2, then 2 * 256 + 128 = 640. The cast to
        // uint8_t matters where char is signed, since 0x80 would otherwise extend to a negative
        // value and set the upper bits of v.
        for (size_t i = 0; i < 4; i++)
            v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

class ProgramTest : public shelltest::ShellFixture {
protected:
    platform::ProgramOptions headless(int frames)
    {
        platform::ProgramOptions o;
        o.headless = true;
        o.frames = frames;
        // Fixed steps are the default for these tests; one that measures time by the clock must
        // turn this off itself.
        o.fixedDt = true;
        o.profile = profile.path();
        return o;
    }
    // Keeps what the run's root saw, then releases the application while its screen exists.
    ProgramHooks keepingTheRoot()
    {
        ProgramHooks hooks;
        // The copies must come before finalRelease, since the root is reached through the running
        // application. The static_cast is unchecked and relies on the test delegate having made a
        // RecordingRoot.
        hooks.beforeExit = [this](AppDelegate& delegate) {
            auto* root = static_cast<RecordingRoot*>(Application::sharedRootController());
            dts = root->dts;
            touchLog = root->touchLog;
            delegate.getApplication()->finalRelease();
        };
        return hooks;
    }

    // One entry for each tick of the root, so its size also tells how many frames ran. It stays
    // empty until beforeExit fills it.
    std::vector<float> dts;
    shelltest::Log touchLog;
};

TEST_F(ProgramTest, AHeadlessRunWritesTheLastFrameAsAPicture)
{
    platform::ProgramOptions o = headless(120);
    o.screenshot = profile.file("out.png");
    EXPECT_EQ(PROGRAM_EXIT_OK, runProgram(o, testDelegate(), keepingTheRoot()));
    EXPECT_EQ((std::pair<uint32_t, uint32_t>{640, 960}), pngSize(o.screenshot));
    // Exact float equality works here because the fixed step is the same constant in each frame;
    // comparing whole vectors checks the frame count as well.
    EXPECT_EQ((std::vector<float>(120, 1.0f / 60.0f)), dts);
    EXPECT_EQ("1", stored("PREFS_LAUNCHES_COUNT")) << "the end of the run saves as closing the window does";
}

// A clock that moves only when the loop waits on it (or a test moves it), noting each wait.
class WaitingClock : public platform::FrameClock {
public:
    double now() override { return time; }
    // A moment already past is noted but does not turn the clock back, so time never decreases
    // through a wait.
    void waitUntil(double moment) override
    {
        waits.push_back(moment);
        if (moment > time)
            time = moment;
    }
    // Starting away from zero shows that deadlines are counted from the run's own start: the first
    // wait is expected at 500 plus one step.
    double time = 500.0;
    std::vector<double> waits;
};

TEST_F(ProgramTest, TheLoopSleepsToEachFrameDeadlineAndSkipsTheOnesItMissed)
{
    WaitingClock clock;
    platform::ProgramOptions o = headless(6);
    o.fixedDt = false;
    // The division is done in float and then widened, which keeps float's rounding of 1/60. A
    // double 1/60 differs by about 9e-10, and over seven steps that would exceed the 1e-9
    // tolerance below.
    const double i = 1.0f / 60.0f;
    ProgramHooks hooks = keepingTheRoot();
    // Frame 3 starts 2.5 frames late: the deadlines it missed are not made up.
    hooks.beforeFrame = [&clock, i](AppDelegate&, int frame) {
        // In steps from the start, frame 3 would begin at 3 but now begins at 5.5. Deadlines 4 and
        // 5 are gone, so the next waits are for 6 and 7.
        if (frame == 3)
            clock.time += 2.5 * i;
    };
    EXPECT_EQ(PROGRAM_EXIT_OK, runProgram(o, testDelegate(&clock), hooks));

    const double waits[] = {1, 2, 3, 6, 7};
    ASSERT_EQ(5u, clock.waits.size()) << "one wait a frame but the last, never a spin";
    for (size_t k = 0; k < 5; k++)
        EXPECT_NEAR(500.0 + waits[k] * i, clock.waits[k], 1e-9) << "wait after frame " << k;
    // Frame 2 ran at step 2 and frame 3 at 5.5, giving 3.5; frame 4 follows at 6, giving 0.5, and
    // frame 5 at 7, giving 1. Frame 0 has no earlier frame to measure from.
    const double steps[] = {0, 1, 1, 3.5, 0.5, 1};
    ASSERT_EQ(6u, dts.size());
    for (size_t k = 0; k < 6; k++)
        EXPECT_NEAR(steps[k] * i, dts[k], 1e-5) << "dt of frame " << k << ", from the clock";
}

TEST_F(ProgramTest, WhatAPlayersFirstFrameDoesNotNeedStartsWithTheSecondFrame)
{
    struct Case {
        bool fixedDt;
        int frames;
        const char* seen; // per frame: whether the work had run when the frame began
    };
    // Without a fixed step the work waits until frame 0 is over, hence "nyy"; a single frame
    // leaves only "n". With a fixed step it runs as soon as it is handed over, so even frame 0
    // notes "y".
    for (const Case& c : {Case{false, 3, "nyy"}, Case{false, 1, "n"}, Case{true, 2, "yy"}}) {
        WaitingClock clock;
        platform::ProgramOptions o = headless(c.frames);
        o.fixedDt = c.fixedDt;
        bool ran = false;
        std::string seen;
        ProgramHooks hooks = keepingTheRoot();
        hooks.beforeFrame = [&](AppDelegate&, int frame) {
            // The work is handed over before the letter is added, so that work run on the spot
            // already counts for frame 0.
            if (frame == 0)
                platform::afterFirstFrame([&ran] { ran = true; });
            seen += ran ? "y" : "n";
        };
        EXPECT_EQ(PROGRAM_EXIT_OK, runProgram(o, testDelegate(&clock), hooks));
        // Runs whatever might still be queued. If the one-frame run had kept its work instead of
        // dropping it, ran would turn true here and the last check would fail.
        platform::runWorkAfterFirstFrame();
        EXPECT_EQ(c.seen, seen) << c.frames << " frames, fixed step " << c.fixedDt;
        EXPECT_EQ(c.frames > 1 || c.fixedDt, ran) << "a run that ends after its first frame drops it";
    }
}

// Stands in for a batch still loading when the run ends: it goes on until it is told that nothing
// will show what it loads, or gives up after ten seconds.
void* loadUntilAbandoned(void* seen)
{
    // The limit keeps a run that never announces its end from hanging the test; the load then
    // reports false through seen.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!platform::loadingAbandoned() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    *static_cast<bool*>(seen) = platform::loadingAbandoned();
    return nullptr;
}

TEST_F(ProgramTest, TheEndOfTheRunStopsALoadStillUnderWayInsteadOfWaitingForIt)
{
    platform::ProgramOptions o = headless(2);
    // The load's thread writes this through a pointer, so it must outlive the task. It is read
    // only after runProgram returns, by which time the program has waited for the load.
    bool seen = false;
    bool abandonedDuringFrames = false;
    ProgramHooks hooks = keepingTheRoot();
    hooks.beforeFrame = [&](AppDelegate&, int frame) {
        if (frame == 0) {
            // A failed ASSERT inside the lambda leaves only the lambda; the run itself goes on to
            // its end.
            ASSERT_EQ(0, YNative::Threads::launchTask(loadUntilAbandoned, &seen));
        }
        // Sampled at the start of both frames and kept once true, so a notice given too early
        // cannot be missed by a later reading.
        abandonedDuringFrames = abandonedDuringFrames || platform::loadingAbandoned();
    };
    EXPECT_EQ(PROGRAM_EXIT_OK, runProgram(o, testDelegate(), hooks));
    EXPECT_FALSE(abandonedDuringFrames);
    EXPECT_TRUE(seen) << "the load was told to stop before the program waited for it";
    EXPECT_FALSE(platform::loadingAbandoned()) << "the next run in this process loads whole";
}

TEST_F(ProgramTest, ScriptedTouchesReachTheGameAtTheirFramesInLogicalUnits)
{
    // A line holds the frame, the action, x, y and an optional touch number, which is logged as 0
    // when left out. Two touches share frame 2 to show that both are delivered, in script order.
    ASSERT_TRUE(testsupport::writeFile(profile.file("touches.txt"), "2 down 160 240\n2 down 10 20 1\n4 up 170 250\n"));
    platform::ProgramOptions o = headless(6);
    // At this size the coordinates double on their way to the game: 160 240 in the script arrives
    // as 320 480.
    o.width = 320;
    o.height = 480;
    o.touches = profile.file("touches.txt");
    EXPECT_EQ(PROGRAM_EXIT_OK, runProgram(o, testDelegate(), keepingTheRoot()));
    EXPECT_EQ((shelltest::Log{"down 320 480 0 at tick 2", "down 20 40 1 at tick 2", "up 340 500 0 at tick 4"}),
              touchLog);
}

// Where a call on the root's dispatcher fired: the frame, and how many ticks had begun by then.
struct Firing {
    // Points at the test's own counter, so the callback reads the frame that is current when it
    // fires, not when it was scheduled.
    const int* frameNow;
    int frame;
    size_t ticks;
    int calls;
};

void noteFiring(void* target, YObject*)
{
    Firing* f = static_cast<Firing*>(target);
    f->frame = *f->frameNow;
    // The root has already recorded the current tick's dt when the dispatcher fires, so a call in
    // frame n sees n + 1 entries.
    f->ticks = static_cast<RecordingRoot*>(Application::sharedRootController())->dts.size();
    f->calls++;
}

TEST_F(ProgramTest, ARootDelayedCallFiresFromTheTickOfTheSameFrameEveryFixedStepRun)
{
    // 0.25 s counted down by steps of 1/60 s, as the dispatcher counts.
    float left = 0.25f;
    // Counts the frames that pass before the call is due. Fifteen steps make 0.25 s, but float
    // rounding decides whether the fifteenth reaches zero or leaves a tiny rest, so the number is
    // computed in the same way instead of being written as 14 or 15.
    int due = 0;
    while ((left -= 1.0f / 60) > 0)
        due++;

    // Each run's clock wanders its own way; with a fixed step only the frame count matters.
    for (double jump : {0.0, 0.003, 0.25}) {
        SCOPED_TRACE(jump);
        WaitingClock clock;
        int frameNow = -1;
        Firing fired{&frameNow, -1, 0, 0};
        ProgramHooks hooks = keepingTheRoot();
        hooks.beforeFrame = [&](AppDelegate&, int frame) {
            frameNow = frame;
            clock.time += jump;
            // Scheduling before frame 0's tick lets that tick take off the first step, which makes
            // due the zero-based frame of the firing. With a jump of 0.25 the clock alone would
            // use up the whole delay in one frame.
            if (frame == 0) {
                auto* root = static_cast<MainRootController*>(Application::sharedRootController());
                root->delayedDispatcher->callObjectSelectorParamafterDelay(&fired, noteFiring, nullptr, 0.25f);
            }
        };
        // Thirty frames run well past the due one, so a call that repeated would show up in calls.
        EXPECT_EQ(PROGRAM_EXIT_OK, runProgram(headless(30), testDelegate(&clock), hooks));
        EXPECT_EQ(1, fired.calls);
        EXPECT_EQ(due, fired.frame);
        EXPECT_EQ(static_cast<size_t>(due) + 1, fired.ticks) << "fired from that frame's tick";
    }
}

TEST_F(ProgramTest, WhatTheFlagsNameIsCheckedBeforeAnythingStarts)
{
    ASSERT_TRUE(testsupport::writeFile(profile.file("bad.txt"), "1 tap 2 3\n"));
    struct Case {
        // Applied on top of otherwise valid headless options, so each case has one thing wrong.
        std::function<void(platform::ProgramOptions&)> set;
        std::string said;
    };
    const std::vector<Case> cases = {
        {[this](auto& o) { o.touches = profile.file("none.txt"); }, "cannot read the touch script"},
        {[this](auto& o) { o.touches = profile.file("bad.txt"); }, "line 1: \"tap\" is not down, move or up"},
        {[this](auto& o) { o.data = profile.file("no-data"); }, "the data folder"},
        {[this](auto& o) { o.screenshot = profile.file("no-folder/out.png"); }, "the folder of the screenshot"},
        {[](auto& o) { o.profile = "/proc/no-profile-here"; }, "cannot make the profile folder"},
    };
    for (const Case& k : cases) {
        platform::ProgramOptions o = headless(1);
        k.set(o);
        testing::internal::CaptureStderr();
        // Set by the delegate factory; staying false proves that the run was refused before any
        // delegate was made.
        bool made = false;
        const int code = runProgram(o, [&made] {
            made = true;
            return std::make_unique<TestDelegate>();
        });
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(PROGRAM_EXIT_USAGE, code) << k.said;
        EXPECT_NE(std::string::npos, said.find(k.said)) << "expected \"" << k.said << "\" in: " << said;
        EXPECT_FALSE(made) << k.said;
    }
}

TEST(ProgramMain, HelpVersionAndBadFlagsAnswerAsOnAnyCommandLine)
{
    struct Case {
        std::vector<const char*> args;
        int code;
        // The text that stdout must begin with, while err below may stand anywhere in stderr.
        std::string out;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"wumpet", "--help"}, 0, "Usage: wumpet [options]", ""},
        {{"wumpet", "--version"}, 0, "wumpet ", ""},
        {{"wumpet", "--bogus"}, 2, "", "wumpet: unknown option --bogus"},
        {{"wumpet", "--size", "big"}, 2, "", "--size wants WIDTHxHEIGHT"},
    };
    for (const Case& k : cases) {
        bool made = false;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = programMain(static_cast<int>(k.args.size()), k.args.data(), [&made] {
            made = true;
            return std::make_unique<TestDelegate>();
        });
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(k.code, code) << k.args[1];
        EXPECT_EQ(0u, out.find(k.out)) << k.args[1] << " printed: " << out;
        EXPECT_NE(std::string::npos, err.find(k.err)) << k.args[1] << " said: " << err;
        EXPECT_FALSE(made) << k.args[1];
    }
}

TEST(ProgramMain, AnExceptionThatReachesTheTopIsReportedAndFailsTheProgram)
{
    testing::internal::CaptureStderr();
    // The return type must be spelled out, because a lambda that only throws would be deduced to
    // return void.
    const int code = runGuarded([]() -> int { throw std::runtime_error("the map is gone"); });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(PROGRAM_EXIT_FAILED, code);
    EXPECT_EQ("Fatal exception occurred: std::runtime_error\nReason the map is gone\n", said);

    testing::internal::CaptureStderr();
    // An int carries no reason text, so only the general message is looked for.
    EXPECT_EQ(PROGRAM_EXIT_FAILED, runGuarded([]() -> int { throw 42; }));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Fatal exception occurred"));
}

// The built program itself, when it sits beside the test programs' folder.
class BuiltProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        binary = testsupport::builtProgram();
        // Skipping in SetUp also keeps the test body from running, so a missing binary does not
        // count as a failure.
        struct stat info = {};
        if (stat(binary.c_str(), &info) != 0)
            GTEST_SKIP() << "the wumpet program is not built at " << binary;
    }

    pid_t start(std::vector<std::string> args) { return testsupport::startProgram(binary, std::move(args)); }
    // The exit code, or -1 when it did not exit by itself.
    int finish(pid_t pid) { return testsupport::finishProgram(pid); }

    std::string binary;
    // A fresh folder for each test, used as the profile, so the launch and session counts start
    // from nothing.
    testsupport::TempDir dir;
};

TEST_F(BuiltProgram, RunsHeadlessAndWritesA640By960Picture)
{
    const std::string png = dir.file("out.png");
    const pid_t pid = start({"--headless", "--frames", "120", "--fixed-dt", "--screenshot", png, "--profile", dir.path()});
    EXPECT_EQ(0, finish(pid));
    EXPECT_EQ((std::pair<uint32_t, uint32_t>{640, 960}), pngSize(png));
    // A frame count that is not a number ends the program with the usage code instead of starting
    // a run.
    EXPECT_EQ(2, finish(start({"--frames", "many"})));
}

TEST_F(BuiltProgram, SigtermEndsTheRunAndSavesThePreferences)
{
    // No frame count is given, so the signal is what ends this run.
    const pid_t pid = start({"--headless", "--profile", dir.path()});
    // The installation mark is the launch's last write.
    const std::string mark = dir.path() + "/pasteboards/com.korvo." + YBuildConfig::APP_SHORT_ID;
    struct stat info = {};
    // Polls for up to 1000 * 20 ms = 20 s. Signalling before the mark exists could end the program
    // in the middle of its launch, before the counts checked below are made.
    for (int i = 0; i < 1000 && stat(mark.c_str(), &info) != 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(0, stat(mark.c_str(), &info)) << "the program did not launch";
    kill(pid, SIGTERM);
    // finish gives -1 for a process ended by a signal, so 0 means that the program caught SIGTERM
    // and left by its normal exit.
    EXPECT_EQ(0, finish(pid));
    // The session counted at activation waits for a save; the one at the end brings it.
    const std::string saved = testsupport::readFile(dir.file("userdefaults.txt"));
    EXPECT_NE(std::string::npos, saved.find("PREFS_LAUNCHES_COUNT 1"));
    EXPECT_NE(std::string::npos, saved.find("i PREFS_SESSION_COUNT 1\n")) << saved;
}

} // namespace
