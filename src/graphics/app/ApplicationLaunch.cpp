// The launch: every process-wide object, in this order, each from its factory.
#include "framework/ApplicationSettings.h"
#include "framework/Device.h"
#include "framework/Preferences.h"
#include "framework/ResourceLookup.h"
#include "framework/YString.h"
#include "framework/media/MovieMgr.h"
#include "framework/media/SoundMgr.h"
#include "graphics/GLCanvas.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"

void Application::applicationDidFinishLaunching(YUIApplication*)
{
    appSettings = createAppSettings();
    prefs = createPreferences();
    setPhysicalResolution();
    updateOrientation();
    setLogicalResolution(Vector{640, 960});
    setAspectMode();
    setUpLocale();
    setCanvas(createCanvas());
    uiViewController = createUIViewController();
    ::resourceMgr = createResourceMgr();
    // The game's root loads its start-up resources and builds its start-up screen here.
    root = createRootController();
    ::movieMgr = createMovieMgr();
    ::soundMgr = createSoundMgr();
    // Nothing starts it.
    accelerometer = createAccelerometer();
    // A desktop window has no status bar, and the root view controller and the canvas need no
    // installing in it: the canvas only has to make its frame buffer.
    if (canvas) {
        canvas->show();
        canvas->setTouchDelegate(root);
    }
    if (root)
        root->activate();
}

void Application::setUpLocale()
{
    if (!appSettings || !appSettings->getBool(APP_SETTING_LOCALIZATION))
        return;
    YString* locale = prefs ? prefs->getStringForKey(PREFS_LOCALE) : nullptr;
    if (!locale)
        locale = Device::getLocale();
    if (prefs)
        prefs->setStringForKey(locale, PREFS_LOCALE, false);
    appSettings->updateLocale(locale);
}
