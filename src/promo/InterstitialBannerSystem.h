#pragma once
// The house's full-screen banners after the menu has loaded (location 2) and between levels
// (location 3): whether one may show now (caps per session, day, week, month, lifetime and per
// banner, counted in the preferences) and which one (the heaviest first, then a weighted random
// pick). Main thread only.
#include <cstdint>

#include "math/Pcg32.h"
#include "promo/BaseBanner.h"

class InterstitialBannerSystem : public BaseBannerSystem {
public:
    Y_OBJECT_ALLOC(InterstitialBannerSystem)

    InterstitialBannerSystem* initWithLocation(BannerSystemLocation location);

    void cacheWithXMLNode(XMLNode* root) override;
    void recalculateShowCounts();
    bool canShow() const;
    // Why `canShow` says no ("lifetime", "month", "week", "day", "session"), or null.
    const char* blockedBy() const;
    BaseBanner* getBannerToShow();
    BaseBanner* getGameBannerToShow();
    static void incrementShowsThisSession();
    void incrementShowsCount(BaseBanner* banner);
    int getInterstitialSessions() const { return interstitialSessions; }
    // The ad policy's between-levels event.
    void raiseLevelEventCount();

    // The choice alone, counting nothing: the heaviest banner on the first pick, a weighted draw
    // after it; null when no banner has weight.
    BaseBanner* pick();
    // Shows of one banner ("KEY_INTERSTITIAL_TIMES_SHOWN_<id>_1").
    int timesShown(int bannerId) const;

    int picks = 0;
    int maxPerSession = -1;
    int maxPerDay = -1;
    int maxPerWeek = -1;
    int maxPerMonth = -1;
    int maxPerLifetime = -1;
    int interstitialSessions = 1;
    int maxPerBanner = -1;
    int showCrossPromoAfter = -1;
    int showCrossPromoInterval = -1;
    int levelEventCount = 0;
    // Seeded from the clock at start; tests seed it.
    Pcg32 random;

    // Picks that passed the caps plus cross-promotion views, since the process started.
    static int s_showsThisSession;

private:
    void trace(const char* what) const;
};
