#pragma once
// MainPreferences: the game's save data over Preferences. For now it holds what the application
// shell, the level elements and the game scene need of it: the launch count (through
// Preferences::init), the first-run defaults, the push token, play sessions, the age-gate answers,
// the snowflakes taken per level, the seasonal hat, a level's best stars and the superpower stock
// with its one-time grants and tip flag. Main thread only.
//
// Level progress lives twice: in the preference cache under per-level keys, and in an in-memory
// mirror that init loads and every setter writes together with the cache; getters read the mirror.
#include <functional>

#include "framework/Preferences.h"

enum class ScoreRecord { Recorded, NotBetter, Refused };

class MainPreferences : public Preferences {
public:
    Y_OBJECT_ALLOC(MainPreferences)

    MainPreferences* init() override;
    void dealloc() override;

    // The first-run defaults, not saved at once.
    virtual void resetToDefaults();

    // The preferences of the running game; null while they are not a MainPreferences.
    static MainPreferences* shared();

    static constexpr int PACKS_COUNT = 12;
    static constexpr int MAX_LEVELS_IN_PACK = 20;
    // 15, or 20 in the last pack; 0 outside the packs.
    static int levelsInPack(int pack);

    // Snowflakes stored for a level, from the mirror; 0 for a pack or level outside the game.
    int getLevelSnowflakes(int pack, int level);
    // Stores n under "PREFS_SNOWFLAKES_" with "_<pack>_<level>" and in the mirror, without saving.
    // A pack or level outside the game is ignored.
    void setLevelSnowflakes(int pack, int level, int n);
    int getTotalCollectedSnowflakes();
    // The hat is earned with the 40th snowflake.
    bool isThemeHatBought();
    // Earned and worn together; not saved.
    void setThemeHatBought(bool bought);
    // Worn: off when switched off; else on once earned, or when exactly 40 snowflakes are taken.
    bool isThemeHatOn();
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
    // Best stars of a level (0 to 3) from its star bits in the mirror; 0 for a pack or level
    // outside the game.
    int getLevelBestStars(int pack, int level);

    // Records a won level (stars, status, the next level, snowflakes, the score); does not save.
    ScoreRecord recordWonLevel(int pack, int level, int stars, bool blueStar, int score, int snowflakes,
                               bool usedSuperpower, bool usedHint);

    // The superpower stock. Changing it saves at once. A negative change never takes the stock
    // below 0 and marks superpowers as spent on this install.
    void alterSPCount(int delta);
    // One-time superpower grants already made, a bit each ("PREFS_STUCK_SUPERPOWER"): true when
    // any bit of mask is set; setStuckSP adds the bits and saves.
    bool getStuckSP(int mask);
    void setStuckSP(int mask);
    // True when superpowers were spent (or their tip shown) before; otherwise marks it, saves and
    // returns false, so the tip shows once per install.
    bool setTipShownFlagForPower();

    // Whether this run was opened from a local notification; false at every start.
    virtual bool isLocalNotificationActivated();
    virtual void setLocalNotificationActivated(bool activated);

    // How the game was opened this time ("none", "local" or "server"); set by the root controller.
    YString* pushSource;
    // Levels loaded since the last counted session end.
    int gamesStarted;
    // The snowflakes of every level, [pack][level]; the slots beyond a pack's levels stay 0.
    int levelSnowflakes[PACKS_COUNT][MAX_LEVELS_IN_PACK];
    // The star bits of every level, [pack][level]: bit n once won with n stars, bit 4 the blue star.
    int levelStarBits[PACKS_COUNT][MAX_LEVELS_IN_PACK];
    // Now in milliseconds since 1970, for the session stamps: the wall clock unless a test sets
    // a clock of its own.
    std::function<double()> nowMSec;

private:
    void loadProgressMirror();
};
