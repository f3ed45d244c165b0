/*
 * Drives the real program through scripted routes and collects the screenshots they ask for.
 * routes() puts each route together from small step makers; play() runs a route's runs one after
 * another on one profile, so a later run finds what an earlier one saved. Within a run the
 * program's trace lines reach Player::heard and its frame hook calls Player::frame, which carries
 * out the steps as their lines and frames come. Environment variables, the trace sink and the
 * termination flag belong to the whole process, so one play must end before the next begins in it.
 */
#include "Tour.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <httplib.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "ScreenCapture.h"
#include "app/Program.h"
#include "framework/YAutoReleasePool.h"
#include "graphics/GLCanvas.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "graphics/app/View.h"
#include "graphics/app/ViewController.h"
#include "platform/host/CommandLine.h"
#include "platform/host/TerminationSignal.h"
#include "platform/host/TouchScript.h"
#include "platform/host/Trace.h"
#include "platform/system/BundleInfo.h"
#include "promo/MainPromotion.h"
#include "screens/MainAppDelegate.h"

namespace fs = std::filesystem;

namespace tour {

// The line is matched by its beginning, so "view title" also accepts a longer line that starts so.
// `settle` is the number of frames let pass after the match.
Step wait(const std::string& line, int settle)
{
    Step s;
    s.op = Step::Wait;
    s.match = line;
    s.frames = settle;
    return s;
}

// Counts from the frame in which the step before it finished: after a touch in frame 50, frames(1)
// is done in frame 51.
Step frames(int n)
{
    Step s;
    s.op = Step::Frames;
    s.frames = n;
    return s;
}

// The button's place is not fixed here. It is read from the trace when the step is played, so a
// route holds at any frame size.
Step tap(const std::string& line, int id)
{
    Step s;
    s.op = Step::Tap;
    s.match = line;
    s.id = id;
    return s;
}

Step back()
{
    Step s;
    s.op = Step::Back;
    return s;
}

// The direction travels in the `id` field and goes to the canvas's page key; the routes here use 1
// to go one page on.
Step page(int direction)
{
    Step s;
    s.op = Step::Page;
    s.id = direction;
    return s;
}

// A drag whose two ends are the same point, in the 640 by 960 design space rather than the frame's
// pixels.
std::vector<Step> tapAt(float x, float y)
{
    std::vector<Step> steps = drag(x, y, x, y, 1);
    return steps;
}

// Spreads n + 1 touch points evenly, each followed by a frame's pause so the game sees them one at
// a time: from x = 0 to 100 with n = 4 they fall at 0, 25, 50, 75 and 100. n divides the distance
// and must be at least 1.
std::vector<Step> drag(float x0, float y0, float x1, float y1, int n)
{
    std::vector<Step> steps;
    for (int i = 0; i <= n; ++i) {
        Step s;
        s.op = Step::Touch;
        s.id = i == 0 ? int(platform::PointerPhase::Began) : int(platform::PointerPhase::Moved);
        s.x = x0 + (x1 - x0) * float(i) / float(n);
        s.y = y0 + (y1 - y0) * float(i) / float(n);
        steps.push_back(s);
        steps.push_back(frames(1));
    }
    Step up = steps.back();
    up.id = int(platform::PointerPhase::Ended);
    steps.push_back(up);
    return steps;
}

Step shot(const std::string& name)
{
    Step s;
    s.op = Step::Shot;
    s.name = name;
    return s;
}

// Waits for a frame number counted from the run's start, not from the step before; a number
// already passed is done at once.
Step until(int frame)
{
    Step s;
    s.op = Step::Until;
    s.frames = frame;
    return s;
}

// Each line "FRAME PHASE X Y" becomes an until and a touch: "131 down 302 273" waits for frame 131
// and touches in that same frame. As the frames are absolute, a feed belongs at the start of a
// run.
std::vector<Step> feed(const std::string& lines)
{
    std::vector<Step> steps;
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line)) {
        int frame = 0;
        // Room for the seven characters that %7s reads at most, and the closing zero.
        char phase[8] = {};
        float x = 0, y = 0;
        // Blank lines and lines lacking one of the four fields are passed over.
        if (std::sscanf(line.c_str(), "%d %7s %f %f", &frame, phase, &x, &y) != 4)
            continue;
        steps.push_back(until(frame));
        Step s;
        s.op = Step::Touch;
        // A phase word other than "down" and "up" counts as a move.
        s.id = int(std::string(phase) == "down" ? platform::PointerPhase::Began
                   : std::string(phase) == "up" ? platform::PointerPhase::Ended
                                                : platform::PointerPhase::Moved);
        s.x = x;
        s.y = y;
        steps.push_back(s);
    }
    return steps;
}

namespace {

// The button `id` of a trace line " ID@X,Y ...": its point, false when the line has none.
bool buttonPoint(const std::string& line, int id, float& x, float& y)
{
    // The space before and the @ after keep one id from matching inside another: looking for 1
    // does not stop at " 11@".
    const std::string key = " " + std::to_string(id) + "@";
    const size_t at = line.find(key);
    if (at == std::string::npos)
        return false;
    // False as well when the id is there but two numbers do not follow it.
    return std::sscanf(line.c_str() + at + key.size(), "%f,%f", &x, &y) == 2;
}

// Plays the route's steps, one frame at a time, from the program's frame hook.
class Player {
public:
    // Keeps references only, so the run, the setting and the list of shots must outlive the
    // player.
    Player(const Run& run, const Setting& setting, std::vector<screenaudit::Shot>& shots)
        : route_(run), setting_(setting), shots_(shots)
    {
    }

    void heard(const std::string& line)
    {
        if (setting_.verbose)
            std::fprintf(stderr, "  %s\n", line.c_str());
        // lines_ and taken_ grow together; an index means the same line in both.
        lines_.push_back(line);
        taken_.push_back(false);
    }

    // Carries out as many steps as this frame allows. A step that is not done ends the call and is
    // tried again in the next frame.
    void frame(int frame)
    {
        GLCanvas* canvas = Application::sharedCanvas();
        while (next_ < route_.steps.size() && !failed_) {
            const Step& s = route_.steps[next_];
            if (!act(s, frame, canvas))
                return;
            ++next_;
            // The next step counts its frames from here and starts with no line matched.
            stepStart_ = frame;
            settleUntil_ = -1;
        }
        // Asks the program to end just once, after the last step. A failed run does not come here,
        // as `next_` stays on the failed step.
        if (next_ >= route_.steps.size() && !over_) {
            over_ = true;
            platform::setTerminationRequested(true);
        }
    }

    // False too when the program ended on its own, at the frame limit for instance, with steps
    // still to play.
    bool finished() const { return over_ && !failed_; }
    std::string error() const
    {
        if (failed_)
            return failure_;
        // Steps are numbered from 1 in the message, and a wait names the line it never heard.
        if (next_ < route_.steps.size()) {
            const Step& s = route_.steps[next_];
            return "step " + std::to_string(next_ + 1) + (s.op == Step::Wait ? " (waiting for \"" + s.match + "\")" : "") +
                   " not reached within " + std::to_string(route_.frameLimit) + " frames";
        }
        return "";
    }

private:
    // Plays a script of a single touch straight into the canvas. The point is passed on as given:
    // taps use the trace's figures as they stand, while Touch steps convert theirs with px and py
    // first.
    void touch(GLCanvas* canvas, platform::PointerPhase phase, float x, float y)
    {
        platform::ScriptedTouch t{0, phase, x, y, 0, false, 0};
        platform::TouchScriptPlayer player({t});
        player.play(0, canvas, 1.0f);
    }

    // Design-space points (640×960) to the frame's pixels, the way the screen maps them.
    float px(float x) const { return x * scale() + (setting_.width - 640 * scale()) / 2; }
    float py(float y) const { return y * scale() + (setting_.height - 960 * scale()) / 2; }
    // The smaller ratio fits the whole design space into the frame, and px and py split what is
    // left into equal margins. At 1080 by 1920 the scale is 1.6875, the picture is 1620 high, the
    // margin is 150, and a y of 480 lands at 960.
    float scale() const { return std::min(setting_.width / 640.0f, setting_.height / 960.0f); }

    // True when the step is done and the next may start in this frame.
    bool act(const Step& s, int frame, GLCanvas* canvas)
    {
        switch (s.op) {
        case Step::Wait:
            // -1 means the line has not been heard yet; afterwards this holds the frame at which
            // the wait is over.
            if (settleUntil_ < 0) {
                // The first line not taken by an earlier wait: what a tap or key made the game
                // say, even at once, counts, and a line said twice is waited for twice.
                for (size_t i = 0; i < lines_.size() && settleUntil_ < 0; ++i)
                    if (!taken_[i] && lines_[i].compare(0, s.match.size(), s.match) == 0) {
                        settleUntil_ = frame + s.frames;
                        // Without this mark a second wait for the same words would be met at once
                        // by the old line.
                        taken_[i] = true;
                    }
                // The frame of the match never ends the step, so even a settle of 0 takes one more
                // frame.
                return false;
            }
            return frame >= settleUntil_;
        case Step::Frames:
            return frame >= stepStart_ + s.frames;
        case Step::Until:
            return frame >= s.frames;
        case Step::Tap: {
            // A tap spans several calls: the first puts the finger down, a later one lifts it, and
            // tapUp_ tells which is due.
            if (tapUp_ < 0) {
                float x = 0, y = 0;
                bool found = false;
                // Searches from the newest line back, since a button may have moved since an older
                // line. Lines already taken by a wait count here.
                for (size_t i = lines_.size(); i-- > 0 && !found;)
                    if (lines_[i].compare(0, s.match.size(), s.match) == 0)
                        found = buttonPoint(lines_[i], s.id, x, y);
                if (!found) {
                    // A missing button fails the run at once instead of being waited for, so a
                    // route needs a wait for the line before its tap.
                    fail("no button " + std::to_string(s.id) + " on a line \"" + s.match + "\"");
                    return false;
                }
                tapX_ = x;
                tapY_ = y;
                touch(canvas, platform::PointerPhase::Began, x, y);
                // The finger stays down for two frames: down in frame 40, up in frame 42.
                tapUp_ = frame + 2;
                return false;
            }
            if (frame < tapUp_)
                return false;
            touch(canvas, platform::PointerPhase::Ended, tapX_, tapY_);
            // frame() does not reset this, so the tap clears it itself; otherwise the next tap
            // would begin with a lift.
            tapUp_ = -1;
            return true;
        }
        case Step::Back:
            if (canvas)
                canvas->backKeyPressed();
            return true;
        case Step::Page:
            if (canvas)
                canvas->pageKeyPressed(s.id);
            return true;
        case Step::Touch:
            touch(canvas, platform::PointerPhase(s.id), px(s.x), py(s.y));
            return true;
        case Step::Shot: {
            RootController* root = Application::sharedRootController();
            // Tried again each frame until no transition runs and a controller is shown, since
            // captureView needs a view at rest.
            if (!root || root->inTransition() || !root->getCurrentController())
                return false;
            View* view = root->getCurrentController()->activeView();
            // The frame holds the last update's drawing: take it before the next update.
            shots_.push_back(screenaudit::captureView(view, canvas, s.name));
            return true;
        }
        }
        return true;
    }

    // Keeps the reason for error() and ends the program. act returns false after it, so no further
    // step is played.
    void fail(const std::string& why)
    {
        failed_ = true;
        failure_ = why;
        platform::setTerminationRequested(true);
    }

    const Run& route_;
    const Setting& setting_;
    std::vector<screenaudit::Shot>& shots_;
    // All lines of the run, never trimmed, as a tap may look back to any of them.
    std::vector<std::string> lines_;
    std::vector<bool> taken_; // by a wait
    size_t next_ = 0;
    int stepStart_ = 0;
    int settleUntil_ = -1;
    int tapUp_ = -1;
    float tapX_ = 0, tapY_ = 0;
    bool over_ = false;
    bool failed_ = false;
    std::string failure_;
};

// LC_ALL for the run, put back afterwards: the game takes a new player's language from it.
class LanguageScope {
public:
    // Saves both variables before changing either, so the destructor can put back exactly what was
    // there.
    LanguageScope(const std::string& language, const std::string& region)
    {
        for (const char* name : {"LC_ALL", "LANGUAGE"}) {
            const char* value = std::getenv(name);
            // The value is copied, because getenv's pointer may not survive the setenv below. The
            // flag tells an unset variable from an empty one.
            saved_.push_back({name, value ? value : "", value != nullptr});
        }
        // A player in Britain meets no age gate, whatever the language; a route that shows the
        // gate names its region.
        const std::string country = !region.empty() ? region : "GB";
        // "de" with no region gives "de_GB.UTF-8"; "en" with the region US gives "en_US.UTF-8".
        const std::string locale = language + "_" + country + ".UTF-8";
        setenv("LC_ALL", locale.c_str(), 1);
        // LANGUAGE can outrank LC_ALL in the choice of a language, so it must not be left set
        // during the run.
        unsetenv("LANGUAGE");
    }
    ~LanguageScope()
    {
        for (const Saved& s : saved_) {
            if (s.set)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
    }

private:
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved_;
};

// Serves the remote configuration of the run being played.
class ConfigServer {
public:
    ConfigServer()
    {
        // Gives the same document for every path. The lock is needed because requests are answered
        // on the server's threads while serve() is called from another.
        server_.Get(".*", [this](const httplib::Request&, httplib::Response& out) {
            std::lock_guard<std::mutex> hold(mutex_);
            out.set_content(document_, "text/xml");
        });
        // The system picks a free port on the loopback address; without one url() stays empty.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Listening blocks until the server is stopped, hence a thread of its own.
        if (port_ > 0)
            thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits up to about five seconds for the server to run, so that the game's first request
        // finds it listening.
        for (int i = 0; i < 5000 && port_ > 0 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ConfigServer()
    {
        // Stopping makes the listening call return, and the join then ends the thread before the
        // members it uses are destroyed.
        server_.stop();
        if (thread_.joinable())
            thread_.join();
    }
    void serve(const std::string& document)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        document_ = document;
    }
    std::string url() const { return port_ > 0 ? "http://127.0.0.1:" + std::to_string(port_) : ""; }

private:
    httplib::Server server_;
    std::thread thread_;
    std::mutex mutex_;
    std::string document_;
    int port_ = 0;
};

// WUMPET_CONFIG_SERVER for a run that has a configuration, none otherwise.
class ConfigScope {
public:
    explicit ConfigScope(const std::string& url)
    {
        // Cleared rather than left alone, so a value from the surrounding shell does not reach a
        // run that has no configuration.
        if (url.empty())
            unsetenv("WUMPET_CONFIG_SERVER");
        else
            setenv("WUMPET_CONFIG_SERVER", url.c_str(), 1);
    }
    ~ConfigScope() { unsetenv("WUMPET_CONFIG_SERVER"); }
};

// Plays one run from start to end in this process. Server, variable and player are locals made in
// that order and undone in reverse, so the server is still there until the variable naming it is
// gone.
bool playRun(const Run& run, const std::string& name, const Setting& setting, const std::string& profile,
             std::vector<screenaudit::Shot>& shots, std::string& error)
{
    std::vector<std::string> args = {"wumpet", "--headless", "--fixed-dt", "--trace",
                                     "--frames", std::to_string(run.frameLimit),
                                     "--size", std::to_string(setting.width) + "x" + std::to_string(setting.height),
                                     "--data", setting.data, "--profile", profile};
    // The run's own arguments come last, after the ones every run shares.
    args.insert(args.end(), run.arguments.begin(), run.arguments.end());
    // These point into the strings of `args`, which must not change from here on.
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    const platform::CommandLineResult parsed = platform::parseCommandLine(int(argv.size()), argv.data());
    // Leaves before the sink and the hooks are set, so there is nothing to undo.
    if (!parsed.ok) {
        error = name + ": " + parsed.error;
        return false;
    }
    std::unique_ptr<ConfigServer> server;
    if (!run.config.empty()) {
        server = std::make_unique<ConfigServer>();
        server->serve(run.config);
    }
    ConfigScope config(server ? server->url() : "");
    Player player(run, setting, shots);
    // The sink refers to the local player, so it has to be taken out again before this function
    // returns.
    platform::trace::setSink([&player](const std::string& line) { player.heard(line); });
    ProgramHooks hooks;
    hooks.beforeFrame = [&player](AppDelegate&, int frame) { player.frame(frame); };
    hooks.beforeExit = [](AppDelegate& delegate) {
        if (delegate.getApplication())
            delegate.getApplication()->finalRelease();
    };
    setProgramRunner(runProgram);
    // Returns when the program has ended; what the player reached is judged only after that.
    MainAppDelegate::runSilently(parsed.options, hooks);
    platform::trace::setSink(nullptr);
    // The player set this flag to end the run. It outlasts the run, and left set it would ask the
    // next one to stop as well.
    platform::setTerminationRequested(false);
    // Objects still waiting for release are let go now rather than carried over into the next run.
    YAutoReleasePool::instance()->performAutorelease();
    if (!player.finished()) {
        error = name + ": " + player.error();
        return false;
    }
    return true;
}

} // namespace

// Plays all runs of a route in order and stops at the first that fails, with `error` naming the
// route and the run. Shots taken up to then stay in `shots`.
bool play(const Route& route, const Setting& setting, std::vector<screenaudit::Shot>& shots, std::string& error)
{
    // What the game's own entry sets up before its first run.
    static const bool installed = [] {
        // Done once per process however many routes are played, because the lambda only
        // initialises a static.
        platform::system::BundleInfo::setVersion(WUMPET_VERSION, "");
        installPromotion();
        return true;
    }();
    (void)installed;
    // Language and size are part of the name, as in "menu-en-640x960", so routes played in
    // different settings do not share progress.
    const std::string profile = setting.scratch + "/" + route.name + "-" + setting.language + "-" +
                                std::to_string(setting.width) + "x" + std::to_string(setting.height);
    std::error_code ec;
    // Emptied once for the route and not for each run: the route begins as a new player, and its
    // second run builds on the first.
    fs::remove_all(profile, ec);
    fs::create_directories(profile, ec);
    LanguageScope language(setting.language, route.region);
    for (size_t i = 0; i < route.runs.size(); ++i)
        if (!playRun(route.runs[i], route.name + " run " + std::to_string(i + 1), setting, profile, shots, error))
            return false;
    return true;
}

namespace {

// Feeds of the first pack's levels (data/maps/feeds), as `--level P:L --touches` plays them.
const char* const LEVEL_1_1 = "131 down 302 273\n132 move 338 273\n133 up 338 273\n";
// 1:3 won with two stars.
const char* const LEVEL_1_3_TWO_STARS = "21 down 122 202\n22 move 158 202\n23 up 158 202\n"
                                        "114 down 438 527\n115 move 449 493\n116 up 449 493\n";
const char* const LEVEL_1_6 = "5 down 58 54\n6 up 58 54\n11 down 192 253\n12 move 222 232\n13 up 222 232\n"
                              "24 down 347 241\n25 move 378 259\n26 up 378 259\n";

Run run(std::vector<std::string> arguments, std::vector<Step> steps)
{
    Run r;
    r.arguments = std::move(arguments);
    r.steps = std::move(steps);
    return r;
}

// Lets routes join lists of steps with +. The right side must be spelled std::vector<Step>{...},
// as a bare braced list cannot be an operand.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A level won with a feed, its result counted out, then left for the menu (which ends the run).
Run wonLevel(const std::string& level, const char* touches, const std::string& shotName)
{
    // The feed counts frames from the run's start and so comes first; the 300 frames after the
    // result line let the count run out.
    std::vector<Step> steps = feed(touches) + std::vector<Step>{wait("screen result", 300)};
    // An empty name means the win is wanted only for the progress it leaves to the next run.
    if (!shotName.empty())
        steps.push_back(shot(shotName));
    // The run ends as the game screen leaves for the menu.
    steps.push_back(tap("view result", 3));
    return run({"--level", level}, steps);
}

const char* const GIFT_LISTS = "<vrl_wendrift_daily_gift><small_gift><gift type=\"superpower\" amount=\"2\"/>"
                               "</small_gift><big_gift><gift type=\"hint\" amount=\"3\"/></big_gift>"
                               "</vrl_wendrift_daily_gift>";

// Puts the strings in as they are, without escaping, so `more` has to be well-formed elements. It
// goes inside <config>, after the gift lists.
std::string giftConfig(const char* ticket, int periods, const std::string& more = "")
{
    return std::string("<config><gift_period time_ticket=\"") + ticket + "\" periods_passed=\"" +
           std::to_string(periods) + "\"/>" + GIFT_LISTS + more + "</config>";
}

} // namespace

// Each name serves in the profile directory and in error messages, so it must be unique and fit
// for a file name. Every route starts from an empty profile and cannot lean on another route.
std::vector<Route> routes()
{
    std::vector<Route> all;
    auto add = [&all](const std::string& name, std::vector<Run> runs, const std::string& region = "") {
        Route r;
        r.name = name;
        r.runs = std::move(runs);
        r.region = region;
        all.push_back(r);
    };

    // Both popup lines begin alike. The first wait takes the opening line, and only the longer
    // text with "closed" ends the second.
    add("menu",
        {run({}, {wait("view title"), shot("menu"), back(), wait("popup exit_confirm_popup", 10), shot("exit_confirm"),
                  back(), wait("popup exit_confirm_popup closed", 5)})});
    // One run walks through all the settings screens. Coming back to a screen is waited for again,
    // and needs a new "view settings" line because the earlier one is taken.
    add("settings",
        {run({}, {wait("view title", 30), tap("view title", 1), wait("view settings", 30), shot("settings"),
                  tap("view settings", 4), frames(10), tap("view settings", 3), frames(20), shot("settings_muted"),
                  tap("view settings", 5), wait("view language", 30), shot("language"), tap("view language", 1),
                  wait("view settings", 30), tap("view settings", 6), wait("view credits", 60), shot("credits"),
                  tap("view credits", 1), wait("view settings", 30), tap("view settings", 13),
                  wait("view progress", 30), shot("progress"), tap("view progress", 8), wait("view reset", 30),
                  shot("reset"), tap("view reset", 10), wait("view progress", 30), tap("view progress", 14),
                  wait("view cloud", 30), shot("cloud")})});
    // The region is the point of this route, as the default GB shows no age gate.
    add("agegate", {run({}, {wait("view agegate", 40), shot("agegate")})}, "US");
    add("play",
        {run({}, std::vector<Step>{wait("view title", 30), tap("view title", 0), wait("movie intro", 30)} +
                     drag(320, 480, 320, 480, 1) +
                     std::vector<Step>{wait("screen loading", 8), shot("loading"), wait("view game", 60),
                                       shot("game"), back(), wait("popup pause", 20), shot("pause")})});
    add("result", {wonLevel("1:1", LEVEL_1_1, "result")});
    add("result_hint_panel", {wonLevel("1:3", LEVEL_1_3_TWO_STARS, "result_hint_panel")});
    // The level's name fades in over the first second: shoot it shown in full.
    add("superpower_tutorial", {run({"--level", "1:6"}, {wait("view game", 90), shot("superpower_tutorial")})});
    add("result_superpowers", {wonLevel("1:6", LEVEL_1_6, "result_superpowers")});
    add("hint_replay",
        {run({"--level", "1:14", "--hint", "--follow-hint"},
             {wait("hint replay", 50), shot("hint_replay"), wait("screen result", 300), shot("result_hint")})});
    {
        // The hint offer comes at the fourth restart of a level; the pause menu restarts it.
        std::vector<Step> steps = {wait("view game", 30)};
        // Each round waits for its own "view game" line, so a restart must be announced before the
        // next back key is sent.
        for (int i = 0; i < 4; ++i)
            steps = steps + std::vector<Step>{back(), wait("popup pause", 10), tap("popup pause", 0), wait("view game", 30)};
        add("hints_popup", {run({"--level", "1:1"}, steps + std::vector<Step>{wait("popup hints_popup", 10), shot("hints_popup")})});
    }
    // The first run wins a level without a shot; the second opens the same profile, so the boxes
    // and levels are shown with that progress.
    add("levelselect",
        {wonLevel("1:1", LEVEL_1_1, ""),
         run({}, {wait("view title", 30), tap("view title", 0), wait("view boxes", 40), shot("levelselect"),
                  tap("view boxes", 5), wait("view levels", 40), shot("levels")})});
    {
        std::vector<Step> steps = {wait("view title", 30), tap("view title", 0), wait("view boxes", 40), page(1),
                                   wait("page 2", 40), shot("pack_2")};
        steps = steps + tapAt(320, 470) +
                std::vector<Step>{wait("popup cantUnlockPopup", 10), shot("cant_unlock"), back(),
                                  wait("popup cantUnlockPopup closed", 10)};
        // One page key has already led to page 2, so nine more reach page 11.
        for (int i = 0; i < 9; ++i)
            steps.push_back(page(1));
        // The future packs' own boxes (pages 11 and 12) take no tap through the pages yet: their
        // pages only.
        steps = steps + std::vector<Step>{wait("page 11", 40), shot("pack_11"), page(1), wait("page 12", 40),
                                          shot("pack_12")};
        add("locked_packs", {wonLevel("1:1", LEVEL_1_1, ""), run({}, steps)});
    }
    {
        // The list's last page, the coming-soon page; on the way, a locked pack's page once the
        // last pack's promo has flown in.
        std::vector<Step> steps = {wait("view title", 30), tap("view title", 0), wait("view boxes", 40)};
        // Eight keys from the first page lead to page 9.
        for (int i = 0; i < 8; ++i)
            steps.push_back(page(1));
        steps = steps + std::vector<Step>{wait("page 9", 40), frames(600), shot("pack_9_promo")};
        // Five more keys lead from page 9 to 14. Lines are kept until a wait takes them, so "page
        // 14" counts even if it is heard while the wait for 13 still settles.
        for (int i = 0; i < 5; ++i)
            steps.push_back(page(1));
        steps = steps + std::vector<Step>{wait("page 13", 10), wait("page 14", 120), shot("coming_soon")};
        add("pack_pages", {wonLevel("1:1", LEVEL_1_1, ""), run({}, steps)});
    }
    add("leaderboards",
        {wonLevel("1:1", LEVEL_1_1, ""), run({"--show", "leaderboards"}, {wait("popup leaderboards", 10), shot("leaderboards")})});
    add("achievements", {run({"--show", "achievements"}, {wait("popup achievements", 10), shot("achievements")})});
    // The second shot comes 90 frames after the touch; captureView draws playing films over the
    // view, so the cartoon is in the picture.
    add("cartoons", {run({}, std::vector<Step>{wait("view title", 30), tap("view title", 3), wait("view cartoons", 60),
                                                shot("cartoons"), wait("video page episode=0 loaded", 10)} +
                                 tapAt(320, 330) + std::vector<Step>{frames(90), shot("cartoon_playing")})});
    {
        // Two runs on one profile with different configurations: the first starts the game with
        // ticket t1 and 3 periods, the second with t2 and 1, and only the second waits for the
        // gift screen.
        Run first = run({}, {wait("view title", 5)});
        first.config = giftConfig("t1", 3);
        Run second = run({}, {wait("view dailygift", 30), shot("dailygift"), wait("video ready", 0), tap("view dailygift", 0),
                              wait("popup DailyRespinPopup", 10), shot("respin")});
        second.config = giftConfig("t2", 1);
        add("dailygift", {first, second});
    }
    {
        Run gift = run({}, {wait("popup freeSuperpowersPopup", 10), shot("free_superpowers")});
        // The configuration is set on the run itself, which makes playRun start a server for it;
        // runs without one get no server.
        gift.config = "<config><pushed_gift stamp=\"s1\" amount=\"3\" header=\"A gift\" body=\"Three superpowers for you\"/></config>";
        add("freegift", {gift});
    }
    return all;
}

} // namespace tour
