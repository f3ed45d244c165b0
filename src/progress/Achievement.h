#pragma once
// The achievements as the game reports to them. Until the achievement table, its progress store
// and its banners come, an achievement is its name and every report is written to a record that
// tests read. Each achievement the game reports to is a global of this module, as in the real
// table; adding one is one line in Achievement.cpp. Main thread only.
#include <string>
#include <vector>

class Achievement {
public:
    constexpr explicit Achievement(const char* name) : name(name) {}
    Achievement(const Achievement&) = delete;
    Achievement& operator=(const Achievement&) = delete;

    // Adds n steps to the achievement's progress.
    void increment(int n);
    // Unlocks the achievement at once.
    void achieve();

    // The short name, as the game service knows it after the prefix ("acHoverboarder").
    const char* const name;

    struct Report {
        std::string name;
        int count;
        bool unlocked = false; // achieve(), not increment()
    };
    // Every report since the last clearReports(), oldest first.
    static const std::vector<Report>& reports();
    // The steps reported to one achievement since the last clearReports().
    static int reportedSteps(const std::string& name);
    // How often the achievement was unlocked since the last clearReports().
    static int unlocks(const std::string& name);
    static void clearReports();
};

// Distance the creature's flying support travels.
extern Achievement* const acHoverboarder;
// Disco balls that stood in a laser's line (once per laser and level).
extern Achievement* const acLaserBlocked10;
// Stars taken, and those taken by a winged candy.
extern Achievement* const acStarsCollected200;
extern Achievement* const acFlyStars20;
// Winged candies that lost their wings.
extern Achievement* const acCandyDesyncro10;
// Candies meeting while the magnet is on (once per switching on).
extern Achievement* const acMagnetize100;
// Both candies of a lasso level eaten within 0.9 s.
extern Achievement* const acTiedTogether;
// A creature fed while the other greets it.
extern Achievement* const acGreetingFeed;
// Bombs that went off.
extern Achievement* const acBombExploded50;
// Two shield switches within a third of a second.
extern Achievement* const acFastTurn;
// Shield switches between the creatures.
extern Achievement* const acWumpetSwitched20;
// Candies sent through a sock.
extern Achievement* const acHatToHat20;
// Whole turns of a clock's hand, clockwise and counter-clockwise.
extern Achievement* const acFullClockCW20;
extern Achievement* const acFullClockCCW20;
// The last level of pack 1 to 12 won: acBox01Completed … acBox12Completed, by pack from 0.
extern Achievement* const acBoxCompleted[12];
// Bubbles popped by a tap.
extern Achievement* const acBubblesPopped50;
// Taps and drags that turned a fan.
extern Achievement* const acFans100;
// World pauses by a pause switch.
extern Achievement* const acPaused200;
// Lassos thrown between two candies.
extern Achievement* const acLassoMaster;
// Ropes cut by swipes.
extern Achievement* const acRopesCutted500;
// The world paused while a candy sits in a creature's feed box.
extern Achievement* const acFeedFreeze;
