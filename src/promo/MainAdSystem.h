#pragma once
// The ad layer of the game: the screens' state changes (`adEvent`) and the policy behind the
// framework's ad facade (`MainAdLogic`). No ad network and no native ads exist, so the only lasting
// effects are the pause and resume bookkeeping and the house interstitial between levels.
// Main thread only.
#include <functional>
#include <utility>
#include <vector>

#include "framework/AdSystem.h"
#include "graphics/timeline/TimelineDelegate.h"

class BaseElement;
class View;

// Events the screens report (`MainAdSystem::adEvent`).
enum MainAdEvent {
    MAIN_AD_EVENT_LOADING = 0,
    MAIN_AD_EVENT_GAME = 1,
    MAIN_AD_EVENT_PAUSE = 2,
    MAIN_AD_EVENT_RESUME_GAME = 3,
    MAIN_AD_EVENT_RESULT = 7,
    MAIN_AD_EVENT_MENU = 9,
    MAIN_AD_EVENT_BOXES = 10,
    MAIN_AD_EVENT_LEVELS = 11,
    MAIN_AD_EVENT_SETTINGS = 12,
    MAIN_AD_EVENT_CHILD_CLOSED = 16,
    MAIN_AD_EVENT_SUSPEND = 17,
    MAIN_AD_EVENT_RESUME = 18,
    MAIN_AD_EVENT_SETTINGS_OTHER = 19,
    MAIN_AD_EVENT_LEVEL_PLAYED_5S = 22,
    MAIN_AD_EVENT_LEVEL_WON = 23,
};

// The base of native-ad providers; none exists here.
class NativeAd : public TimelineDelegate {
public:
    ~NativeAd() override = default;
    void timelineFinished(Timeline* timeline) override;
    virtual BaseElement* getBanner() { return nullptr; }
    virtual void fetchBanner() {}
    virtual bool hasOffer() const { return false; }
    virtual void show() {}
    virtual void hide() {}

protected:
    BaseElement* banner = nullptr; // not retained: its parent holds it
};

class NativeAdsMgr : public NativeAd {
public:
    static NativeAdsMgr* instance();
    BaseElement* getBanner() override;
    bool hasOffer() const override;
    void show() override;
    void hide() override;

    std::vector<NativeAd*> providers; // not owned; empty in this game
private:
    NativeAd* lastProvider = nullptr;
};

// The ad layer's state for one session; the session's promotion services own it.
class MainAdSystem {
public:
    // Reads whether the game is the full version, which shows no ads.
    MainAdSystem() { init(); }
    void init();
    // True exactly when the event's action is 3.
    bool adEvent(int event, View* view);
    int whatToDo(int event);
    void pauseAds();
    void hideNativeBanner(bool immediately);
    bool isAdsEnabled() const { return adsEnabled; }

    bool adsEnabled = true;
    bool showAds = true;
    int shownAdType = -1; // -1 none, 0 regular, 1 native
    int nextPreload = -1;
    bool resumingAds = true;
    bool wasInited = false;
    bool adWasShownBeforePause = false;
    bool nativeAdLoaded = false, regularAdLoaded = false;
    bool nativeWasShown = false, regularWasShown = false;
    int numberOfRegularAdsShown = 0, numberOfNativeAdsShown = 0;
    View* lastHostView = nullptr;
    BaseElement* currentNativeBanner = nullptr;

private:
    void clearShownLoaded();
};

class MainAdLogic : public AdLogic {
public:
    // The session's ad layer, which says whether ads are on; without one they are.
    const MainAdSystem* ads = nullptr;
    // The level being played (pack, level, from 0); the root's by default.
    std::function<std::pair<int, int>()> currentLevel;
    // Where status 5 and a shown interstitial go; the root's game screen by default.
    std::function<void()> onHouseInterstitial;
    std::function<void()> onInterstitialShown;

    int adBannerStatus(int event) override;
    int adInterstitialStatus(int event) override;
    void disableAds() override;
    void bannerLoaded() override {}
    void bannerShown() override;
    void bannerHided() override;
    void interstitialShown() override;
    void showHouseInterstitial() override;
    void onVideoShown(float percent) override;
    bool isBannerShowForEvent(int event) override { return adBannerStatus(event) == 1; }

private:
    bool read = false;
    int counter = 0;
    bool notFirst = false;
    bool betweenLevelsSeen = false;
};
