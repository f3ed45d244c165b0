#pragma once
// MainPreferences: the game's save data over Preferences. Main thread only.
//
// Level progress lives twice: in the preference cache under per-level keys, and in an in-memory
// mirror (PACK_LEVEL_FAST_ACCESS) that init loads and every level setter writes together with the
// cache; level getters and totals read the mirror. Level setters never save: the host saves once a
// level is decided, so a result reaches the disk in one atomic write.
//
// The superpower and hint stocks, the best scores and a pending pushed gift sit beside MD5 digests
// bound to the device id; a digest that does not match zeroes a stock and blocks score recording.
//
// The file is split by concern: MainPreferences.cpp (init, reset, the level model),
// MainPreferencesStock.cpp (stocks and digests), MainPreferencesCounters.cpp (sessions, counters,
// flags, the age gate and the system parameters).
#include <cstdint>
#include <functional>

#include "framework/Preferences.h"

class YString;

enum LevelStatus : int32_t {
    LEVEL_LOCKED = 0,
    LEVEL_OPEN = 1,
    LEVEL_WON = 2,
};

enum PackStatus : int32_t {
    PACK_LOCKED = 0,
    PACK_OPEN = 1,
    PACK_UNREVEALED = 2, // unlocked, the level select still has to show it
};

// What became of a won level's score.
enum class ScoreRecord { Recorded, NotBetter, Refused };

// The mirror record of one level.
struct LevelProgress {
    int32_t starBits;   // bit n: won with n stars; bit 4: the blue star
    int32_t bestScore;
    int32_t status;     // LevelStatus
    int32_t snowflakes; // collected in the level
    uint8_t hintBought; // 0 or 1
};

class MainPreferences : public Preferences {
public:
    Y_OBJECT_ALLOC(MainPreferences)

    static constexpr int PACKS_COUNT = 12;
    static constexpr int MAX_LEVELS_IN_PACK = 20;
    static constexpr int BOXES_AT_START = 1;
    static constexpr int MAX_RECORDED_SCORE = 6000;
    // The hunt's snowflakes that earn the hat.
    static constexpr int HAT_SNOWFLAKES = 40;
    // Total stars (blue ones included) that open each pack.
    static const int PACK_UNLOCK_VALUES[PACKS_COUNT];
    // [pack][level]; levels 15 to 19 of packs 0 to 10 stay zero.
    static LevelProgress PACK_LEVEL_FAST_ACCESS[PACKS_COUNT][MAX_LEVELS_IN_PACK];

    MainPreferences* init() override;
    void dealloc() override;
    // First start and the settings screen's progress reset; saves.
    virtual void resetToDefaults();

    // The preferences of the running game; null while they are not a MainPreferences.
    static MainPreferences* shared();
    // 15, or 20 in the last pack; 0 outside the packs.
    static int levelsInPack(int pack);
    // Called by a reset so the hint offer forgets its state; empty until the hint offer sets it.
    static std::function<void()> prefsResetHook;

    // --- Levels (a level not inside its pack is ignored by setters and reads as 0) ---
    void setLevelStars(int pack, int level, int stars, bool blue);
    void setLevelStarsEncoded(int pack, int level, int bits);
    void clearLevelStars(int pack, int level);
    void setLevelStatus(int pack, int level, int status);
    void setLevelScore(int pack, int level, int score);
    void setLevelSnowflakes(int pack, int level, int n);
    void setLevelHint(int pack, int level, bool bought);
    int getLevelStatus(int pack, int level);
    int getLevelBestScores(int pack, int level);
    int getLevelSnowflakes(int pack, int level);
    bool isLevelHintBought(int pack, int level);
    bool isBlueStarCollected(int pack, int level);
    int getLevelBestStars(int pack, int level);

    // A won level: stars, won state, the next level opened, the score under the digest rule and
    // the snowflakes when more. Does not save: the caller saves right after.
    ScoreRecord recordWonLevel(int pack, int level, int stars, bool blueStar, int score, int snowflakes,
                               bool usedSuperpower, bool usedHint);

    // --- Leaderboards (MainPreferencesLeaderboards.cpp) ---
    // Reports every pack's sum while the scores digest holds, up to the first pack with a best
    // score below 0 or above 6000.
    void updateLeaderbord() override;
    // The sum of the pack's best scores; false when one is below 0 or above 6000 or the pack does
    // not exist.
    bool packScoreSum(int pack, int& sum);

    // --- Packs ---
    int getPackStatus(int pack);
    void setPackStatus(int pack, int status);
    // Opens levels 0 to n-1 that are locked and marks a locked pack unrevealed; saves.
    void unlockPackLocal(int pack, int n);
    void unlockPack(int pack, int n);
    bool isPackShouldBeUnlocked(int pack);

    // --- Totals over the mirror ---
    int getTotalCollectedStarsInPack(int pack, bool withBlue);
    int getTotalCollectedStars();
    int getTotalCollectedBlueStars();
    int getTotalLevelsWon();
    int getTotalPacksCompleted();
    bool isPackPerfect(int pack);
    int get3StarPackCount();
    int getTotalPacksUnlocked();
    int starsNeededToUnlock();
    int getLastOpenedPack();
    int getTotalCollectedSnowflakes();

    // --- Last played level and the level select ---
    void setLastPlayedLevel(int pack, int level);
    bool isLastPlayedLevel(int pack, int level);
    YString* getLastPlayedLevelString();
    // The level to continue with; a stored level outside the packs gives pack 0 level 0.
    void getPackAndLevelForPlay(int& pack, int& level);
    void setActivePack(int pack);
    int getActivePack();
    void setScrollToPack(int pack);
    int getScrollToPack();
    void setScrollToNextPack(bool scroll);
    bool getScrollToNextPack();
    void setGameCompleted(bool completed);
    bool isGameCompleted();
    void setShowEndScreen(bool show);
    bool showEndScreen();
    bool shouldHideRestartButton();

    // --- The seasonal hat, earned with the 40th snowflake ---
    bool isThemeHatBought();
    // Earned and worn together; not saved.
    void setThemeHatBought(bool bought);
    // Off when switched off; else on once earned, or when exactly 40 snowflakes are taken.
    bool isThemeHatOn();
    void toggleThemeHat();

    // --- Stock and digests ---
    // A count whose digest fails is repaired to 0 and saved first.
    int getSPCount();
    int getHintsCount();
    // An unlimited stock is shown as the infinity mark and never spent. No gift, purchase or key
    // of the save data makes one unlimited, so both answer no here.
    virtual bool isSPUnlim();
    virtual bool isHintsUnlim();
    // Saves; a negative change never takes a stock below 0 and marks it as spent on this install.
    void alterSPCount(int delta);
    void alterHintsCount(int delta);
    void setSPHash();
    void setHintsHash();
    bool isSPHashValid();
    bool isHintsHashValid();
    bool isSPHashValid(YString* digest, int n);
    bool isHintsHashValid(YString* digest, int n);
    bool isOldSPHashValid();
    bool isOldSPHashValid(YString* digest, int n);
    YString* spStringForValue(int n);
    YString* hintsStringForValue(int n);
    YString* oldSpStringForValue(int n);
    bool getStuckSP(int mask);
    void setStuckSP(int mask);
    // True when superpowers were spent (or their tip shown) before; otherwise marks it, saves and
    // returns false, so the tip shows once per install.
    bool setTipShownFlagForPower();
    void saveScoresHash();
    bool isScoresHashOK();
    YString* getGiftHash();
    YString* getOldGiftHash();
    bool isGiftHashValid();
    bool isOldGiftHashValid();
    void storeGiftHash(YString* digest);
    void resetGiftState();
    // False when this run has no lasting device id: stocks read 0 and no digest is rewritten.
    static bool deviceIdUsable();

    // --- Sessions and counters ---
    // A start within 10 s of the previous one only moves the start stamp; a later one reports the
    // session start. The first launch stamps the install.
    virtual void startSession();
    // Adds a session of more than 10 s to the time in game and reports it; saves the end stamp.
    virtual void endSession();
    double getTotalTimeInGame();
    double getFirstLaunchDate();
    int getDaysAfterInstall();
    YString* getLaunchAppVersion();
    bool checkForFirstRun(bool mark);
    int getHintsUsedCount();
    void incrementHintsUsedCount();
    int getSPUsedCount();
    void incrementSPUsedCount();
    int getHintPanelShowedCount();
    void incrementHintPanelShowedCount();
    int getHintPopupShowedCount();
    void incrementHintPopupShowedCount();
    int getBannersSeenCount();
    void incrementBannersSeenCount();
    int getBannersClickedCount();
    void incrementBannersClickedCount();
    void incrementInterstitialsSeenCount();
    int getVideoButtonPressedCount();
    void incrementVideoButtonPressedCount();

    // --- Flags ---
    virtual void setNotificationsToken(YString* token);
    virtual YString* getNotificationsToken();
    virtual bool isLocalNotificationActivated();
    virtual void setLocalNotificationActivated(bool activated);
    int getCountOfCartoons();
    void setCountOfCartoons(int n);
    bool shouldShowNewCartoonPopup();
    void setShouldShowNewCartoonPopup(int n);
    bool isEpisodesWasLoaded();
    void setEpisodesWasLoadedTrue();
    bool getCoppaShowed();
    void setCoppaShowed(bool showed);
    int getUserAge();
    void setUserAge(int age);
    virtual bool isCoppaRestricted();
    void setCoppaRestricted(bool restricted);
    bool isInstallTracked();
    void setInstallTracked();
    void setCohort(int cohort);
    // Whether the age gate is still to be shown.
    virtual bool shouldShowCoppa();
    // Three rewarded on-demand adverts a day.
    bool adOnDemandLeft();
    void alterAdOnDemandAmount(int delta);
    YObject* getApplicationSystemParameter(YAppSystemParameterType type) override;

    // How the game was opened this time ("none", "local" or "server"); set by the root controller.
    YString* pushSource;
    // Levels loaded since the last counted session end.
    int gamesStarted;
    // Now in milliseconds since 1970: the wall clock unless a test sets a clock of its own. Every
    // session stamp, day number and install date is read from it.
    std::function<double()> nowMSec;

private:
    void loadProgressMirror();
    void checkDigestsAtStart(int storedVersion);
    int checkedCount(YString* countKey, YString* hashKey);
    void alterCount(int delta, YString* countKey, YString* hashKey, YString* usedKey);
    YString* scoresDigest();
    YString* giftDigest(YString* deviceText);
    double nowSeconds();
    int64_t installMoment = 0; // the first getDaysAfterInstall's reading, for the process
};
