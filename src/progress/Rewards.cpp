/*
 * Keeps at most one active challenge, takes it from start or restore to its end, and adds incoming
 * content to the player's stock. checkChallenge reports a win or an expiry as an event but leaves
 * the challenge active; onEventFinished then marks it finished, and onShowInterstitial ends it.
 * activeIndex names the challenge in the registry and has to match the object held, since events
 * and descriptions are looked up by it.
 */
#include "progress/Rewards.h"

#include <string>

#include "framework/Preferences.h"
#include "framework/ResourceLookup.h"
#include "framework/YString.h"
#include "framework/native/DateTime.h"
#include "platform/host/Trace.h"
#include "progress/Challenge.h"
#include "progress/MainPreferences.h"

namespace {

bool named(YString* s, const char* expected)
{
    // A null string matches nothing.
    return s && s->asUtf8() == expected;
}

} // namespace

// [SECTION] RewardsProxy

void RewardsProxy::event(YString* name, bool showInterstitial)
{
    platform::trace::line("rewards " + utf8Of(name) + " value=0 show=" + (showInterstitial ? "1" : "0"));
}

void RewardsProxy::eventWithValue(YString* name, int value, bool showInterstitial)
{
    platform::trace::line("rewards " + utf8Of(name) + " value=" + std::to_string(value) +
                          " show=" + (showInterstitial ? "1" : "0"));
}

// [SECTION] Rewards

Rewards* Rewards::sharedRewards()
{
    static Rewards* rewards = static_cast<Rewards*>(alloc()->init());
    return rewards;
}

void Rewards::setActiveChallenge(Challenge* active)
{
    dropActive();
    challenge = active;
    ownsChallenge = false;
}

void Rewards::dropActive()
{
    // The fields are cleared before the release, so code that runs while the challenge is
    // destroyed finds none active. A challenge set by setActiveChallenge is borrowed and is not
    // released.
    Challenge* held = challenge;
    const bool owned = ownsChallenge;
    challenge = nullptr;
    ownsChallenge = false;
    if (held && owned)
        held->release();
}

void Rewards::startChallenge(int index)
{
    // Ending deletes the stored index, which a restore is about to use.
    if (challenge)
        endChallenge();
    // The caller sets activeIndex to the same index; this method leaves it alone. An unknown index
    // leaves no challenge active.
    Challenge* made = ChallengeInfo::getChallenge(index);
    if (made) {
        // This reference is the one dropActive gives back.
        made->retain();
        challenge = made;
        ownsChallenge = true;
    }
    challengeFinished = false;
}

void Rewards::endChallenge()
{
    if (challenge) {
        challenge->cleanup();
        dropActive();
        challengeFinished = false;
    }
    // The key goes even when no challenge is active, so a stale index cannot be restored later.
    if (prefs)
        prefs->deleteKey(ascii("CURRENT_CHALLENGE"), false);
}

void Rewards::restoreChallenge()
{
    activeIndex = prefs ? prefs->getIntForKey(ascii("CURRENT_CHALLENGE")) : 0;
    // Index 0 stands for no challenge, which is why onStartChallenge also refuses an index that is
    // not above 0.
    if (activeIndex == 0)
        return;
    // An index the registry lacks (an edited save) makes no challenge; its keys stay as they are.
    if (!ChallengeInfo::getChallenge(activeIndex)) {
        activeIndex = 0;
        return;
    }
    startChallenge(activeIndex);
    challenge->restore();
}

bool Rewards::checkChallenge()
{
    if (!challenge || challengeFinished)
        return false;
    // Expiry is tested before the win, so a challenge that is both is reported as failed. Until
    // challengeFinished is set, each further call reports the result again.
    if (challenge->isExpired()) {
        event(ascii("failChallenge"), true);
        return true;
    }
    if (challenge->isWin()) {
        eventWithValue(ascii(ChallengeInfo::name(activeIndex)), 1, true);
        return true;
    }
    return false;
}

void Rewards::cancelChallenge()
{
    if (!challenge)
        return;
    endChallenge();
    event(ascii("cancelChallenge"), false);
}

YString* Rewards::getActiveChallengeDescription()
{
    const int id = challenge ? ChallengeInfo::descriptionString(activeIndex) : 0;
    return id && resourceMgr ? resourceMgr->getString(id) : nullptr;
}

void Rewards::onStartChallenge(YString* name, int year, int month, int day)
{
    activeIndex = 0;
    if (YNative::DateTime::isExpiredAt(Challenge::clock(), year, month, day))
        return;
    const int index = ChallengeInfo::indexOf(utf8Of(name).c_str());
    if (index <= 0)
        return;
    activeIndex = index;
    startChallenge(activeIndex);
    // Stored after startChallenge, because that ends a running challenge and so deletes this very
    // key.
    if (prefs)
        prefs->setIntForKey(activeIndex, ascii("CURRENT_CHALLENGE"), false);
    challenge->setEndDate(year, month, day);
    challenge->start();
    if (delegate)
        delegate->onChallengeUpdated();
}

void Rewards::onEventFinished(YString* name, bool shown)
{
    // With no interstitial to wait for, the delegate is told at once and the challenge stays
    // unfinished.
    if (!shown) {
        if (delegate)
            delegate->onEventFinishedWithoutInterstitial();
        return;
    }
    // Other events, such as one about content, do not finish the challenge.
    if (challenge && (named(name, ChallengeInfo::name(activeIndex)) || named(name, "failChallenge")))
        challengeFinished = true;
}

void Rewards::onEventFailed(YString* name)
{
    if (delegate)
        delegate->onEventFinishedWithoutInterstitial();
}

void Rewards::onShowInterstitial()
{
    // Ending waits until the result is on show, and the delegate hears of the change before it is
    // told about the interstitial.
    if (challengeFinished) {
        endChallenge();
        if (delegate)
            delegate->onChallengeUpdated();
    }
    if (delegate)
        delegate->onShowChallengeInterstitial();
}

void Rewards::onHideInterstitial()
{
    if (delegate)
        delegate->onHideChallengeInterstitial();
}

void Rewards::onContent(YString* type, int amount)
{
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences)
        return;
    if (named(type, "sp"))
        preferences->alterSPCount(amount);
    else if (named(type, "hint"))
        preferences->alterHintsCount(amount);
    else
        return;
    if (refreshCounters)
        refreshCounters();
}
