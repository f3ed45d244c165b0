#include "graphics/app/AppDelegate.h"

#include <cstdio>
#include <random>

#include "framework/ApplicationSettings.h"
#include "framework/BatchWait.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YBuildConfig.h"
#include "framework/app/YTimer.h"
#include "framework/media/MovieMgr.h"
#include "framework/native/DateTime.h"
#include "framework/media/iMovieMgr.h"
#include "framework/native/ApplicationFunctionality.h"
#include "framework/YString.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "graphics/movie/MovieScreen.h"
#include "graphics/text/FontConfig.h"
#include "graphics/texture/Texture2D.h"
#include "platform/movie/FilmStream.h"
#include "platform/net/AnswerQueue.h"
#include "platform/storage/Keychain.h"
#include "platform/storage/Pasteboards.h"

namespace {
const float kFixedDt = 1.0f / 60.0f;
const char* const kPushTokenItem = "push.token";
const size_t kPushTokenBytes = 32;

// Asked for by the game and answered at the start of the next frame, as a push client would.
bool pushRegistrationAsked = false;

std::string hexOf(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

bool tokenFromHex(const std::string& text, std::vector<uint8_t>& bytes)
{
    if (text.size() != 2 * kPushTokenBytes)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        int value = 0;
        for (size_t j = i; j < i + 2; ++j) {
            const char c = text[j];
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0)
                return false;
            value = value * 16 + digit;
        }
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return true;
}
} // namespace

void AppDelegate::registerForRemoteNotifications()
{
    if (YBuildConfig::PUSH_SERVER && *YBuildConfig::PUSH_SERVER)
        pushRegistrationAsked = true;
}

std::vector<uint8_t> AppDelegate::installPushToken()
{
    namespace keychain = platform::storage::Keychain;
    std::string kept;
    std::vector<uint8_t> token;
    if (keychain::read(kPushTokenItem, kept) && tokenFromHex(kept, token))
        return token;
    // A damaged item would block the token for good: make a new one in its place.
    keychain::remove(kPushTokenItem);
    std::random_device random;
    token.clear();
    while (token.size() < kPushTokenBytes) {
        const unsigned int word = random();
        for (int i = 0; i < 4 && token.size() < kPushTokenBytes; ++i)
            token.push_back(static_cast<uint8_t>(word >> (8 * i)));
    }
    if (!keychain::add(kPushTokenItem, hexOf(token)))
        return {};
    return token;
}

AppDelegate::AppDelegate()
    : lastTime(-1), app(nullptr), clock_(&monotonic_), fixedDt_(false), timerInterval_(1.0f / 60.0f)
{
}

AppDelegate::~AppDelegate()
{
    releaseAndClear(app);
}

int AppDelegate::checkData(int screenWidth, int screenHeight)
{
    Application* application = createApplication();
    if (!application)
        return 1;
    const int result = application->checkData(screenWidth, screenHeight);
    application->release();
    return result;
}

int AppDelegate::checkMaps(const std::vector<std::string>& files)
{
    std::fprintf(stderr, "wumpet: this program has no level maps to check\n");
    return 1;
}

int AppDelegate::checkSolutions(const platform::ProgramOptions&)
{
    std::fprintf(stderr, "wumpet: this program has no level solutions to check\n");
    return 1;
}

int AppDelegate::crawl(const platform::ProgramOptions&)
{
    std::fprintf(stderr, "wumpet: this program has no screens to walk\n");
    return 1;
}

int AppDelegate::checkPlay(const platform::ProgramOptions&)
{
    std::fprintf(stderr, "wumpet: this program has no levels to play\n");
    return 1;
}

int AppDelegate::prepareChallenge(const platform::ProgramOptions& options)
{
    std::fprintf(stderr, "wumpet: this program has no challenges\n");
    return 2;
}

int AppDelegate::prepareLevelRun(const platform::ProgramOptions& options)
{
    std::fprintf(stderr, "wumpet: this program has no levels to go into\n");
    return 2;
}

void AppDelegate::setNoDraw(bool noDraw)
{
    noDraw_ = noDraw;
    Application::setDrawsFrames(!noDraw);
}

void AppDelegate::setScreen(platform::GLSurface* screen)
{
    Application::mainScreen = screen;
}

bool AppDelegate::didFinishLaunching()
{
    lastTime = -1;
    // What was autoreleased before the launch belongs to nobody who will drain it: forget it.
    YAutoReleasePool::instance()->clearPool(false);

    releaseAndClear(app);
    app = createApplication();
    if (!app)
        return false;
    app->applicationDidFinishLaunching(nullptr);

    ApplicationSettings* settings = Application::sharedAppSettings();
    const int fps = settings ? settings->getInt(APP_SETTING_FPS) : 60;
    timerInterval_ = 1.0f / static_cast<float>(fps > 0 ? fps : 60);

    if (MovieMgr* movies = Application::sharedMovieMgr()) {
        if (iMovieMgr* view = movies->getView())
            view->setUseFadeView(false);
    }

    // Marks the game as installed for the maker's other applications.
    YString* version = YNative::ApplicationFunctionality::getVersion();
    platform::storage::Pasteboards::setText(std::string("com.korvo.") + YBuildConfig::APP_SHORT_ID,
                                           version ? version->asUtf8() : std::string());

    // A desktop has no music player to observe, no icon badge and no push client.
    if (!Application::sharedCanvas()) {
        std::fprintf(stderr, "application: the launch made no canvas, so nothing can be drawn\n");
        return false;
    }
    return true;
}

void AppDelegate::update()
{
    // Network answers are handed over here, between frames. Under a fixed step the frame first
    // waits for the resource batch on the loader thread, for the answers still on their way and for
    // the films still opening (each at most until its time-out), so that a run meets the same state
    // whatever the pace of the disk and the network.
    if (fixedDt_) {
        batchwait::wait();
        platform::net::answerQueue().waitForAnswers();
        platform::movie::FilmStream::waitForOpening();
    }
    platform::net::answerQueue().deliver();
    if (pushRegistrationAsked) {
        pushRegistrationAsked = false;
        const std::vector<uint8_t> token = installPushToken();
        if (!token.empty())
            didRegisterForRemoteNotificationsWithDeviceToken(token);
    }

    const double now = clock_->now();
    const double previous = lastTime;
    lastTime = now;
    YTimer::fireTimers();
    float dt = previous == -1 ? 0.0f : static_cast<float>(now - previous);
    if (fixedDt_)
        dt = kFixedDt;
    // A clock set by --now follows the frames: exactly 1/60 s a frame under a fixed step.
    YNative::DateTime::advanceClock(fixedDt_ ? 1.0 / 60.0 : static_cast<double>(dt));
    // Under a fixed step a film lasts its length in frames however fast the frames run, painted
    // or not: each frame waits for the film's pictures due at its clock.
    MovieScreen::updateShared(dt, fixedDt_);
    if (RootController* root = Application::sharedRootController()) {
        const bool skip = root->performTick(dt);
        if (!skip && !noDraw_)
            root->performDraw();
        else if (!skip)
            root->performUndrawnFrame();
    }
    YAutoReleasePool::instance()->performAutorelease();
    // Textures released on the loader thread left their GL names for this thread to delete.
    Texture2D::deletePendingGLNames();
}

void AppDelegate::applicationWillResignActive()
{
    if (app)
        app->applicationWillResignActive(nullptr);
    // The phone pauses a film when its application stops being active.
    MovieScreen::pauseShared();
}

void AppDelegate::applicationDidEnterBackground()
{
    if (app)
        app->applicationDidEnterBackground(nullptr);
}

void AppDelegate::applicationWillEnterForeground()
{
    FontConfig::rebuild();
    if (app)
        app->applicationWillEnterForeground(nullptr);
    lastTime = -1;
}

void AppDelegate::applicationDidBecomeActive()
{
    if (app)
        app->applicationDidBecomeActive(nullptr);
    // The movie manager hears of it as the phone's did-become-active notification.
    if (MovieMgr* movies = Application::sharedMovieMgr()) {
        if (iMovieMgr* view = movies->getView())
            view->continuePlayback();
    }
}

void AppDelegate::applicationWillTerminate()
{
    if (app)
        app->applicationWillTerminate(nullptr);
    // No frame follows to drain what the last words of the session autoreleased.
    YAutoReleasePool::instance()->performAutorelease();
}

void AppDelegate::lifecycleChanged(platform::LifecycleEvent event)
{
    switch (event) {
    case platform::LifecycleEvent::WillResignActive:
        applicationWillResignActive();
        break;
    case platform::LifecycleEvent::DidEnterBackground:
        applicationDidEnterBackground();
        break;
    case platform::LifecycleEvent::WillEnterForeground:
        applicationWillEnterForeground();
        break;
    case platform::LifecycleEvent::DidBecomeActive:
        applicationDidBecomeActive();
        break;
    case platform::LifecycleEvent::WillTerminate:
        applicationWillTerminate();
        break;
    }
}
