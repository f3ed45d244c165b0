#pragma once
// The platform glue between the program's host (window or headless) and the application object:
// the launch, the frame tick, and the life-cycle callbacks, each passed on to the application.
// It owns no game logic. The game's delegate makes the game's application object and handles
// push and local notifications. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/FrameClock.h"
#include "platform/host/LifecycleTracker.h"

class Application;
class YDictionary;

namespace platform {
class GLSurface;
struct ProgramOptions;
}

class AppDelegate : public platform::LifecycleListener {
public:
    AppDelegate();
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Before the launch: the screen the canvas draws into (not owned).
    void setScreen(platform::GLSurface* screen);
    // The clock of the frame ticks (not owned); a monotonic clock until one is set.
    void setClock(platform::FrameClock* clock) { clock_ = clock ? clock : &monotonic_; }
    platform::FrameClock* clock() const { return clock_; }
    // Every tick then gets a dt of exactly 1/60 s, whatever the clock says, and waits for the
    // resource batch on the loader thread and the answers of the requests under way.
    void setFixedDt(bool fixed) { fixedDt_ = fixed; }
    // Every tick then skips the drawing.
    void setNoDraw(bool noDraw);

    // Makes the application object and launches it. False, with the reason on stderr, when the
    // application has no canvas to draw into.
    bool didFinishLaunching();
    // One frame: the network answers that have come (with a fixed dt, once the loader thread's
    // batch has ended and every request under way has answered or timed out), timers, the root controller's tick, its drawing unless the tick said not to (or
    // nothing is drawn), then the autorelease pool is drained.
    void update();
    // Seconds between frames: 1 / the frame-rate setting, in single precision.
    float timerInterval() const { return timerInterval_; }

    void applicationWillResignActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidBecomeActive();
    void applicationWillTerminate();
    void lifecycleChanged(platform::LifecycleEvent event) override;

    // Push and local notifications (the game's delegate handles them; a desktop has no push
    // service, so only tests call them).
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token) {}
    virtual void didFailToRegisterForRemoteNotifications() {}
    virtual void didReceiveRemoteNotification(YDictionary* userInfo) {}
    virtual void didReceiveLocalNotification(YDictionary* userInfo) {}
    // The push client's handler of an opened notification; additionalData may be null.
    virtual void notificationOpened(const std::string& message, YDictionary* additionalData) {}

    // The desktop's stand-in for the push client: with PUSH_SERVER set, this installation's token
    // reaches didRegisterForRemoteNotificationsWithDeviceToken at the start of the next frame,
    // never inside the call. Without PUSH_SERVER nothing is registered.
    static void registerForRemoteNotifications();
    // 32 random bytes made once per installation and kept in the keychain item "push.token"; an
    // item that is not such a token is replaced. Empty when the keychain cannot keep it.
    static std::vector<uint8_t> installPushToken();

    // The application's check of the game's data (see Application::checkData), without a launch:
    // no window, no save.
    int checkData(int screenWidth, int screenHeight);
    // The game's check of level map files (--check-map), its verdicts on stdout; 0 when every
    // file passes. Nothing is launched. This one knows no maps.
    virtual int checkMaps(const std::vector<std::string>& files);
    // --check-solutions: every level's recorded solution replayed on the bundle of --data, a line
    // a level on stdout; 0 when all hold, 1 when not. This one knows no levels.
    virtual int checkSolutions(const platform::ProgramOptions& options);
    // --crawl: every screen of the game walked from a fresh save; 0 when nothing failed, 1 when
    // something did. This one has no screens.
    virtual int crawl(const platform::ProgramOptions& options);
    // --check-play: every level played badly; 0 when every run held, 1 when not. This one knows
    // no levels.
    virtual int checkPlay(const platform::ProgramOptions& options);
    // Before the launch of a run straight into one level (--map, --level): checks what the options
    // name and keeps the level for the launch; 0 to go on, else the program's exit code with the
    // reason said on stderr. This one knows no levels.
    virtual int prepareLevelRun(const platform::ProgramOptions& options);
    // Before the launch, for --challenge: checks the name and keeps the offer for the start-up;
    // 0 to go on, else the exit code with the reason said on stderr. This one knows no challenges.
    virtual int prepareChallenge(const platform::ProgramOptions& options);
    // After the last frame of such a run: the line it ends with ("level 2:3 playing"); false when
    // the level never started.
    virtual bool levelRunStatus(std::string& line) { return false; }
    // True once the level run has gone where a run ends (the menu side, or a map that failed); the
    // program then stops after the frame with `status`.
    virtual bool levelRunEnded(int& status) { return false; }
    // After the launch, before the first frame: the game's own switches of the command line
    // (--cloud). This one knows none.
    virtual void applyLaunchOptions(const platform::ProgramOptions& options) {}
    // Before the launch, once the bundle folder, the profile and the screen's size are known and
    // before the window, EGL and GL are made: work the launch will need that needs none of them
    // may start. What it starts ends with the delegate at the latest. This one starts nothing.
    virtual void beginLaunch(const platform::ProgramOptions& options) {}

    Application* getApplication() const { return app; }

    // Clock time of the previous tick; -1: there was none (the next dt is 0).
    double lastTime;

protected:
    // A new application object with one reference, initialised.
    virtual Application* createApplication() = 0;

    Application* app;

private:
    platform::MonotonicClock monotonic_;
    platform::FrameClock* clock_;
    bool fixedDt_;
    bool noDraw_ = false;
    float timerInterval_;
};
