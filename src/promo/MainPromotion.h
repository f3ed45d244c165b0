#pragma once
// The promotion library behind the seams the screens and the game screen own: the banner systems'
// registration, the feed's refreshes, the push segmentation and the curtain promo of the main menu
// (PromoServices) and of the pause menu (GamePromotion). The program installs both at its start.
#include "play/GamePromotion.h"
#include "promo/MainAdSystem.h"
#include "screens/PromoServices.h"

class MainRootController;

class MainPromoServices : public PromoServices {
public:
    explicit MainPromoServices(MainRootController* root);
    ~MainPromoServices() override;

    void registerBannerSystems() override;
    void fetchXml() override;
    void onNewSession() override;
    void pushSegmentationData() override;
    BaseElement* createCurtainPromo(int location) override;
    bool closeCurtainIfOpen(BaseElement* promo) override;
    bool adEvent(int event, YObject* data) override;
    void checkCrossPromotion() override;
    void setupAdSystem() override;
    int interstitialSessions(int location) override;
    int interstitialAfterLevels(int location) override;
    BaseElement* createInterstitial(int location) override;
    void closeInterstitial(BaseElement* interstitial) override;
    ViewController* createCartoonsScreen(ViewController* parent, int pack) override;
    int episodeCount() override;
    bool isThereUnwatchedEpisode() override;
    void fetchEpisodes() override;
    bool episodeForPack(int pack, bool& available, std::string& title) override;
    void moreGamesBanners(std::vector<MoreGamesBanner>& out) override;
    bool outsideHasBanners() override;
    void outsideShown() override;
    bool sponsorshipPage(levelselect::SponsorshipPage& page) override;

private:
    class MenuLinks;
    class MenuInterstitial;
    MenuLinks* links;
    MenuInterstitial* menuInterstitial;
    bool registered = false;
    bool pushSent = false;
    // The session's ad layer, which the policy set up here reads.
    MainAdSystem ads;
};

class MainGamePromotion : public GamePromotion {
public:
    BaseElement* createPauseCurtainBanner(PromoBannerDelegate* delegate) override;
    void pauseCurtainShown(BaseElement* curtain, bool shown) override;
    BaseElement* createInterstitial(InterstitialBannerDelegate* delegate) override;
    BaseElement* createCrossPromoView(PromoViewDelegate* delegate, Vector creature) override;
    bool closeCrossPromoView(BaseElement* view) override;
    int bannerId(BaseBanner* banner) override;
    YString* bannerLink(BaseBanner* banner) override;
    YString* bannerText(BaseBanner* banner) override;
};

// Puts both in place for the program; called once by its entry.
void installPromotion();
