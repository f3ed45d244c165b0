/*
 * Connects the screens and the game screen to the banner systems, the episode list and the ad
 * layer. installPromotion puts in place a shared object for the game screen and a factory that
 * makes a MainPromoServices for a root controller. The banner systems themselves sit in one
 * manager shared by the whole process, while each services object keeps its own registration flag
 * and ad layer. Much of the menu side returns nothing until registerBannerSystems has run, so that
 * call comes first. Views created here report back through delegates, which the menu side owns and
 * the game screen passes in.
 */
#include "promo/MainPromotion.h"

#include <memory>

#include "framework/AdSystem.h"
#include "framework/YString.h"
#include "game/AdEvents.h"
#include "graphics/widgets/Button.h"
#include "play/Factory.h"
#include "progress/MainPreferences.h"
#include "promo/BannerSystemManager.h"
#include "promo/CartoonsController.h"
#include "promo/CurtainBannerSystem.h"
#include "promo/CrossPromotion.h"
#include "promo/HouseVideo.h"
#include "promo/InterstitialBanner.h"
#include "promo/InterstitialBannerSystem.h"
#include "promo/MainAdSystem.h"
#include "promo/MoreGamesAndSponsorship.h"
#include "promo/EpisodeListManager.h"
#include "promo/PromoBanner.h"
#include "screens/MainRootController.h"
#include "screens/MenuController.h"
#include "screens/MoreGamesElement.h"
#include "screens/SpecialPages.h"

// The main menu's curtain sends the game's own links to the menu.
class MainPromoServices::MenuLinks : public PromoBannerDelegate {
public:
    explicit MenuLinks(MainRootController* root) : root(root) {}
    void openInternalLink(YString* link) override
    {
        // Looked up for each link instead of being kept, so a link that arrives while the root has
        // no menu is dropped.
        if (MenuController* menu = dynamic_cast<MenuController*>(root->getChild(MainRootController::ROOT_CHILD_MENU)))
            menu->openInternalLink(link);
    }
    void promoBannerOpen() override {}
    void promoBannerClose() override {}

private:
    // Not owned; the root must stay valid for as long as this delegate is used.
    MainRootController* root;
};

// The main menu's house interstitial reports to the menu, which keeps the analytics and sounds.
class MainPromoServices::MenuInterstitial : public InterstitialBannerDelegate {
public:
    explicit MenuInterstitial(MainRootController* root) : root(root) {}
    void interstitialOpened(BaseBanner* banner) override
    {
        // An id of -1 stands for no banner, the same value MainGamePromotion::bannerId returns.
        if (MenuController* m = menu())
            m->interstitialOpened(banner ? banner->id : -1);
    }
    void interstitialClosed(BaseBanner*) override
    {
        if (MenuController* m = menu())
            m->interstitialClosed();
    }
    void interstitialActionPressed(BaseBanner* banner) override
    {
        if (MenuController* m = menu())
            m->interstitialActionPressed(banner ? banner->id : -1, banner ? banner->url : nullptr);
    }
    void interstitialCancelPressed(BaseBanner*) override
    {
        if (MenuController* m = menu())
            m->interstitialCancelPressed();
    }
    BaseElement* provideActionButton(BaseBanner* banner) override
    {
        // Without a banner the button is still made, with a null text.
        return ::Factory::createIconAndTextButton(339, ::Factory::quad(339, 0), ::Factory::quad(339, 1), -1,
                                                banner ? banner->getString() : nullptr, 353, -1, nullptr, false, 1.0f,
                                                -1, -1);
    }
    BaseElement* provideCloseButton(BaseBanner*) override
    {
        return ::Factory::createButton(343, ::Factory::quad(343, 10), ::Factory::quad(343, 10), -1, nullptr, false, 1.0f);
    }

private:
    // Null when the root's menu child is absent or of another type; that is why each callback that
    // uses it tests the result.
    MenuController* menu() { return dynamic_cast<MenuController*>(root->getChild(MainRootController::ROOT_CHILD_MENU)); }
    MainRootController* root;
};

// Both delegates are made once and lent as plain pointers to the curtains and interstitials
// created below, so those views must not call them after this object is gone.
MainPromoServices::MainPromoServices(MainRootController* owner)
    : links(new MenuLinks(owner)), menuInterstitial(new MenuInterstitial(owner))
{
}

MainPromoServices::~MainPromoServices()
{
    // The policy reads this session's ad layer: it goes with it.
    if (auto* policy = dynamic_cast<MainAdLogic*>(AdSystem::logic()); policy && policy->ads == &ads)
        AdSystem::setup(nullptr);
    delete links;
    delete menuInterstitial;
}

void MainPromoServices::registerBannerSystems()
{
    if (registered)
        return;
    // Also opens the methods below that test this flag. It belongs to this object while the
    // manager is shared, so a second root's services pass the check above, find the systems
    // present and add none twice.
    registered = true;
    BannerSystemManager* manager = BannerSystemManager::sharedInstance();
    for (BannerSystemLocation location :
         {BANNER_LOCATION_MAIN_MENU, BANNER_LOCATION_BETWEEN_LEVELS, BANNER_LOCATION_PAUSE_MENU}) {
        // Another root controller of this process registered them already.
        if (manager->getBannerSystem(BANNER_SYSTEM_CURTAIN, location))
            continue;
        CurtainBannerSystem* system = CurtainBannerSystem::alloc()->initWithLocation(location);
        manager->addBannerSystem(system);
        // Gives up the reference from alloc once the manager has the system. The same three steps,
        // create, add and release, are used for each kind below.
        system->release();
    }
    // Interstitials use the location after loading where curtains use the main menu, and there is
    // none for the pause menu. A lookup for a location not listed here finds no system registered
    // by this code.
    for (BannerSystemLocation location : {BANNER_LOCATION_AFTER_LOAD, BANNER_LOCATION_BETWEEN_LEVELS}) {
        if (manager->getBannerSystem(BANNER_SYSTEM_INTERSTITIAL, location))
            continue;
        InterstitialBannerSystem* system = InterstitialBannerSystem::alloc()->initWithLocation(location);
        manager->addBannerSystem(system);
        system->release();
    }
    if (!manager->getBannerSystem(BANNER_SYSTEM_MORE_GAMES, BANNER_LOCATION_MAIN_MENU)) {
        MoreGamesBannerSystem* system = MoreGamesBannerSystem::alloc()->initWithLocation(BANNER_LOCATION_MAIN_MENU);
        manager->addBannerSystem(system);
        system->release();
    }
    if (!manager->getBannerSystem(BANNER_SYSTEM_SPONSORSHIP, BANNER_LOCATION_SPONSORSHIP)) {
        SponsorshipSystem* system = SponsorshipSystem::alloc()->init();
        manager->addBannerSystem(system);
        system->release();
    }
}

void MainPromoServices::checkCrossPromotion()
{
    PromoLoader::checkOnce();
}

bool MainPromoServices::adEvent(int event, YObject*)
{
    // The event's data is not passed on, and the ad layer ignores the null view.
    return ads.adEvent(event, nullptr);
}

void MainPromoServices::setupAdSystem()
{
    auto* policy = new MainAdLogic();
    // Set before the policy goes live, because a policy without an ad layer counts ads as on. It
    // is a plain pointer into this object, which is why the destructor has to take the policy out.
    policy->ads = &ads;
    AdSystem::setup(policy);
}

namespace {

InterstitialBannerSystem* interstitials(int location)
{
    // A missing system and one of another type both come out as null, so callers need a single
    // test.
    return dynamic_cast<InterstitialBannerSystem*>(
        BannerSystemManager::sharedInstance()->getBannerSystem(BANNER_SYSTEM_INTERSTITIAL, location));
}

} // namespace

int MainPromoServices::interstitialSessions(int location)
{
    InterstitialBannerSystem* system = registered ? interstitials(location) : nullptr;
    // A new system starts at 1, so the 0 here is told apart from that default.
    return system ? system->getInterstitialSessions() : 0;
}

BaseElement* MainPromoServices::createInterstitial(int location)
{
    InterstitialBannerSystem* system = registered ? interstitials(location) : nullptr;
    // According to the system's header, a pick that passes the caps counts as a show of the
    // session. Call this to show a banner, not to find out whether there is one.
    BaseBanner* banner = system ? system->getBannerToShow() : nullptr;
    if (!banner)
        return nullptr;
    return InterstitialBanner::allocAndAutorelease()->initWithBannerAndDelegate(banner, menuInterstitial);
}

void MainPromoServices::closeInterstitial(BaseElement* interstitial)
{
    // Elements of another type, and null, are ignored.
    if (auto* view = dynamic_cast<InterstitialBanner*>(interstitial))
        view->close();
}

int MainPromoServices::interstitialAfterLevels(int location)
{
    InterstitialBannerSystem* system = registered ? interstitials(location) : nullptr;
    // Without a system the threshold is 0, while a system that was given no value holds -1.
    return system ? system->showCrossPromoAfter : 0;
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
    // Sends once for each services object. Unlike fetchXml and onNewSession, it does not wait for
    // the registration.
    if (pushSent)
        return;
    pushSent = true;
    BannerSystemManager::sharedInstance()->pushSegmentationData();
}

BaseElement* MainPromoServices::createCurtainPromo(int location)
{
    if (!registered)
        return nullptr;
    // The number is cast unchecked, so the caller must pass a value of BannerSystemLocation.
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
    // The call below is a toggle and would open a closed curtain, so a closed one is turned away
    // first. True tells the caller that a curtain was open and has been told to close.
    if (!promo || promo->isClosed())
        return false;
    promo->togglePromo();
    return true;
}

ViewController* MainPromoServices::createCartoonsScreen(ViewController* parent, int pack)
{
    // Not autoreleased here, unlike the views this object creates.
    return CartoonsController::alloc()->initWithParent(parent, pack);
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
    // On false neither output is written, so the caller's earlier values remain.
    if (!episode)
        return false;
    available = episode->isAvailable();
    title = episode->getLocalizedString()->asUtf8();
    return true;
}

void MainPromoServices::moreGamesBanners(std::vector<MoreGamesBanner>& out)
{
    auto* system = dynamic_cast<MoreGamesBannerSystem*>(
        BannerSystemManager::sharedInstance()->getBannerSystem(BANNER_SYSTEM_MORE_GAMES, BANNER_LOCATION_MAIN_MENU));
    YArray<BaseBanner>* banners = system ? system->banners : nullptr;
    // Entries are added to what the list already holds, in the system's own order, which its
    // cacheWithXMLNode sorts from the lightest to the heaviest. A missing system or a null array
    // adds nothing.
    for (int i = 0; banners && i < banners->count(); ++i) {
        BaseBanner* banner = banners->objectAtIndex(i);
        if (!banner)
            continue;
        // A fresh entry each time, so a text, link or image the banner lacks keeps its default and
        // is not carried over from the previous banner.
        MoreGamesBanner entry;
        entry.id = banner->id;
        if (YString* text = banner->getString())
            entry.text = text->asUtf8();
        if (banner->url)
            entry.link = banner->url->asUtf8();
        // Only a file judged a picture is handed on; the list leaves out entries without one.
        if (BaseBanner::imageVerdict(banner->imageId))
            entry.image = banner->getImagePath();
        out.push_back(entry);
    }
}

bool MainPromoServices::outsideHasBanners()
{
    return OutsideBannerProvider::sharedInstance()->hasBanners();
}

void MainPromoServices::outsideShown()
{
    OutsideBannerProvider::sharedInstance()->shown();
}

bool MainPromoServices::sponsorshipPage(levelselect::SponsorshipPage& page)
{
    auto* system = dynamic_cast<SponsorshipSystem*>(
        BannerSystemManager::sharedInstance()->getBannerSystem(BANNER_SYSTEM_SPONSORSHIP, BANNER_LOCATION_SPONSORSHIP));
    // Reads the field directly because getSponsorship throws when there is no active sponsorship,
    // which is an ordinary case here.
    Sponsorship* sponsorship = system ? system->active : nullptr;
    // Its art comes from its archive, which this platform never loads.
    if (!sponsorship || !sponsorship->loaded || !sponsorship->hasBoxSelectImages())
        return false;
    // The page is written only after the checks have passed; on false it is untouched. The texture
    // can be null if that name is not among the loaded ones.
    page.banner = sponsorship->getTexture("box_select_banner.png");
    page.texts = sponsorship->texts;
    page.link = sponsorship->url;
    return true;
}

BaseElement* MainGamePromotion::createPauseCurtainBanner(PromoBannerDelegate* delegate)
{
    BaseBannerSystem* system =
        BannerSystemManager::sharedInstance()->getBannerSystem(BANNER_SYSTEM_CURTAIN, BANNER_LOCATION_PAUSE_MENU);
    // Asked before anything is built, so a pause menu with no valid banner gets no curtain at all.
    if (!system || !system->hasBannersToShow())
        return nullptr;
    PromoBanner* promo = PromoBanner::allocAndAutorelease()->initWithLocation(BANNER_LOCATION_PAUSE_MENU);
    if (!promo)
        return nullptr;
    promo->delegate = delegate;
    // Made with the pause menu, which is hidden until the game pauses.
    promo->traceShown(false);
    promo->showBanner();
    // The forced show is done with a toggle, so it relies on the promo still being closed at this
    // point.
    if (PromoBanner::canBeForceShownOnPauseScreen())
        promo->togglePromo();
    return promo;
}

void MainGamePromotion::pauseCurtainShown(BaseElement* curtain, bool shown)
{
    if (PromoBanner* promo = dynamic_cast<PromoBanner*>(curtain))
        promo->traceShown(shown);
}

BaseElement* MainGamePromotion::createInterstitial(InterstitialBannerDelegate* delegate)
{
    auto* system = dynamic_cast<InterstitialBannerSystem*>(
        BannerSystemManager::sharedInstance()->getBannerSystem(BANNER_SYSTEM_INTERSTITIAL, BANNER_LOCATION_BETWEEN_LEVELS));
    MainPreferences* preferences = MainPreferences::shared();
    // With showCrossPromoAfter at 10, nine levels won give nothing and ten go on. The default of
    // -1 holds nobody back, and neither do missing preferences.
    if (!system || (preferences && preferences->getTotalLevelsWon() < system->showCrossPromoAfter))
        return nullptr;
    // Asked only after the level test, since a pick that passes the caps is counted as a show.
    BaseBanner* banner = system->getGameBannerToShow();
    if (!banner)
        return nullptr;
    return InterstitialBanner::allocAndAutorelease()->initWithBannerAndDelegate(banner, delegate);
}

BaseElement* MainGamePromotion::createCrossPromoView(PromoViewDelegate* delegate, Vector creature)
{
    auto* system = dynamic_cast<InterstitialBannerSystem*>(
        BannerSystemManager::sharedInstance()->getBannerSystem(BANNER_SYSTEM_INTERSTITIAL, BANNER_LOCATION_BETWEEN_LEVELS));
    // canShow only answers and counts nothing, so the show is added by hand after the view is
    // made. That way cross-promotion views and interstitials use up the same session count.
    if (!system || !PromoView::shouldShow() || !system->canShow())
        return nullptr;
    PromoView* view = PromoView::createWithParameters(creature, delegate);
    InterstitialBannerSystem::incrementShowsThisSession();
    return view;
}

bool MainGamePromotion::closeCrossPromoView(BaseElement* view)
{
    // False means the element is not a cross-promotion view and nothing was done to it.
    auto* promo = dynamic_cast<PromoView*>(view);
    if (!promo)
        return false;
    promo->close();
    return true;
}

int MainGamePromotion::bannerId(BaseBanner* banner)
{
    return banner ? banner->id : -1;
}

YString* MainGamePromotion::bannerLink(BaseBanner* banner)
{
    // Lends the banner's own string without retaining it.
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
    // Static because only its address is handed over, and it has to stay valid after this function
    // returns.
    static MainGamePromotion gamePromotion;
    GamePromotion::install(&gamePromotion);
    installRewardedVideo();
    // The scene's and screens' events reach the ad layer.
    setAdEventHandler([](int event) {
        // Looked up at each event, so the event reaches the services of the root that exists at
        // that moment. With no root or no services the answer is false, the same as for an event
        // that needs nothing.
        MainRootController* root = MainRootController::instance;
        return root && root->promo() && root->promo()->adEvent(event, nullptr);
    });
    // Only the function is stored; no services object is made until a root is there to be passed
    // in.
    PromoServices::factory() = makeServices;
}
