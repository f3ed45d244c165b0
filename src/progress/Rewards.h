#pragma once
// Challenges as the game reports to them. The rewards network behind them does nothing on this
// platform, so no challenge is ever active unless a test installs one; the game still asks and
// reports as it would. Main thread only.
#include <cstdint>

// What a challenge is told: 1 test, 2 level won (value = stars), 3 chain links cut on a level
// (value = count), 4 an ancestor ate the candy (value 1). Pack and level from 0.
struct ChallengeAction {
    int32_t type;
    int32_t pack;
    int32_t level;
    int32_t value;
};

class Challenge {
public:
    virtual ~Challenge() = default;
    virtual void onChallengeAction(const ChallengeAction& action) = 0;
};

class Rewards {
public:
    static Rewards* sharedRewards();

    bool isChallengeActive() const { return challenge != nullptr; }
    // Null while none is active.
    Challenge* activeChallenge() const { return challenge; }
    // Not owned; null ends it.
    void setActiveChallenge(Challenge* active) { challenge = active; }

private:
    Challenge* challenge = nullptr;
};
