// Life cycle, factories, screen geometry and the final release of Application.
#include "graphics/app/Application.h"

#include <cstdio>

#include "framework/ApplicationSettings.h"
#include "framework/Preferences.h"
#include "framework/ResourceLookup.h"
#include "framework/app/Accelerometer.h"
#include "framework/media/MovieMgr.h"
#include "framework/media/MoviePlayer.h"
#include "framework/media/SoundMgr.h"
#include "graphics/GLCanvas.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/AppUIViewController.h"
#include "graphics/app/RootController.h"
#include "graphics/movie/MovieScreen.h"
#include "platform/gl/GLSurface.h"

// Keeps the process-wide objects in statics and supplies the default steps that the launch calls
// to fill them. The geometry steps depend on one another: the settings must exist first, and the
// orientation must be set before the logical size is chosen. Life-cycle callbacks reach the root
// controller and the preferences through the same statics, with null checks, so they may come
// before the launch. The three managers live in globals outside the class, and the movie host has
// an owner of its own here.
ApplicationSettings* Application::appSettings = nullptr;
Preferences* Application::prefs = nullptr;
GLCanvas* Application::canvas = nullptr;
bool Application::framesDrawn = true;
AppUIViewController* Application::uiViewController = nullptr;
RootController* Application::root = nullptr;
Accelerometer* Application::accelerometer = nullptr;
platform::GLSurface* Application::mainScreen = nullptr;

ResourceLookup* Application::sharedResourceMgr()
{
    return ::resourceMgr;
}

MovieMgr* Application::sharedMovieMgr()
{
    return ::movieMgr;
}

SoundMgr* Application::sharedSoundMgr()
{
    return ::soundMgr;
}

namespace {

Application::MovieHostFactory& movieHostFactory()
{
    // Built on first use and empty until a factory is set; an empty one makes createMovieMgr fall
    // back to MovieScreen.
    static Application::MovieHostFactory factory;
    return factory;
}

// The host installed for the movie manager, kept as long as the manager.
std::unique_ptr<MovieHost>& installedMovieHost()
{
    static std::unique_ptr<MovieHost> host;
    return host;
}

} // namespace

// --- life cycle ---

void Application::applicationWillResignActive(YUIApplication*)
{
    // Leaving the foreground can bring this call twice, directly and through
    // applicationDidEnterBackground; the check suspends the root only once. Suspending comes
    // before the save, so preferences set during it are written too.
    if (root && !root->isSuspended())
        root->suspend();
    if (prefs)
        prefs->savePreferences();
}

void Application::applicationDidBecomeActive(YUIApplication*)
{
    // The second of the foreground and did-become-active calls finds the root already resumed and
    // does nothing.
    if (root && root->isSuspended())
        root->resume();
}

void Application::applicationDidEnterBackground(YUIApplication* application)
{
    applicationWillResignActive(application);
}

void Application::applicationWillEnterForeground(YUIApplication* application)
{
    applicationDidBecomeActive(application);
}

void Application::applicationWillTerminate(YUIApplication*)
{
    // The whole cache, not only what already reached the store: nothing set since the last save
    // may be lost when the program ends.
    if (prefs)
        prefs->savePreferences();
}

// --- factories ---

Accelerometer* Application::createAccelerometer()
{
    return Accelerometer::alloc()->init();
}

SoundMgr* Application::createSoundMgr()
{
    return SoundMgr::alloc()->init();
}

MovieMgr* Application::createMovieMgr()
{
    // The film player of this platform draws over the canvas, which exists by now.
    std::unique_ptr<MovieHost> host = movieHostFactory() ? movieHostFactory()()
                                                         : std::make_unique<MovieScreen>(canvas);
    // Shared before the manager is initialised, and before the assignment below destroys any
    // earlier host. The move keeps the object's address, so this raw pointer stays valid.
    MovieHost::setShared(host.get());
    installedMovieHost() = std::move(host);
    return MovieMgr::alloc()->init();
}

AppUIViewController* Application::createUIViewController()
{
    return AppUIViewController::alloc();
}

void Application::setMovieHostFactory(MovieHostFactory factory)
{
    // Read only when createMovieMgr runs, so it must be set before the launch to have an effect
    // there.
    movieHostFactory() = std::move(factory);
}

// --- canvas ---

GLCanvas* Application::createCanvas()
{
    GLCanvas* made = mainScreen ? GLCanvas::alloc()->initWithSurface(mainScreen) : nullptr;
    if (!made)
        std::fprintf(stderr, "application: no GL canvas: the screen has no GL ES 2.0 context\n");
    return made;
}

void Application::setCanvas(GLCanvas* newCanvas)
{
    GLCanvas* old = canvas;
    canvas = newCanvas;
    // Setting the current canvas again must not release it, as it is still used below.
    if (old && old != newCanvas)
        old->release();
    if (!canvas)
        return;
    // In a first launch the root is still null here; the launch sets the delegate again once the
    // root exists.
    canvas->setTouchDelegate(root);
    if (appSettings) {
        canvas->setMultipleTouchEnabled(appSettings->getBool(APP_SETTING_MULTITOUCH));
        canvas->setUserInteractionEnabled(appSettings->getBool(APP_SETTING_USER_INTERACTION));
    }
}

// --- screen geometry ---

void Application::updateOrientation()
{
    if (!appSettings)
        return;
    // Settings 2 and 3 map crosswise to 3 and 2; any other value outside 0 to 3 leaves the
    // orientation as it was.
    switch (appSettings->getInt(APP_SETTING_ORIENTATION)) {
    case 0:
        ScreenSizeMgr::ORIENTATION = 0;
        break;
    case 1:
        ScreenSizeMgr::ORIENTATION = 1;
        break;
    case 2:
        ScreenSizeMgr::ORIENTATION = 3;
        break;
    case 3:
        ScreenSizeMgr::ORIENTATION = 2;
        break;
    default:
        break;
    }
}

void Application::setPhysicalResolution()
{
    if (!mainScreen)
        return;
    const float w = static_cast<float>(mainScreen->pixelWidth());
    const float h = static_cast<float>(mainScreen->pixelHeight());
    // Reads the setting, not ScreenSizeMgr::ORIENTATION, because the launch calls this before
    // updateOrientation. With setting 2, a 1920 by 1080 surface is stored as {1080, 1920}.
    const bool portrait = !appSettings || appSettings->getInt(APP_SETTING_ORIENTATION) < 2;
    ScreenSizeMgr::PHYSICAL_SCREEN = portrait ? Vector{w, h} : Vector{h, w};
}

void Application::setLogicalResolution(Vector size)
{
    // The launch passes 640 by 960; orientation 2 or 3 turns that into 960 by 640. Fractions are
    // cut off by the casts.
    if (ScreenSizeMgr::ORIENTATION > 1)
        ScreenSizeMgr::updateLogicResolution(static_cast<int>(size.y), static_cast<int>(size.x));
    else
        ScreenSizeMgr::updateLogicResolution(static_cast<int>(size.x), static_cast<int>(size.y));
}

int Application::checkData(int screenWidth, int screenHeight)
{
    // Both sizes are ignored: an application that does not override this reports failure, which
    // AppDelegate::checkData passes on.
    std::fprintf(stderr, "this application has no data check\n");
    return 1;
}

void Application::setAspectMode()
{
    ScreenSizeMgr::updateAspectRatio(ASPECT_MODE_FIT);
}

// --- the end ---

void Application::finalRelease()
{
    releaseAndClear(root);
    releaseAndClear(::resourceMgr);
    releaseAndClear(accelerometer);
    releaseAndClear(::soundMgr);
    releaseAndClear(::movieMgr);
    // The manager is gone by now, so its host can be withdrawn and then destroyed. This must
    // precede the canvas's release, since the default host was built over that canvas.
    MovieHost::setShared(nullptr);
    installedMovieHost().reset();
    releaseAndClear(prefs);
    releaseAndClear(appSettings);
    releaseAndClear(canvas);
    // Drawing is switched back on, so an earlier setDrawsFrames(false) does not carry over. The
    // screen is not owned and keeps its pointer.
    framesDrawn = true;
    releaseAndClear(uiViewController);
}
