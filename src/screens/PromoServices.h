#pragma once
// PromoServices: what the screens ask of the promotion subsystem (banners, the ad layer, cross
// promotion and the outside ad provider). The screens own the interface and the promotion library,
// which lies above them, installs the real one in the root controller; until it does, the default answers nothing: no
// banner system, no ads, no promotion.
#include <memory>
#include <string>
#include <vector>

class BaseElement;
class MainRootController;
class ViewController;
class YObject;
struct MoreGamesBanner;
namespace levelselect {
struct SponsorshipPage;
}

class PromoServices {
public:
    // The ad layer's events the screens report.
    enum {
        AD_EVENT_LOADING_SHOWN = 0,
        AD_EVENT_SUSPENDED = 17,
        AD_EVENT_RESUMED = 18,
    };

    virtual ~PromoServices() = default;

    using Factory = std::unique_ptr<PromoServices> (*)(MainRootController* root);
    // The program installs the promotion library's own before the root controller exists; each
    // root controller then makes its services with it (the default when none was installed).
    static Factory& factory()
    {
        static Factory installed = nullptr;
        return installed;
    }
    static std::unique_ptr<PromoServices> create(MainRootController* root)
    {
        return factory() ? factory()(root) : std::make_unique<PromoServices>();
    }

    // The banner systems of every location are registered with the banner manager.
    virtual void registerBannerSystems() {}
    // The banner feed is fetched again.
    virtual void fetchXml() {}
    // A new play session began: the banner systems forget what they showed once per session.
    virtual void onNewSession() {}
    // An event of the ad layer (`MainAdSystem::adEvent`): 0 the loading screen shown (with its
    // view), 16 back on the menu from a child, 17 suspended, 18 resumed. True when an ad belongs
    // there.
    virtual bool adEvent(int event, YObject* data) { return false; }
    // The game's ad policy becomes the ad layer's logic (`AdSystem::setup`).
    virtual void setupAdSystem() {}
    // The banner feed's segmentation data (age, push state) is sent.
    virtual void pushSegmentationData() {}
    // The cross-promotion check after the start-up screen and each level started from the menu.
    virtual void checkCrossPromotion() {}
    // The outside ad provider's request for `location`.
    virtual void requestOutsideProvider(int location) {}

    // The curtain promo of a location (0 the main menu), an element for the menu's view, or null
    // while there is none.
    virtual BaseElement* createCurtainPromo(int location) { return nullptr; }
    // An open curtain is closed (its own toggle); false when it was closed already.
    virtual bool closeCurtainIfOpen(BaseElement* promo) { return false; }
    // The house interstitial of a location: the banner system's play sessions between shows (0
    // while there is no system), the levels to win before the first, and the element of the
    // banner to show now (it names itself "interstitial"), or null.
    virtual int interstitialSessions(int location) { return 0; }
    virtual int interstitialAfterLevels(int location) { return 0; }
    virtual BaseElement* createInterstitial(int location) { return nullptr; }
    // The interstitial's close button.
    virtual void closeInterstitial(BaseElement* interstitial) {}
    // The cartoons screen of a pack (-1 none), made but not yet added; null without one.
    virtual ViewController* createCartoonsScreen(ViewController* parent, int pack) { return nullptr; }
    // The cartoon episodes of the feed, and whether one is not watched yet.
    virtual int episodeCount() { return 0; }
    virtual bool isThereUnwatchedEpisode() { return false; }
    // The episode feed is fetched again (a fetch under way is left alone).
    virtual void fetchEpisodes() {}
    // A pack's episode: false when it has none; else whether it can be played, and its title.
    virtual bool episodeForPack(int pack, bool& available, std::string& title) { return false; }
    // The level select's page 0: the feed's more-games banners in list order (those without a
    // picture included: the list skips them), the outside provider's state, and the active
    // sponsorship's page when it has its art (false: none).
    virtual void moreGamesBanners(std::vector<MoreGamesBanner>& out) {}
    virtual bool outsideHasBanners() { return false; }
    virtual void outsideShown() {}
    virtual bool sponsorshipPage(levelselect::SponsorshipPage& page) { return false; }
};
