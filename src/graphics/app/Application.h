#pragma once
// Application: the framework's application object. At launch it creates, in a fixed order and
// through virtual factories, the process-wide objects (settings, preferences, canvas, resource
// manager, root controller, movie and sound managers, accelerometer), keeps them in statics that
// the shared…() accessors hand out, sets up the screen geometry and the interface language, and
// turns the life-cycle callbacks into suspend, resume and saves. The game's subclass supplies its
// own classes from the factories. Main thread only.
//
//   Application.cpp        life cycle, factories, screen geometry, final release
//   ApplicationLaunch.cpp  the launch
#include <functional>
#include <memory>

#include "math/ValueTypes.h"
#include "framework/YObject.h"
#include "graphics/app/YUIApplicationDelegate.h"

class Accelerometer;
class AppUIViewController;
class ApplicationSettings;
class GLCanvas;
class MovieHost;
class MovieMgr;
class Preferences;
class ResourceLookup;
class RootController;
class SoundMgr;

namespace platform {
class GLSurface;
}

class Application : public YObject, public YUIApplicationDelegate {
public:
    // Makes the platform's movie player host for the movie manager; without one set, the launch
    // makes the film player over the canvas. A host of null means none: every movie ends at once.
    using MovieHostFactory = std::function<std::unique_ptr<MovieHost>()>;

    // --- virtual operations, in order ---

    virtual void applicationDidEnterBackground(YUIApplication* application);
    virtual void applicationWillEnterForeground(YUIApplication* application);
    virtual void applicationSignificantTimeChange(YUIApplication* application) {}
    void applicationDidFinishLaunching(YUIApplication* application) override;
    void applicationWillResignActive(YUIApplication* application) override;
    void applicationDidBecomeActive(YUIApplication* application) override;
    void applicationDidReceiveMemoryWarning(YUIApplication* application) override {}
    void applicationWillTerminate(YUIApplication* application) override;
    void challengeStartedWithGameConfig(YString* config) override {}
    virtual void setPhysicalResolution();
    virtual void setLogicalResolution(Vector size);
    virtual void setAspectMode();
    virtual RootController* createRootController() = 0;
    virtual ApplicationSettings* createAppSettings() = 0;
    virtual ResourceLookup* createResourceMgr() = 0;
    virtual Accelerometer* createAccelerometer();
    virtual SoundMgr* createSoundMgr();
    virtual MovieMgr* createMovieMgr();
    virtual AppUIViewController* createUIViewController();
    virtual Preferences* createPreferences() = 0;
    virtual void updateOrientation();
    // Loads every resource of the game's data for a screen of that many pixels and says what fails;
    // 0 when all load. The framework has no data of its own to check.
    virtual int checkData(int screenWidth, int screenHeight);
    // Releases every process-wide object and clears its static. The game never calls it: its
    // objects live until the process ends.
    virtual void finalRelease();

    // --- plain operations ---

    // Keeps the canvas (taking over the reference given) and sets up its touch switches.
    static void setCanvas(GLCanvas* newCanvas);

    static ApplicationSettings* sharedAppSettings() { return appSettings; }
    static Preferences* sharedPreferences() { return prefs; }
    static GLCanvas* sharedCanvas() { return canvas; }
    // False in a run that paints no frame (--no-draw): what would only paint is skipped too.
    static bool drawsFrames() { return framesDrawn; }
    static void setDrawsFrames(bool drawn) { framesDrawn = drawn; }
    static AppUIViewController* sharedUIViewController() { return uiViewController; }
    // The process's managers themselves (::resourceMgr, ::movieMgr, ::soundMgr): one pointer each.
    static ResourceLookup* sharedResourceMgr();
    static RootController* sharedRootController() { return root; }
    static MovieMgr* sharedMovieMgr();
    static SoundMgr* sharedSoundMgr();

    // The platform's screen, which the canvas draws into; set by the platform glue before the
    // launch. Not owned.
    static platform::GLSurface* mainScreen;
    static void setMovieHostFactory(MovieHostFactory factory);

    // Each holds the one reference its factory returned.
    static ApplicationSettings* appSettings;
    static Preferences* prefs;
    static GLCanvas* canvas;
    static bool framesDrawn;
    static AppUIViewController* uiViewController;
    static RootController* root;
    static Accelerometer* accelerometer;

protected:
    // The interface language: the stored one, else the device's, mapped by the settings.
    void setUpLocale();
    // The canvas over the main screen; null, with the reason on stderr, when there is none.
    static GLCanvas* createCanvas();
};
