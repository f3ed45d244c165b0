#pragma once
// MainApplication: the game's application object. It makes the game's own classes in the
// factories, sets up analytics before anything else, keeps a reminder to come back scheduled
// while the game is away, and starts and ends play sessions. Main thread only.
#include <ctime>

#include "graphics/app/Application.h"
#include "screens/LevelRun.h"

class MainApplication : public Application {
public:
    Y_OBJECT_ALLOC(MainApplication)

    RootController* createRootController() override;
    ApplicationSettings* createAppSettings() override;
    // An initialised MainResourceMgr.
    ResourceLookup* createResourceMgr() override;
    Preferences* createPreferences() override;

    // The resources' data check (DataCheck).
    int checkData(int screenWidth, int screenHeight) override;

    void applicationDidFinishLaunching(YUIApplication* application) override;
    void applicationWillResignActive(YUIApplication* application) override;
    void applicationDidBecomeActive(YUIApplication* application) override;
    void applicationDidEnterBackground(YUIApplication* application) override;
    // Posts the analytics lines still waiting, waiting for the answers at most 2 s.
    void applicationWillTerminate(YUIApplication* application) override;

    // Set when the application resigns active, cleared when it enters the background.
    bool resignedActive;
    // A play session was started and has not ended (in the background or at the end).
    bool sessionRunning = false;
    // A run straight into one level: handed to the root controller when it is made.
    LevelRun levelRun;
    ChallengeOffer challengeOffer;
};

// The return reminder's local notification id, and its text (string 208 of the string table 363).
enum {
    REMINDER_NOTIFICATION_ID = 0,
    REMINDER_STRINGS_RESOURCE = 363,
    REMINDER_TEXT_STRING = (REMINDER_STRINGS_RESOURCE << 16) + 208,
};

// The delay moved so that it ends in day time: an end from 22:00 to 08:59 local time moves to
// 09:xx (of the next day when it was late in the evening), minutes and seconds kept.
float shiftToDaytime(float seconds);
// Seconds since the epoch for shiftToDaytime; time(nullptr) unless a test puts its own in.
extern std::time_t (*daytimeClock)();
