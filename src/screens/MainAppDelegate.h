#pragma once
// The game's platform glue: it makes the MainApplication and hands push and local notifications to
// the game's classes.
#include <string>
#include <vector>

#include "graphics/app/AppDelegate.h"
#include "graphics/app/ProgramRunner.h"
#include "screens/LevelRun.h"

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

    // The game run in this process with its stdout silenced: a tool's own report is what it
    // prints, not the runs' last lines. Gives the run loop's exit status.
    static int runSilently(const platform::ProgramOptions& options, const ProgramHooks& hooks);
    // The resources looked up but not loaded since the resource manager went strict, as
    // "ID (FILE)"; strict mode ends.
    static std::vector<std::string> takeStrictMisses();

    // The level maps' linter: every file checked as the scene would load it.
    int checkMaps(const std::vector<std::string>& files) override;
    // Every level of "sortedlist.xml" replayed from "maps/hints.bin" as --hint --follow-hint
    // plays it, each with its level run's resources only; "P:L won stars S time T frames N" (or
    // "lost at T", "playing", "not played") a level, then "solutions: K/N won with 3 stars". A
    // map digest that differs from mapsHashes, or a lookup of a resource the run did not load, is
    // named on stderr. 0 when every level wins with 3 stars and nothing is named.
    int checkSolutions(const platform::ProgramOptions& options) override;
    // Every screen and popup walked from a fresh save (Crawl.cpp): a line a screen with its
    // buttons, then "crawled N screens, M buttons"; each failure on stderr.
    int crawl(const platform::ProgramOptions& options) override;
    // Every level played badly from its recorded solution (PlayCheck.cpp): a line a level with
    // what its runs came to, then a summary; each failure on stderr.
    int checkPlay(const platform::ProgramOptions& options) override;
    // --map FILE: a file that cannot be read is a usage error (2); --level PACK:LEVEL: a level the
    // bundle's lists lack or whose map file is missing too. A map the check refuses: its errors
    // on stderr as the linter says them, exit 1.
    int prepareLevelRun(const platform::ProgramOptions& options) override;
    // --challenge: a name the challenges' registry lacks (or "NoneChallenge") is a usage error (2).
    int prepareChallenge(const platform::ProgramOptions& options) override;
    // Names the level the game screen holds (PACK:LEVEL from 1, or the map file) with its latest
    // decided attempt: "playing" while none is, "won stars S score X time T" (the level time of
    // the deciding step, to the millisecond) or "lost" (also while the restart after it plays).
    bool levelRunStatus(std::string& line) override;
    bool levelRunEnded(int& status) override;
    // --cloud on|off: "PREFS_CLOUD_STORAGE_ON" stored and saved, as the settings switch does; on
    // merges with the cloud and sends the stock.
    void applyLaunchOptions(const platform::ProgramOptions& options) override;
    // A launch to the menu starts on the start-up, menu and common packs (HeadStart.h) for the
    // screen's size; a run straight into a level starts nothing.
    void beginLaunch(const platform::ProgramOptions& options) override;
    ~MainAppDelegate() override;

protected:
    Application* createApplication() override;

private:
    LevelRun levelRun_;
    ChallengeOffer challengeOffer_;
};
