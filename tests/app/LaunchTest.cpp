/*
 * Runs an application delegate from launch through its first ticks and checks what got built, in
 * which order, and what a tick does. A test either calls the fixture's launch() or builds a
 * TestDelegate by hand, when an observer, a frame rate or a missing screen has to be in place
 * before didFinishLaunching. Film tests swap in a fake movie host through a static factory, which
 * has to be set before the launch and cleared after the test. Time comes from the fixture's clock,
 * moved by hand between updates, so dt can be worked out exactly; the film-opening test uses real
 * threads instead.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ShellFixture.h"
#include "framework/ApplicationSettings.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YBuildConfig.h"
#include "framework/app/YTimer.h"
#include "framework/media/MoviePlayer.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/View.h"
#include "graphics/movie/MovieScreen.h"
#include "platform/host/MotionSensor.h"
#include "platform/movie/FilmStream.h"
#include "platform/storage/Pasteboards.h"
#include "platform/system/BundleInfo.h"
#include "screens/StartupController.h"
#include "support/TempDir.h"
#include "support/TestFilm.h"

namespace {

using shelltest::Log;

// A film player that only keeps its state and counts the calls to play.
class FakePlayer : public MoviePlayer {
public:
    void setListener(MoviePlayerListener*) override {}
    void prepareToPlay() override {}
    int loadState() override { return 0; }
    PlaybackState playbackState() override { return state; }
    // The state changes at once and the call is counted, so a test can set Paused by hand and then
    // tell a real resume from a state that was Playing all along.
    void play() override
    {
        plays++;
        state = PlaybackState::Playing;
    }
    void pause() override { state = PlaybackState::Paused; }
    void stop() override { state = PlaybackState::Stopped; }
    float volume() override { return 1; }
    void setVolume(float) override {}
    void setControlsVisible(bool) override {}
    void addView() override {}
    void fillWindowTurned() override {}
    void removeView() override {}
    void fadeOut(float) override {}
    PlaybackState state = PlaybackState::Stopped;
    int plays = 0;
};

class FakeMovieHost : public MovieHost {
public:
    // Keeps a second reference to the player it hands out, so a test can look at and change the
    // very object the movie manager plays with. A further call replaces it here.
    std::shared_ptr<MoviePlayer> createPlayer(const std::string&, bool) override
    {
        player = std::make_shared<FakePlayer>();
        return player;
    }
    // "intro.mp4" becomes "/films/intro.mp4". No such file is needed, since FakePlayer opens
    // nothing.
    std::string pathForResource(const std::string& name) override { return "/films/" + name; }
    void showBackdrop() override { backdrops++; }
    void fadeAwayBackdrop(float) override {}
    void addTouchOverlay(MoviePlayerListener*) override {}
    void removeTouchOverlay() override {}
    std::shared_ptr<FakePlayer> player;
    int backdrops = 0;
};

class LaunchTest : public shelltest::ShellFixture {
protected:
    // The factory is static and outlives the test. Left in place, it would give the next test a
    // fake host, or run a lambda whose captured locals are gone.
    void TearDown() override
    {
        Application::setMovieHostFactory(nullptr);
        ShellFixture::TearDown();
    }
};

TEST_F(LaunchTest, TheLaunchCreatesEveryObjectInItsOrder)
{
    FakeMovieHost* made = nullptr;
    Application::setMovieHostFactory([&made] {
        auto host = std::make_unique<FakeMovieHost>();
        // The raw pointer is taken before ownership passes to the application, and is used later
        // to compare identities.
        made = host.get();
        return host;
    });
    delegate = std::make_unique<shelltest::TestDelegate>();
    // What was already there when each call came.
    delegate->observe = [](const std::string&) {
        // Each part starts with a space because the text ends up behind the call's name in the
        // log, as in "createMovieMgr +analytics +canvas".
        std::string seen;
        if (AnalyticsEvents::isSetUp())
            seen += " +analytics";
        if (Application::sharedCanvas())
            seen += " +canvas";
        if (MovieHost::shared())
            seen += " +movie host";
        return seen;
    };
    delegate->setScreen(surface.get());
    ASSERT_TRUE(delegate->didFinishLaunching());

    // An object appears in the suffix from the first call after it was made: the canvas is missing
    // at setAspectMode and there at createUIViewController, and the movie host comes between
    // createMovieMgr and createSoundMgr. Moving a step in the launch therefore changes either the
    // order of the lines or a suffix.
    const Log expected = {
        "createAppSettings +analytics",
        "createPreferences +analytics",
        "setPhysicalResolution +analytics",
        "updateOrientation +analytics",
        "setLogicalResolution +analytics",
        "setAspectMode +analytics",
        "createUIViewController +analytics +canvas",
        "createResourceMgr +analytics +canvas",
        "createRootController +analytics +canvas",
        "createMovieMgr +analytics +canvas",
        "createSoundMgr +analytics +canvas +movie host",
        "createAccelerometer +analytics +canvas +movie host",
    };
    EXPECT_EQ(expected, app()->log);
    EXPECT_EQ(made, MovieHost::shared()) << "the movie manager got the factory's player host";

    EXPECT_NE(nullptr, Application::sharedAppSettings());
    EXPECT_NE(nullptr, Application::sharedUIViewController());
    EXPECT_EQ(Application::sharedPreferences(), prefs);
    EXPECT_EQ(Application::sharedResourceMgr(), resourceMgr);
    EXPECT_EQ(Application::sharedSoundMgr(), soundMgr);
    EXPECT_EQ(Application::sharedMovieMgr(), movieMgr);
    EXPECT_EQ(640, ScreenSizeMgr::PHYSICAL_SCREEN.x);
    EXPECT_EQ(960, ScreenSizeMgr::PHYSICAL_SCREEN.y);
    EXPECT_EQ(640, ScreenSizeMgr::SCREEN.x);
    EXPECT_EQ(960, ScreenSizeMgr::SCREEN.y);
    EXPECT_EQ(static_cast<TouchDelegate*>(root()), Application::sharedCanvas()->touchDelegate);
    EXPECT_NE(0u, Application::sharedCanvas()->viewFramebuffer) << "the canvas was shown";
    EXPECT_EQ(1.0f / 60, delegate->timerInterval());

    // The accelerometer and the timer list are made, and nothing starts them.
    for (int i = 0; i < 3; i++)
        delegate->update();
    EXPECT_EQ(nullptr, platform::MotionSensor::listener()) << "no one listens to the motion sensor";
    EXPECT_EQ(nullptr, YTimer::root) << "no timer was added";
}

TEST_F(LaunchTest, WithoutAFactoryTheFilmPlayerOfThePlatformDrawsOverTheCanvas)
{
    launch();
    // The cast gives null both for a missing host and for one of another kind, so one check covers
    // both.
    EXPECT_NE(nullptr, dynamic_cast<MovieScreen*>(MovieHost::shared()));
}

TEST_F(LaunchTest, AFilmPausedWhileAwayGoesOnWhenTheGameIsActiveAgain)
{
    auto host = std::make_unique<FakeMovieHost>();
    FakeMovieHost* fake = host.get();
    // The host is moved out, so this factory can deliver it once. It captures the local by
    // reference, which holds because the launch runs while the test is still in scope.
    Application::setMovieHostFactory([&host] { return std::move(host); });
    launch();
    movieMgr->playURL(YString::createWithAscii("intro.mp4", -1));
    ASSERT_NE(nullptr, fake->player);
    EXPECT_EQ(0, fake->backdrops) << "the launch turned the movie manager's fade view off";

    delegate->applicationWillResignActive();
    // The fake is put in the paused state by hand, as if the system had stopped the film while the
    // game was away.
    fake->player->state = MoviePlayer::PlaybackState::Paused;
    delegate->applicationDidBecomeActive();
    // The count covers the whole test, so 1 also shows that neither playURL nor resigning had
    // called play before.
    EXPECT_EQ(1, fake->player->plays);
    EXPECT_EQ(MoviePlayer::PlaybackState::Playing, fake->player->state);
}

TEST_F(LaunchTest, TheRootStartsTheStartupScreenWithAFadeThroughWhite)
{
    launch();
    ViewController* startup = root()->getChild(MainRootController::ROOT_CHILD_STARTUP);
    ASSERT_NE(nullptr, dynamic_cast<StartupController*>(startup));
    EXPECT_EQ(startup, root()->getCurrentController());
    EXPECT_EQ(StartupController::VIEW_STARTUP, startup->activeViewID);
    EXPECT_EQ(VIEW_TRANSITION_FADE_WHITE, root()->viewTransition);
    EXPECT_EQ(0.3f, root()->viewTransitionDelay);
    // The fade and its 0.3 delay are stored on the root although no transition is running after
    // the launch.
    EXPECT_EQ(0, root()->transitionTimeLeft) << "the first view is drawn at once";
    EXPECT_EQ(ViewController::STATE_PAUSED, root()->state);
}

TEST_F(LaunchTest, TheInterfaceLanguageComesFromTheDeviceAndIsRemembered)
{
    launch();
    // Both places are checked: the setting the running game reads and the preference written for
    // later.
    YString* chosen = Application::sharedAppSettings()->getString(APP_SETTING_LOCALE);
    ASSERT_NE(nullptr, chosen);
    EXPECT_EQ("de", chosen->asUtf8());
    ASSERT_NE(nullptr, prefs->getStringForKey(PREFS_LOCALE));
    EXPECT_EQ("de", prefs->getStringForKey(PREFS_LOCALE)->asUtf8());
}

TEST_F(LaunchTest, TheLaunchMarksTheGameInstalled)
{
    launch();
    bool hasText = false;
    std::string text;
    ASSERT_TRUE(platform::storage::Pasteboards::find(std::string("com.korvo.") + YBuildConfig::APP_SHORT_ID, hasText,
                                                      text));
    EXPECT_EQ(platform::system::BundleInfo::shortVersion(), text);
}

TEST_F(LaunchTest, TheLaunchForgetsWhatWasAutoreleasedBeforeIt)
{
    // Counts for this object: 1 from alloc, 2 after retain, with one release pending in the pool.
    // Had the launch drained the pool instead of forgetting it, the count would be back at 1.
    YObject* early = YObject::alloc();
    early->retain();
    early->autorelease();
    // Autoreleased by the launch itself, once the application object makes its first object.
    YObject* during = YObject::alloc();
    delegate = std::make_unique<shelltest::TestDelegate>();
    // createAppSettings is the first call the launch logs, so this autorelease falls after the old
    // pending list was dropped and has to survive until the first tick.
    delegate->observe = [during](const std::string& call) {
        if (call == "createAppSettings") {
            during->retain();
            during->autorelease();
        }
        return std::string();
    };
    delegate->setScreen(surface.get());
    ASSERT_TRUE(delegate->didFinishLaunching());
    delegate->update();
    EXPECT_EQ(2u, early->getRetainCount()) << "the pending list was emptied without releasing";
    EXPECT_EQ(1u, during->getRetainCount()) << "what the launch autoreleased is released by the first tick";
    // Two releases: one for alloc and one for the retain whose pending release the launch threw
    // away.
    early->release();
    early->release();
    during->release();
}

TEST_F(LaunchTest, EveryTickEndsByDrainingThePool)
{
    launch();
    YObject* kept = YObject::alloc();
    // The command runs on every tick, taking the count from 1 to 2 and leaving one release
    // pending. Without a drain at the end of update, the count would read 2, 3 and 4 over the
    // three ticks.
    root()->addCommand(ScheduledCommand{true, 0, 0, [kept] {
                                            kept->retain();
                                            kept->autorelease();
                                        }});
    for (int i = 0; i < 3; i++) {
        delegate->update();
        EXPECT_EQ(0, YAutoReleasePool::instance()->pendingCount()) << "tick " << i;
        EXPECT_EQ(1u, kept->getRetainCount()) << "tick " << i;
    }
    kept->release();
}

TEST_F(LaunchTest, DtComesFromTheClockUnclampedAndIsZeroOnTheFirstTick)
{
    launch();
    delegate->update();
    clock.time += 1.0 / 60;
    delegate->update();
    clock.time += 2.0;
    delegate->update();
    ASSERT_EQ(3u, root()->dts.size());
    // The first tick has no earlier time to subtract, so it is exactly 0. The other two come from
    // a subtraction of clock times and are compared with a float's tolerance.
    EXPECT_EQ(0.0f, root()->dts[0]);
    EXPECT_FLOAT_EQ(1.0f / 60, root()->dts[1]);
    EXPECT_FLOAT_EQ(2.0f, root()->dts[2]) << "a stall passes its whole length on";
}

TEST_F(LaunchTest, AFixedStepGivesEveryTickExactlyASixtiethOfASecond)
{
    launch();
    delegate->setFixedDt(true);
    for (int i = 0; i < 3; i++) {
        // The clock moves a quarter of a second per tick, far from a sixtieth, so a dt taken from
        // it would show.
        clock.time += 0.25;
        delegate->update();
    }
    EXPECT_EQ((std::vector<float>(3, 1.0f / 60.0f)), root()->dts);
}

// Openings made slow on the film's thread: one held until let go, one that takes a while.
std::atomic<bool> openingLetGo{false};
// Runs on the film's thread while the test's thread sets the flag, hence the atomic. The
// ten-second limit lets the thread end even if the test returns before letting it go.
void heldOpening()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!openingLetGo && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
// Long enough that an update which did not wait would still find the film opening.
void slowOpening()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// Ties the static hook to a scope, so an early return from the test takes it out too. Declare it
// before the film: the film is then destroyed first, while the hook is still in place.
struct OpeningHook {
    explicit OpeningHook(void (*hook)()) { platform::movie::FilmStream::setOpeningHook(hook); }
    ~OpeningHook() { platform::movie::FilmStream::setOpeningHook(nullptr); }
};

TEST_F(LaunchTest, AFixedStepFrameWaitsForAFilmStillOpeningAndARealTimeOneDoesNot)
{
    using platform::movie::FilmStream;
    testsupport::TempDir dir;
    const std::string path = dir.file("film.mp4");
    // A real film has to be on the disk, because the opening must succeed for the status to reach
    // Ready.
    ASSERT_TRUE(testsupport::writeFilm(path, testsupport::solidColourFilm({{200, 0, 0}, {0, 200, 0}}, 10)));
    launch();
    {
        OpeningHook hook(slowOpening);
        delegate->setFixedDt(true);
        FilmStream film(nullptr, path, false);
        EXPECT_TRUE(FilmStream::anyOpening());
        delegate->update();
        EXPECT_EQ(FilmStream::Status::Ready, film.status()) << "the frame after the request sees it loaded";
        EXPECT_FALSE(FilmStream::anyOpening());
    }
    {
        OpeningHook hook(heldOpening);
        // Reset before the film is made, since its thread may read the flag straight away.
        openingLetGo = false;
        delegate->setFixedDt(false);
        FilmStream film(nullptr, path, false);
        delegate->update();
        EXPECT_EQ(FilmStream::Status::Opening, film.status()) << "a player's frame never waits";
        // Lets the held thread go on now instead of at its ten-second limit.
        openingLetGo = true;
    }
    EXPECT_FALSE(FilmStream::anyOpening()) << "a film let go is no longer opening";
}

TEST_F(LaunchTest, TheFrameIntervalFollowsTheFrameRateSetting)
{
    for (int fps : {60, 30}) {
        delegate = std::make_unique<shelltest::TestDelegate>();
        delegate->fps = fps;
        delegate->setScreen(surface.get());
        ASSERT_TRUE(delegate->didFinishLaunching());
        EXPECT_EQ(1.0f / fps, delegate->timerInterval());
        // Two launches share this test, so the first application has to go before the second is
        // made.
        delegate->getApplication()->finalRelease();
        // A launch forgets what is pending: drain it first, as the frame loop would have.
        YAutoReleasePool::instance()->performAutorelease();
    }
}

TEST_F(LaunchTest, WithoutAScreenTheLaunchFailsCleanly)
{
    delegate = std::make_unique<shelltest::TestDelegate>();
    delegate->setScreen(nullptr);
    // The message is captured because it is what tells a missing canvas from another failed
    // launch.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(delegate->didFinishLaunching());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("no GL canvas")) << said;
    delegate->update(); // draws nothing and must not fall over
}

} // namespace
