#pragma once
// The game's 44 achievements. Each is a constant-initialised global of this module, so the scene's
// statics are valid before any static initialiser runs; Achievement::all() lists them in table
// order. Progress is kept as a percentage in the preferences (AchievementPreferences), reported to
// the game service (SocialGamingNetwork) and, when an achievement first completes there, shown as
// a banner. Main thread only.
#include <string>
#include <vector>

class AchievementPreferences;
class Achievement;

// The banner queue's hook: the banners live above this library, so the root installs the function
// that queues one (AchievementNotification::addAchievement). Unset, nothing is shown.
using AchievementBannerHook = void (*)(const Achievement*);

enum AchievementType : int {
    ACHIEVEMENT_EVENT = 0,
    ACHIEVEMENT_COUNTER = 2,
    ACHIEVEMENT_PACK_STARS = 3,
};

class Achievement {
public:
    constexpr Achievement(const char* name, int titleStringId, AchievementType type, int target, int iconQuad)
        : name(name), titleStringId(titleStringId), type(type), iconQuad(iconQuad), target(target)
    {
    }
    Achievement(const Achievement&) = delete;
    Achievement& operator=(const Achievement&) = delete;

    // Registers the progress store (unused: the store is the global preferences) and the banner hook.
    static void setup(AchievementPreferences* prefs, AchievementBannerHook banner = nullptr);
    static void setBannerHook(AchievementBannerHook banner);
    // Every achievement in table order.
    static const std::vector<Achievement*>& all();
    // By short name or full id; null when none matches.
    static Achievement* find(const std::string& nameOrId);
    // Queues the banner of the achievement with that full id; false when none matches.
    static bool queueBannerForId(const std::string& fullId);

    // The three calls the game makes.
    void achieve();
    void absoluteValue(int value);
    void increment(int n);

    // The report kinds behind them.
    void achieveUnlock();
    void achieveWithAbsoluteValue(int value);
    void achieveWithRelativeValue(int n);
    void achieveWithAbsolutePercent(double percent);

    // The full id on the game service ("grp.<app id>.<name>").
    const std::string& id() const;

    const char* const name;
    const int titleStringId; // string table 363
    const AchievementType type;
    const int iconQuad; // atlas 345; -1 = none
    const int target;

private:
    void showBanner() const;
    // Made on first use and kept for the process (the table itself is constant-initialised).
    mutable const std::string* fullId_ = nullptr;
};

// Pack completed: the last level of pack 1 to 12 won, by pack from 0.
extern Achievement* const acBoxCompleted[12];
// Every star of a pack (three times its level count), by pack from 0.
extern Achievement* const acBoxCompletedPerfect[12];
// Taps and drags that turned a fan.
extern Achievement* const acFans100;
// Ropes cut by swipes.
extern Achievement* const acRopesCutted500;
// Stars taken, and those taken by a winged candy.
extern Achievement* const acStarsCollected200;
extern Achievement* const acFlyStars20;
// Bubbles popped by a tap.
extern Achievement* const acBubblesPopped50;
// Candies sent through a sock.
extern Achievement* const acHatToHat20;
// World pauses by a pause switch.
extern Achievement* const acPaused200;
// Bombs that went off.
extern Achievement* const acBombExploded50;
// Winged candies that lost their wings.
extern Achievement* const acCandyDesyncro10;
// Shield switches between the creatures.
extern Achievement* const acWumpetSwitched20;
// Whole turns of a clock's hand, clockwise and counter-clockwise.
extern Achievement* const acFullClockCW20;
extern Achievement* const acFullClockCCW20;
// A creature fed while the other greets it.
extern Achievement* const acGreetingFeed;
// Two shield switches within a third of a second.
extern Achievement* const acFastTurn;
// The world paused while a candy sits in a creature's feed box.
extern Achievement* const acFeedFreeze;
// Disco balls that stood in a laser's line (once per laser and level).
extern Achievement* const acLaserBlocked10;
// Lassos thrown between two candies.
extern Achievement* const acLassoMaster;
// Both candies of a lasso level eaten within 0.9 s.
extern Achievement* const acTiedTogether;
// Distance the creature's flying support travels.
extern Achievement* const acHoverboarder;
// Candies meeting while the magnet is on (once per switching on).
extern Achievement* const acMagnetize100;
