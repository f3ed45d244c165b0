#pragma once
// The game's application launched on a headless surface, with its classes replaced by ones that
// record what happens to them: the order of the factory calls, the dt of every tick, sessions and
// saves. A scratch profile keeps each test's save data apart.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/ApplicationSettings.h"
#include "framework/Preferences.h"
#include "framework/ResourceLookup.h"
#include "framework/YString.h"
#include "framework/app/Accelerometer.h"
#include "framework/media/MovieMgr.h"
#include "framework/media/SoundMgr.h"
#include "graphics/GLCanvas.h"
#include "graphics/app/AppUIViewController.h"
#include "platform/gl/GLSurface.h"
#include "platform/host/FrameClock.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "platform/system/LocalNotifications.h"
#include "platform/system/ScopedEnv.h"
#include "progress/AnalyticsEvents.h"
#include "progress/MainPreferences.h"
#include "screens/MainAppDelegate.h"
#include "screens/MainApplication.h"
#include "screens/MainRootController.h"
#include "support/TempDir.h"

namespace shelltest {

using Log = std::vector<std::string>;

// Save data that counts sessions and saves.
class CountingPreferences : public MainPreferences {
public:
    Y_OBJECT_ALLOC(CountingPreferences)
    void startSession() override
    {
        sessionsStarted++;
        MainPreferences::startSession();
    }
    void endSession() override
    {
        sessionsEnded++;
        MainPreferences::endSession();
    }
    void savePreferences() override
    {
        saves++;
        MainPreferences::savePreferences();
    }
    int sessionsStarted = 0;
    int sessionsEnded = 0;
    int saves = 0;
};

// The game's root, remembering the dt of every tick.
class RecordingRoot : public MainRootController {
public:
    Y_OBJECT_ALLOC(RecordingRoot)
    bool performTick(float dt) override
    {
        dts.push_back(dt);
        return MainRootController::performTick(dt);
    }
    bool touchesBeganwithEvent(YSet<YUITouch>* set, YUIEvent* event) override
    {
        note("down", set);
        return MainRootController::touchesBeganwithEvent(set, event);
    }
    bool touchesEndedwithEvent(YSet<YUITouch>* set, YUIEvent* event) override
    {
        note("up", set);
        return MainRootController::touchesEndedwithEvent(set, event);
    }
    void processLocalNotification(int id) override
    {
        localNotifications.push_back(id);
        MainRootController::processLocalNotification(id);
    }
    std::vector<float> dts;
    Log touchLog;
    std::vector<int> localNotifications;

private:
    void note(const char* what, YSet<YUITouch>* set);
};

// A resource manager that has the string table once a test says so.
class TestResources : public ResourceLookup {
public:
    Y_OBJECT_ALLOC(TestResources)
    bool hasResource(int id) override { return stringsLoaded && id == REMINDER_STRINGS_RESOURCE; }
    YString* getString(int id) override
    {
        return YString::createWithAscii(id == REMINDER_TEXT_STRING ? "Come back!" : "?", -1);
    }
    bool stringsLoaded = false;
};

// The game's application with the recording classes above; `log` gets every factory call.
class TestApplication : public MainApplication {
public:
    Y_OBJECT_ALLOC(TestApplication)

    RootController* createRootController() override
    {
        note("createRootController");
        RecordingRoot* r = RecordingRoot::alloc();
        r->initWithParent(nullptr);
        return r;
    }
    ApplicationSettings* createAppSettings() override
    {
        note("createAppSettings");
        ApplicationSettings* settings = MainApplication::createAppSettings();
        if (fps)
            settings->setInt(APP_SETTING_FPS, fps);
        return settings;
    }
    ResourceLookup* createResourceMgr() override
    {
        note("createResourceMgr");
        return TestResources::alloc();
    }
    Preferences* createPreferences() override
    {
        note("createPreferences");
        return CountingPreferences::alloc()->init();
    }
    Accelerometer* createAccelerometer() override
    {
        note("createAccelerometer");
        return MainApplication::createAccelerometer();
    }
    SoundMgr* createSoundMgr() override
    {
        note("createSoundMgr");
        return MainApplication::createSoundMgr();
    }
    MovieMgr* createMovieMgr() override
    {
        note("createMovieMgr");
        return MainApplication::createMovieMgr();
    }
    AppUIViewController* createUIViewController() override
    {
        note("createUIViewController");
        return MainApplication::createUIViewController();
    }
    void setPhysicalResolution() override
    {
        note("setPhysicalResolution");
        MainApplication::setPhysicalResolution();
    }
    void updateOrientation() override
    {
        note("updateOrientation");
        MainApplication::updateOrientation();
    }
    void setLogicalResolution(Vector size) override
    {
        note("setLogicalResolution");
        MainApplication::setLogicalResolution(size);
    }
    void setAspectMode() override
    {
        note("setAspectMode");
        MainApplication::setAspectMode();
    }

    // Each entry: "<call>" and, when given, what the test wanted to know at that moment.
    Log log;
    std::function<std::string(const std::string& call)> observe;
    int fps = 0; // the frame-rate setting, when not 0

private:
    void note(const char* call)
    {
        log.push_back(observe ? std::string(call) + observe(call) : std::string(call));
    }
};

class TestDelegate : public MainAppDelegate {
protected:
    Application* createApplication() override
    {
        TestApplication* made = TestApplication::alloc();
        made->init();
        made->observe = observe;
        made->fps = fps;
        return made;
    }

public:
    std::function<std::string(const std::string& call)> observe;
    int fps = 0;
};

// A clock the test moves by hand.
class ManualClock : public platform::FrameClock {
public:
    double now() override { return time; }
    void waitUntil(double moment) override
    {
        if (moment > time)
            time = moment;
    }
    double time = 1000.0;
};

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the delegate and launches the application on a 640×960 headless surface.
    void launch();
    TestApplication* app() const { return static_cast<TestApplication*>(delegate->getApplication()); }
    CountingPreferences* preferences() const
    {
        return static_cast<CountingPreferences*>(Application::sharedPreferences());
    }
    RecordingRoot* root() const { return static_cast<RecordingRoot*>(Application::sharedRootController()); }
    // The value stored in the profile's user-defaults file for a key, "" when none.
    std::string stored(const std::string& key) const;

    testsupport::TempDir profile;
    testsupport::ScopedEnv env;
    std::unique_ptr<platform::GLSurface> surface;
    std::unique_ptr<TestDelegate> delegate;
    ManualClock clock;
};

} // namespace shelltest
