/*
 * Maps the numbered events of the screens to ad actions and answers the framework's ad facade with
 * status codes. MainAdSystem::adEvent asks whatToDo for an action and carries out the few that
 * have an effect here: hiding the native banner, clearing the loaded flags and pausing. The pause
 * leaves a flag that later resume events read, so the order of events matters. MainAdLogic is
 * separate and looks at the ad layer only to learn whether ads are on; its route between levels
 * ends in a flag on the game screen.
 */
#include "promo/MainAdSystem.h"

#include "framework/Device.h"
#include "framework/Preferences.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/BaseElement.h"
#include "play/GameController.h"
#include "progress/YVirtualCurrencyExtender.h"
#include "promo/BannerSystemManager.h"
#include "promo/InterstitialBannerSystem.h"
#include "screens/MainRootController.h"

// --- native ads: no provider exists ---

void NativeAd::timelineFinished(Timeline* timeline)
{
    // Timeline 1 is the one hideNativeBanner plays for a delayed removal, so only its end takes
    // the banner out. The parent holds the banner, so the pointer is cleared once it has been
    // removed.
    if (banner && banner->getTimelinesCount() > 1 && timeline == banner->getTimeline(1)) {
        if (banner->parent)
            banner->parent->removeChild(banner);
        banner = nullptr;
    }
}

NativeAdsMgr* NativeAdsMgr::instance()
{
    static NativeAdsMgr shared;
    return &shared;
}

BaseElement* NativeAdsMgr::getBanner()
{
    // Cleared first, so that when no provider has a banner, show and hide do not reach the one
    // chosen by an earlier call.
    lastProvider = nullptr;
    for (NativeAd* provider : providers) {
        BaseElement* e = provider->getBanner();
        if (!e)
            continue;
        e->setAnchors(36);
        // Shifts by half of what scaling takes away: a width of 200 at scale 0.5 gives x = 50, and
        // scale 1 gives 0.
        e->x = e->width * (1.0f - e->scaleX) * 0.5f;
        e->y = e->height * (1.0f - e->scaleY) * 0.5f;
        lastProvider = provider;
        return e;
    }
    return nullptr;
}

bool NativeAdsMgr::hasOffer() const
{
    for (NativeAd* provider : providers)
        if (provider->hasOffer())
            return true;
    return false;
}

void NativeAdsMgr::show()
{
    if (lastProvider)
        lastProvider->show();
}

void NativeAdsMgr::hide()
{
    if (lastProvider)
        lastProvider->hide();
}

// --- the screens' events ---

void MainAdSystem::init()
{
    adsEnabled = true;
    // Read here and not at each event, so both flags hold the preference as it was at init.
    // Without preferences ads stay on.
    const bool fullVersion = prefs && prefs->getBooleanForKey(ascii("PREFS_FULL_VERSION"));
    if (fullVersion)
        adsEnabled = false;
    showAds = adsEnabled;
    shownAdType = -1;
    nextPreload = -1;
    resumingAds = true;
    wasInited = false;
    adWasShownBeforePause = false;
    nativeAdLoaded = regularAdLoaded = false;
    nativeWasShown = regularWasShown = false;
    numberOfRegularAdsShown = numberOfNativeAdsShown = 0;
    lastHostView = nullptr;
    currentNativeBanner = nullptr;
}

int MainAdSystem::whatToDo(int event)
{
    // This return also skips the changes to resumingAds below, so events that arrive while ads are
    // off leave no trace.
    if (!showAds || event < 0 || event > 23)
        return -1;
    switch (event) {
    case 0: case 2: case 7: case 10: case 11: case 12:
        return 3;
    case 3: case 8: case 9: case 13: case 16: case 19:
        return 0;
    case 15:
        return 1;
    case 17:
        return 6;
    case 18: {
        // Event 20 suppresses one resume. With an ad shown before the pause, the events 20, 18, 18
        // give -1, -1, 4, because the flag is read before it is set again.
        const int action = resumingAds && adWasShownBeforePause ? 4 : -1;
        resumingAds = true;
        return action;
    }
    case 20:
        resumingAds = false;
        return -1;
    case 21: {
        // Unlike event 18, this one ignores a preceding event 20.
        const int action = adWasShownBeforePause ? 4 : -1;
        resumingAds = true;
        return action;
    }
    case 22:
        return Device::getNetworkType() == 2 ? 5 : -1;
    case 23:
        return Device::getNetworkType() == 1 ? 5 : -1;
    default: // 1, 4, 5, 6, 14
        return -1;
    }
}

void MainAdSystem::clearShownLoaded()
{
    if (shownAdType == 1)
        nativeAdLoaded = false;
    else if (shownAdType == 0)
        regularAdLoaded = false;
}

bool MainAdSystem::adEvent(int event, View*)
{
    if (!showAds) {
        hideNativeBanner(true);
        return false;
    }
    // Must come before the action runs: pauseAds does nothing until this is set.
    wasInited = true;
    switch (whatToDo(event)) {
    case 0:
        hideNativeBanner(true);
        break;
    case 1:
        // Has to precede the hide, which resets shownAdType to -1; after that neither loaded flag
        // would be cleared.
        clearShownLoaded();
        hideNativeBanner(true);
        break;
    case 3:
        return true;
    case 6:
        pauseAds();
        break;
    // Actions 4, 5 and -1 end here with no effect.
    default:
        break;
    }
    return false;
}

void MainAdSystem::pauseAds()
{
    if (!showAds || !wasInited)
        return;
    // Saved before the hide below wipes shownAdType; events 18 and 21 read it.
    adWasShownBeforePause = shownAdType != -1;
    if (adWasShownBeforePause) {
        clearShownLoaded();
        hideNativeBanner(true);
    }
}

void MainAdSystem::hideNativeBanner(bool immediately)
{
    NativeAdsMgr::instance()->hide();
    if (BaseElement* e = currentNativeBanner) {
        for (int i = 0; i < e->getTimelinesCount(); ++i)
            e->stopTimeline(i);
        ScreenSizeMgr::detach(e);
        // With fewer than two timelines there is no timeline 1 to play, so the banner goes at once
        // even when a delayed removal was asked for.
        if (immediately || e->getTimelinesCount() < 2) {
            if (e->parent)
                e->parent->removeChild(e);
        } else {
            e->setName(ascii("NATIVE_BANNER_TO_REMOVE"));
            e->playTimeline(1);
        }
    }
    // Dropped even while timeline 1 is still playing, so a second call does not touch the
    // departing banner.
    currentNativeBanner = nullptr;
    shownAdType = -1;
}

// --- the policy ---

int MainAdLogic::adBannerStatus(int)
{
    // No banner network is built into this game.
    return 0;
}

int MainAdLogic::adInterstitialStatus(int event)
{
    // Answered before the check for ads, so the full version gets 2 as well.
    if (event == AD_SYSTEM_EVENT_CARTOONS_VIDEO)
        return 2;
    if (ads && !ads->isAdsEnabled())
        return 8;
    // The stored values are loaded on the first call that gets this far and kept from then on.
    if (!read) {
        read = true;
        counter = prefs ? prefs->getIntForKey(ascii("PREFS_INTL_CNTR")) : 0;
        notFirst = prefs && prefs->getBooleanForKey(ascii("PREFS_INTL_NFIRST"));
    }
    // A counter of 0 gives 6 here and 7 for event 3; with another value both give 8.
    if (event == 2)
        return counter != 0 ? 8 : 6;
    if (event == 3)
        return counter == 0 ? 7 : 8;
    if (event >= 4 && event <= 6) {
        // Stays at -1, -1 when neither the hook nor a root can tell the level, which passes the
        // last-level test below.
        std::pair<int, int> level{-1, -1};
        if (currentLevel)
            level = currentLevel();
        else if (MainRootController* root = MainRootController::instance)
            level = {root->packToPlay, root->levelToPlay};
        // No interstitial after the game's very last level.
        if (level.first == 11 && level.second == 19)
            return 8;
        if (auto* system = dynamic_cast<InterstitialBannerSystem*>(BannerSystemManager::sharedInstance()->getBannerSystem(
                BANNER_SYSTEM_INTERSTITIAL, BANNER_LOCATION_BETWEEN_LEVELS)))
            system->raiseLevelEventCount();
        betweenLevelsSeen = true;
        return 5;
    }
    return 8;
}

void MainAdLogic::disableAds()
{
    if (prefs)
        prefs->setBooleanForKey(true, ascii("PREFS_FULL_VERSION"), true);
    bannerHided();
}

void MainAdLogic::bannerShown()
{
    ScreenSizeMgr::emulatePhysicalResolutionWithOffset(0, static_cast<float>(AdSystem::bannerHeight()), 1000.0f);
}

void MainAdLogic::bannerHided()
{
    ScreenSizeMgr::resetEmulatedPhysicalResolution(1000.0f);
}

void MainAdLogic::interstitialShown()
{
    // A hook, when set, replaces the route through the root entirely.
    if (onInterstitialShown) {
        onInterstitialShown();
        return;
    }
    MainRootController* root = MainRootController::instance;
    if (!root || !root->getCurrentController())
        return;
    if (auto* game = dynamic_cast<GameController*>(root->getCurrentController()))
        game->interstitialShown();
}

void MainAdLogic::showHouseInterstitial()
{
    if (onHouseInterstitial) {
        onHouseInterstitial();
        return;
    }
    MainRootController* root = MainRootController::instance;
    if (!root || !root->getCurrentController())
        return;
    AdSystem::hideBanner();
    // Shown on the first frame of the next level.
    if (GameController* game = root->getGameController())
        game->interstitialPending = true;
}

// The threshold is 99, so 98.9 earns nothing and 99.0 earns the unit.
void MainAdLogic::onVideoShown(float percent)
{
    // A video watched to its end earns one unit.
    if (percent >= 99.0f)
        YVirtualCurrencyExtender::earn(1.0, -1);
}
