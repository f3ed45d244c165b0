#pragma once
// The curtain banners of one screen location and which of them the curtain shows: a weighted
// rotation kept across launches in the preferences, paging to the neighbours, and a banner the
// feed may ask to be opened by itself in some launches. Main thread only.
#include "promo/BaseBanner.h"

class CurtainBannerSystemDelegate {
public:
    virtual ~CurtainBannerSystemDelegate() = default;
    virtual void bannerSystemUpdated(bool canChange) = 0;
};

class CurtainBannerSystem : public BaseBannerSystem {
public:
    Y_OBJECT_ALLOC(CurtainBannerSystem)

    CurtainBannerSystem* initWithLocation(BannerSystemLocation location);

    void cacheWithXMLNode(XMLNode* root) override;
    bool hasBannersToShow() const override;
    void onNewSession() override { forceShowed = false; }

    BaseBanner* getCurrentBanner();
    bool canChangeBanner() const;
    void showNextBanner();
    void showPrevBanner();
    void skipBanner();
    bool shouldForce() const;
    BaseBanner* getForcedBanner();
    void setForceShowed();
    void iterateBanner();

    int forceShowId = -1;
    int forcedBannerId = -1;
    int currentIndex = 0;
    int currentWeightCount = 0;
    BaseBanner* currentBanner = nullptr; // not retained
    int curtainSessions = 1;
    bool forceShowed = false;
    CurtainBannerSystemDelegate* delegate = nullptr; // not retained

    // The forcing rule for a launch counter and a curtainSessions value.
    static bool forcedInLaunch(int launch, int sessions);

private:
    static bool showable(BaseBanner* banner) { return banner && banner->checkValid(); }
    void step(int direction);
    void storeRotation();
};
