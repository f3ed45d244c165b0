#pragma once
// The challenge kinds and their registry. A challenge counts the actions the game reports into the
// save data (written without a save: the next save point writes them), so that a timed challenge
// runs on across launches. Start times are "shifted time": signed seconds since 31 December 2004,
// 00:00 local time. Main thread only.
#include <cstdint>
#include <functional>

#include "framework/YObject.h"
#include "progress/Rewards.h"

class YString;

class Challenge : public YObject {
public:
    Y_OBJECT_ALLOC(Challenge)

    static constexpr int PACKS = 12;

    virtual bool isWin() { return false; }
    virtual bool isLoose() { return false; }
    // The end date from the save data (the kinds add their own keys).
    virtual void restore();
    virtual void start() {}
    // Deletes the end date's keys (the kinds delete theirs first).
    virtual void cleanup();
    virtual int percentCompleted() { return 0; }
    // -1: no time limit.
    virtual int minutesLeft() { return -1; }
    virtual void restart() { start(); }
    // Kept in the members and under the three date keys.
    virtual void setEndDate(int year, int month, int day);
    // False for an invalid date; true once now is past 00:00 of the end date.
    virtual bool isExpired();
    // "D.M.YYYY", autoreleased.
    virtual YString* getExpirationDate();
    virtual void onChallengeAction(const ChallengeAction& action) {}

    // Seconds since 1970 of now; wall-clock time unless a test puts its own in.
    static std::function<double()> clock;
    static int32_t getShiftedTime();
    static int32_t shiftedTimeAt(double seconds);

    int32_t endYear;
    int32_t endMonth;
    int32_t endDay;
    int32_t id;
};

class TestChallenge : public Challenge {
public:
    Y_OBJECT_ALLOC(TestChallenge)
    static TestChallenge* create();
    static TestChallenge* createWithID(int id);

    bool isWin() override { return won; }
    void start() override { won = false; }
    int percentCompleted() override { return won ? 100 : 0; }
    void onChallengeAction(const ChallengeAction& action) override;

    bool won;
};

// Ten chain links within 15 minutes; a level counts only what it improves on its best.
class ChainCutChallenge : public Challenge {
public:
    Y_OBJECT_ALLOC(ChainCutChallenge)
    static ChainCutChallenge* create();
    static ChainCutChallenge* createWithID(int id);
    ChainCutChallenge* init() override;

    bool isWin() override { return won; }
    bool isLoose() override;
    void restore() override;
    void start() override;
    void cleanup() override;
    int percentCompleted() override;
    int minutesLeft() override;
    void onChallengeAction(const ChallengeAction& action) override;

    bool won;
    int32_t startTime;
    int32_t targetCount;
    int32_t timeLimitMinutes;
};

// The ancestor eats the candy on 5 levels of each of the 12 packs within a day.
class AncestorAteCandyChallenge : public Challenge {
public:
    Y_OBJECT_ALLOC(AncestorAteCandyChallenge)
    static AncestorAteCandyChallenge* create();
    static AncestorAteCandyChallenge* createWithID(int id);
    AncestorAteCandyChallenge* init() override;

    bool isWin() override { return won; }
    bool isLoose() override;
    void restore() override;
    void start() override;
    void cleanup() override;
    int percentCompleted() override;
    int minutesLeft() override;
    void onChallengeAction(const ChallengeAction& action) override;

    uint32_t levelBits[PACKS];
    bool won;
    int32_t startTime;
    int32_t timeLimitMinutes;
    int32_t levelsPerPack;
};

class WalkthroughChallenge : public Challenge {
public:
    enum StarsFilter { NOSTARS = 0, ANYSTARS = 1, THREESTARS = 2 };
    // TIME: lost 15 minutes after the start; SESSION: no limit, progress lasts one launch.
    enum LimitFilter { TIME = 0, SESSION = 1 };

    Y_OBJECT_ALLOC(WalkthroughChallenge)
    static WalkthroughChallenge* createWith(int id, bool inPack, bool inRow, int count, StarsFilter stars,
                                            LimitFilter limit);
    virtual WalkthroughChallenge* initWith(int id, bool inPack, bool inRow, int count, StarsFilter stars,
                                           LimitFilter limit);

    bool isWin() override { return won; }
    bool isLoose() override;
    void restore() override;
    void start() override;
    void cleanup() override;
    int percentCompleted() override;
    int minutesLeft() override;
    void onChallengeAction(const ChallengeAction& action) override;

    // The consecutive level number of an in-a-row run's last counted level; -1: no run. Not
    // stored, so each launch starts every run again.
    static int lastLevelIndex;
    static constexpr int LEVELS_IN_ALL = 185;

    uint32_t levelBits[PACKS];
    bool won;
    int32_t startTime;
    int32_t timeLimitMinutes;
    int32_t targetCount;
    bool inPack;
    bool inRow;
    StarsFilter starsFilter;
    LimitFilter limitFilter;
};

namespace ChallengeInfo {

constexpr int COUNT = 8;
// The registry's names, index 0 "NoneChallenge".
const char* name(int index);
// Description string (363 << 16) + n, 0 without one.
int descriptionString(int index);
// The registry index of `name`, -1 when it has none.
int indexOf(const char* name);
// An autoreleased challenge of registry index 1..7 with its id set; null for any other.
Challenge* getChallenge(int index);

} // namespace ChallengeInfo
