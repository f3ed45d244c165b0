#pragma once
// What the promotion components that appear over a level ask of the screen under them: the curtain
// promo of the pause menu, the feed's interstitial and the cross-promotion view. Declared here
// because the game screen implements them and the promotion library lies above this one.
// Main thread only.
class BaseBanner;
class BaseElement;
class PromoView;
class YString;

class PromoBannerDelegate {
public:
    virtual ~PromoBannerDelegate() = default;
    // A link of the game's own ("lk:..."), from a banner or a curtain.
    virtual void openInternalLink(YString* link) = 0;
    virtual void promoBannerOpen() = 0;
    virtual void promoBannerClose() = 0;
};

class InterstitialBannerDelegate {
public:
    virtual ~InterstitialBannerDelegate() = default;
    virtual void interstitialOpened(BaseBanner* banner) = 0;
    virtual void interstitialClosed(BaseBanner* banner) = 0;
    virtual void interstitialActionPressed(BaseBanner* banner) = 0;
    virtual void interstitialCancelPressed(BaseBanner* banner) = 0;
    // The buttons the interstitial wears; autoreleased.
    virtual BaseElement* provideActionButton(BaseBanner* banner) = 0;
    virtual BaseElement* provideCloseButton(BaseBanner* banner) = 0;
};

class PromoViewDelegate {
public:
    virtual ~PromoViewDelegate() = default;
    virtual void promoOpened(PromoView* view) = 0;
    virtual void promoClosed(PromoView* view) = 0;
};
