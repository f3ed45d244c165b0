#pragma once
// The game's side of the game service: signs the player in through a GameServiceBackend, reports
// achievement percentages one at a time, never lowering what the service was told, and keeps two
// archives per player in the data folder: the reports that failed ("storedAchievements2_…", resent
// at the next sign-in) and the highest percentage reported per achievement ("cachedAchievements_…",
// in a throwaway profile written once, when the client ends).
// The player id names them only through its MD5, so no id ever reaches a path. Every call is a
// silent no-op without a client or a signed-in player. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "progress/GameServiceBackend.h"

class SocialGamingNetwork {
public:
    // 1 percent, 2 step, 3 unlock and value reporting.
    static int Type;
    // 5: no banner when the local percentage was already 100.
    static int Mode;

    // The client over the backend, which starts signing in; Type 1, Mode 4.
    static void setup(std::unique_ptr<GameServiceBackend> backend);
    static void cleanUp();
    static bool isSocialNetworkAvailable();
    static bool isPlayerLoggedIn();
    static bool isNotificationHided() { return true; }
    static GameServiceBackend* backend();

    // The popups that show achievements and leaderboards; set by the screens.
    static std::function<void()> achievementsViewOpener;
    static std::function<void()> leaderboardsViewOpener;
    static void showAchievementsView();
    static void showLeaderboardsView();
    static void updateAchievementsProgress();

    static bool reportAchievementPercent(const std::string& fullId, double percent);
    // Not used by a percent-reporting service.
    static bool reportAchievementValue(const std::string& fullId, int value) { return false; }
    static bool reportAchievementAbsoluteValue(const std::string& fullId, int value) { return false; }
    static bool reportAchievementUnlock(const std::string& fullId) { return false; }
    static void reportScoreForCategory(int64_t score, const std::string& category);
    // Category and score pairs, reported together.
    static void reportScoresForCategories(const std::vector<std::pair<std::string, int64_t>>& scores);

    static bool isSignInButtonNeeded() { return false; }
    static void signInButtonPressed() {}
    static const char* getProviderName();

    // Called when the player signs in, after the stored reports went out: the leaderboards'
    // update (MainPreferences::updateLeaderbord) is installed here by the preferences' owner.
    static std::function<void()> onSignedIn;

    // What the client holds, for the popups and tests.
    static std::map<std::string, double> cachedAchievements();
    static std::map<std::string, double> storedAchievements();
    static int queuedReports();
    // "storedAchievements2_<md5>" and "cachedAchievements_<md5>" in the data folder; empty when
    // nobody is signed in.
    static std::string storedArchivePath();
    static std::string cachedArchivePath();
    // -1 when signed out.
    static int getUnlockedAchievementsCount();
};
