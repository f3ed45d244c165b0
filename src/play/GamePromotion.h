#pragma once
// GamePromotion: what the game screen asks of the promotion systems (banners, interstitials,
// cross-promotion, the ad layer), which live in a library above it. The default answers that
// there is nothing to show; the promotion library installs the real one. Main thread only.
#include "math/ValueTypes.h"

class BaseBanner;
class BaseElement;
class InterstitialBannerDelegate;
class PromoBannerDelegate;
class PromoViewDelegate;
class YString;

class GamePromotion {
public:
    virtual ~GamePromotion() = default;

    // The one in use: the installed one, else the default.
    static GamePromotion* shared();
    // Not owned; null goes back to the default.
    static void install(GamePromotion* promotion);

    // The pause menu's curtain banner, shown (and opened at once when it may be forced open), or
    // null when the curtain system has nothing to show.
    virtual BaseElement* createPauseCurtainBanner(PromoBannerDelegate* delegate) { return nullptr; }
    // The pause menu, and the curtain made above with it, came or went: the trace says whether
    // the curtain's buttons take taps.
    virtual void pauseCurtainShown(BaseElement* curtain, bool shown) {}
    // The between-levels interstitial to add to the head-up display, or null when none is due (too
    // few levels won, no banner, caps reached).
    virtual BaseElement* createInterstitial(InterstitialBannerDelegate* delegate) { return nullptr; }
    // The cross-promotion view for the creature at `creature`, or null when it should not show;
    // a view made counts as shown this session.
    virtual BaseElement* createCrossPromoView(PromoViewDelegate* delegate, Vector creature) { return nullptr; }
    // Closes a view made above; false for anything else.
    virtual bool closeCrossPromoView(BaseElement* view) { return false; }
    // A banner's id (−1: none), its link and its button text.
    virtual int bannerId(BaseBanner* banner) { return -1; }
    virtual YString* bannerLink(BaseBanner* banner) { return nullptr; }
    virtual YString* bannerText(BaseBanner* banner) { return nullptr; }
};
