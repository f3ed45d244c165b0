#pragma once
// The game's platform glue: it makes the MainApplication and hands push and local notifications to
// the game's classes.
#include "graphics/app/AppDelegate.h"

class MainAppDelegate : public AppDelegate {
public:
    // The token as lower-case hexadecimal is stored, posted to the push server, and reported.
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token) override;
    void didFailToRegisterForRemoteNotifications() override;
    void didReceiveRemoteNotification(YDictionary* userInfo) override;
    // The integer value of the user info's first key goes to the root controller; -1 without one.
    void didReceiveLocalNotification(YDictionary* userInfo) override;
    // Logs that a notification was opened, never what it says: its text and data are the
    // player's, and the log is not a place for them.
    void notificationOpened(const std::string& message, YDictionary* additionalData) override;

    // Two lower-case hexadecimal digits a byte, high digit first.
    static std::string hexToken(const std::vector<uint8_t>& token);

protected:
    Application* createApplication() override;
};
