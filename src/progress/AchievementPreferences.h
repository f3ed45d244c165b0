#pragma once
// The achievements' progress in the save data: one percentage (0 to 100) per achievement in the
// global preferences, under "PREFS_ACHIEVEMENT__<full id>". Setters do not save; the percentages
// reach the disk with the next save of the preferences. Without preferences every percentage
// reads 0 and setting does nothing. Main thread only.
#include <map>
#include <string>

class YDictionary;
class YString;

extern YString* const PREFS_ACHIEVEMENT_; // "PREFS_ACHIEVEMENT_"

class AchievementPreferences {
public:
    static void setAchievementPercent(YString* fullId, double percent);
    static double getAchievementPercent(YString* fullId);
    static void setAchievementPercent(const std::string& fullId, double percent);
    static double getAchievementPercent(const std::string& fullId);
    // The preference key of one achievement.
    static YString* progressKey(YString* fullId);
    // Reports every achievement again from its stored percentage, for a new game service.
    static void pushAllAchievements();
    // Full id → YNumber (double) for every achievement above 0; autoreleased.
    static YDictionary* getAchievementsProgress();
    // The same as a plain map, for code that keeps no framework objects.
    static std::map<std::string, double> achievementsProgress();
};
