#pragma once
// Rewards: the one registry of challenges and the bridge to the rewards network. The network is
// not present on this platform: its outgoing hooks (RewardsProxy) only say what they were asked
// under --trace, and nothing calls the incoming callbacks but the command line's stand-in
// (--challenge) and tests. Main thread only.
#include <cstdint>
#include <functional>

#include "framework/YObject.h"

class Challenge;
class YString;

// What a challenge is told: 1 test, 2 level won (value = stars), 3 chain links cut on a level
// (value = count), 4 an ancestor ate the candy (value 1). Pack and level from 0.
struct ChallengeAction {
    int32_t type;
    int32_t pack;
    int32_t level;
    int32_t value;
};

enum {
    CHALLENGE_ACTION_TEST = 1,
    CHALLENGE_ACTION_LEVEL_WON = 2,
    CHALLENGE_ACTION_CHAINS_CUT = 3,
    CHALLENGE_ACTION_ANCESTOR_ATE_CANDY = 4,
};

// How the screen that shows the challenge button hears about changes.
class RewardsDelegate {
public:
    virtual ~RewardsDelegate() = default;
    virtual void onChallengeUpdated() {}
    virtual void onShowChallengeInterstitial() {}
    virtual void onHideChallengeInterstitial() {}
    virtual void onEventFinishedWithoutInterstitial() {}
};

// The network's outgoing hooks. Without a network: "rewards NAME value=V show=0|1" under --trace
// (value=0 for a plain event), and no interstitial.
class RewardsProxy : public YObject {
public:
    virtual void event(YString* name, bool showInterstitial);
    virtual void eventWithValue(YString* name, int value, bool showInterstitial);
    virtual bool showInterstitial() { return false; }
    virtual bool canShowInterstitial() { return false; }
};

class Rewards : public RewardsProxy {
public:
    Y_OBJECT_ALLOC(Rewards)

    // Made on first use, never destroyed.
    static Rewards* sharedRewards();

    // The network's callbacks.
    virtual void onContent(YString* type, int amount);
    virtual void onStartChallenge(YString* name, int year, int month, int day);
    virtual void onEventFinished(YString* name, bool shown);
    virtual void onEventFailed(YString* name);
    virtual void onShowInterstitial();
    virtual void onHideInterstitial();

    virtual bool isChallengeActive() { return challenge != nullptr; }
    // Null while none is active.
    virtual Challenge* activeChallenge() { return challenge; }
    // The stored "CURRENT_CHALLENGE", made active and restored.
    virtual void restoreChallenge();
    // Reports a decided challenge to the network; true when it did.
    virtual bool checkChallenge();
    virtual void cancelChallenge();
    // Ends the active challenge and makes the registry's `index` active (not stored, not started).
    virtual void startChallenge(int index);
    virtual void endChallenge();

    // The localised description of the active challenge; null without one.
    YString* getActiveChallengeDescription();

    // Test hook: `active` becomes the active challenge without a reference (null: none).
    void setActiveChallenge(Challenge* active);

    // Set by the screen on show while it is active; not retained.
    RewardsDelegate* delegate;
    int activeIndex;
    bool challengeFinished;
    // Refreshes the visible stock counters after content came in; set by the root.
    std::function<void()> refreshCounters;

private:
    void dropActive();

    Challenge* challenge;
    bool ownsChallenge;
};
