#include "promo/MainPromotion.h"

#include <memory>

#include "framework/YString.h"
#include "promo/BannerSystemManager.h"
#include "promo/CurtainBannerSystem.h"
#include "promo/EpisodeListManager.h"
#include "promo/PromoBanner.h"
#include "screens/MainRootController.h"
#include "screens/MenuController.h"

// The main menu's curtain sends the game's own links to the menu.
class MainPromoServices::MenuLinks : public PromoBannerDelegate {
public:
    explicit MenuLinks(MainRootController* root) : root(root) {}
    void openInternalLink(YString* link) override
    {
        if (MenuController* menu = dynamic_cast<MenuController*>(root->getChild(MainRootController::ROOT_CHILD_MENU)))
            menu->openInternalLink(link);
    }
    void promoBannerOpen() override {}
    void promoBannerClose() override {}

private:
    MainRootController* root;
};

MainPromoServices::MainPromoServices(MainRootController* owner) : root(owner), links(new MenuLinks(owner)) {}

MainPromoServices::~MainPromoServices()
{
    delete links;
}

void MainPromoServices::registerBannerSystems()
{
    if (registered)
        return;
    registered = true;
    BannerSystemManager* manager = BannerSystemManager::sharedInstance();
    for (BannerSystemLocation location :
         {BANNER_LOCATION_MAIN_MENU, BANNER_LOCATION_BETWEEN_LEVELS, BANNER_LOCATION_PAUSE_MENU}) {
        // Another root controller of this process registered them already.
        if (manager->getBannerSystem(BANNER_SYSTEM_CURTAIN, location))
            continue;
        CurtainBannerSystem* system = CurtainBannerSystem::alloc()->initWithLocation(location);
        manager->addBannerSystem(system);
        system->release();
    }
}

void MainPromoServices::fetchXml()
{
    if (registered)
        BannerSystemManager::sharedInstance()->fetchXml();
}

void MainPromoServices::onNewSession()
{
    if (registered)
        BannerSystemManager::sharedInstance()->onNewSession();
}

void MainPromoServices::pushSegmentationData()
{
    if (pushSent)
        return;
    pushSent = true;
    BannerSystemManager::sharedInstance()->pushSegmentationData();
}

BaseElement* MainPromoServices::createCurtainPromo(int location)
{
    if (!registered)
        return nullptr;
    PromoBanner* promo = PromoBanner::allocAndAutorelease()->initWithLocation(static_cast<BannerSystemLocation>(location));
    if (!promo)
        return nullptr;
    promo->showBanner();
    promo->delegate = links;
    return promo;
}

bool MainPromoServices::closeCurtainIfOpen(BaseElement* element)
{
    PromoBanner* promo = dynamic_cast<PromoBanner*>(element);
    if (!promo || promo->isClosed())
        return false;
    promo->togglePromo();
    return true;
}

int MainPromoServices::episodeCount()
{
    return static_cast<int>(EpisodeListManager::sharedELM()->episodes().size());
}

bool MainPromoServices::isThereUnwatchedEpisode()
{
    return EpisodeListManager::isThereUnwatchedEpisode();
}

void MainPromoServices::fetchEpisodes()
{
    EpisodeListManager::sharedELM()->startFetching();
}

bool MainPromoServices::episodeForPack(int pack, bool& available, std::string& title)
{
    Episode* episode = EpisodeListManager::sharedELM()->getEpisodeForPack(pack);
    if (!episode)
        return false;
    available = episode->isAvailable();
    title = episode->getLocalizedString()->asUtf8();
    return true;
}

BaseElement* MainGamePromotion::createPauseCurtainBanner(PromoBannerDelegate* delegate)
{
    BaseBannerSystem* system =
        BannerSystemManager::sharedInstance()->getBannerSystem(BANNER_SYSTEM_CURTAIN, BANNER_LOCATION_PAUSE_MENU);
    if (!system || !system->hasBannersToShow())
        return nullptr;
    PromoBanner* promo = PromoBanner::allocAndAutorelease()->initWithLocation(BANNER_LOCATION_PAUSE_MENU);
    if (!promo)
        return nullptr;
    promo->delegate = delegate;
    promo->showBanner();
    if (PromoBanner::canBeForceShownOnPauseScreen())
        promo->togglePromo();
    return promo;
}

int MainGamePromotion::bannerId(BaseBanner* banner)
{
    return banner ? banner->id : -1;
}

YString* MainGamePromotion::bannerLink(BaseBanner* banner)
{
    return banner ? banner->url : nullptr;
}

YString* MainGamePromotion::bannerText(BaseBanner* banner)
{
    return banner ? banner->getString() : nullptr;
}

namespace {

std::unique_ptr<PromoServices> makeServices(MainRootController* root)
{
    return std::make_unique<MainPromoServices>(root);
}

} // namespace

void installPromotion()
{
    static MainGamePromotion gamePromotion;
    GamePromotion::install(&gamePromotion);
    PromoServices::factory() = makeServices;
}
