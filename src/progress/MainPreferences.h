#pragma once
// MainPreferences: the game's save data over Preferences. For now it holds what the application
// shell needs of it: the launch count (through Preferences::init), the first-run defaults, the push
// token, play sessions and the age-gate answers. Main thread only.
#include "framework/Preferences.h"

class MainPreferences : public Preferences {
public:
    Y_OBJECT_ALLOC(MainPreferences)

    MainPreferences* init() override;
    void dealloc() override;

    // The first-run defaults, not saved at once.
    virtual void resetToDefaults();
    // The push token as lower-case hexadecimal, not saved at once.
    virtual void setNotificationsToken(YString* token);
    virtual YString* getNotificationsToken();
    // A start within 10 s of the previous one only moves the start stamp; a later one reports the
    // session start (time away and how the game was opened).
    virtual void startSession();
    // Adds a session of more than 10 s to the time in game and reports it; saves the end stamp.
    virtual void endSession();
    // Whether the age gate is still to be shown: it is needed for players in America.
    virtual bool shouldShowCoppa();
    virtual bool isCoppaRestricted();
    // Whether this run was opened from a local notification; false at every start.
    virtual bool isLocalNotificationActivated();
    virtual void setLocalNotificationActivated(bool activated);

    // How the game was opened this time ("none", "local" or "server"); set by the root controller.
    YString* pushSource;
    // Levels loaded since the last counted session end.
    int gamesStarted;
};
