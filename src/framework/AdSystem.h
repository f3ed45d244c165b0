#pragma once
// The framework's ad facade for interstitials: screens tell it what happens and the game's policy
// object decides whether a house interstitial belongs there. No ad network exists; the banner
// calls answer nothing. Main thread only.

// The game's ad policy.
class AdLogic {
public:
    virtual ~AdLogic() = default;
    virtual int adBannerStatus(int event) = 0;
    virtual int adInterstitialStatus(int event) = 0;
    virtual void disableAds() = 0;
    virtual void bannerLoaded() = 0;
    virtual void bannerShown() = 0;
    virtual void bannerHided() = 0;
    virtual void interstitialShown() = 0;
    // Status 5: the house's own interstitial from the banner feed.
    virtual void showHouseInterstitial() = 0;
    virtual void onVideoShown(float percent) = 0;
    virtual bool isBannerShowForEvent(int event) = 0;
};

// Event numbers of `AdSystem::event`.
enum AdSystemEvent {
    AD_SYSTEM_EVENT_BETWEEN_LEVELS = 4,
    AD_SYSTEM_EVENT_CARTOONS_OPENED = 13,
    AD_SYSTEM_EVENT_CARTOONS_VIDEO = 14,
};

namespace AdSystem {

// Takes ownership; the earlier policy is deleted. Null removes it.
void setup(AdLogic* logic);
AdLogic* logic();
// Asks the policy; status 5 shows the house interstitial. Always 0.
int event(int event);
void hideBanner();
void disableAds();
int bannerHeight();
bool popShouldCallResume(int kind);

} // namespace AdSystem
