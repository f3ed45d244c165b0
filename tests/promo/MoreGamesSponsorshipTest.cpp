// More-games banners in weight order, the sponsorship taken from the feed with its two refusals,
// and the candy art falling back to the game's own while no sponsorship is loaded.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/SponsorshipArt.h"
#include "promo/BannerSystemManager.h"
#include "promo/MainPromotion.h"
#include "screens/MoreGamesElement.h"
#include "screens/SpecialPages.h"
#include "promo/MoreGamesAndSponsorship.h"
#include "promo/PromoFixture.h"

using namespace promotest;

namespace {

// Feeds banner documents to the more-games and sponsorship systems and checks the lists, the
// active sponsorship and the art that come out. Feed text is parsed to a node, cached by a system,
// and then read back through the system, the sponsorship accessors or the promotion services.
// Asking for a sponsorship too early throws, and the helper here turns that logic error into its
// message so that the two refusals can be told apart. The banner system manager is shared by the
// tests, so they first look at what it already holds.
std::string logicError(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "<none>";
}

class MoreGamesSponsorship : public PromoTest {
protected:
    void TearDown() override
    {
        // The art instance is static, so it is cleared here or the next test would find this
        // one's.
        SponsorshipArt::setInstance(nullptr);
        PromoTest::TearDown();
    }
};

TEST_F(MoreGamesSponsorship, MoreGamesAreListedLightestFirstKeepingFeedOrderAmongEquals)
{
    MoreGamesBannerSystem* s = MoreGamesBannerSystem::alloc()->initWithLocation(BANNER_LOCATION_MAIN_MENU);
    s->autorelease();
    // The arguments are id, weight and picture id. Weights 3, 1, 2, 2 for ids 10 to 13 sort to 11,
    // 12, 13, 10; 12 stays before 13 because the feed named it first.
    s->cacheWithXMLNode(parse(feed(banner(10, 3, 1, "main_menu", "more_games") +
                                   banner(11, 1, 2, "main_menu", "more_games") +
                                   banner(12, 2, 3, "main_menu", "more_games") +
                                   banner(13, 2, 4, "main_menu", "more_games"))));
    std::vector<int> ids;
    for (int i = 0; i < s->count(); ++i)
        ids.push_back(s->bannerAt(i)->id);
    EXPECT_EQ(ids, (std::vector<int>{11, 12, 13, 10}));
    ASSERT_NE(s->getBannerWithId(13), nullptr);
    EXPECT_EQ(s->getBannerWithId(13)->weight, 2);
    EXPECT_EQ(s->getBannerWithId(99), nullptr);
    // Being listed is not enough to be shown: pictures 1 to 4 were never written.
    EXPECT_FALSE(s->hasBannersToShow()) << "no picture is on disk";
    EXPECT_FALSE(OutsideBannerProvider::sharedInstance()->hasBanners());
}

TEST_F(MoreGamesSponsorship, TheFirstWholeSponsorshipBecomesActive)
{
    SponsorshipArt::setInstance(nullptr);
    BannerSystemManager* manager = BannerSystemManager::sharedInstance();
    // The expected message follows what the manager holds at this moment, so the check does not
    // depend on whether an earlier test registered a sponsorship system.
    EXPECT_EQ(logicError([] { Sponsorship::getInstance(); }),
              manager->getBannerSystem(BANNER_SYSTEM_SPONSORSHIP, BANNER_LOCATION_SPONSORSHIP)
                  ? "there is no active sponsorship"
                  : "sponsorship system not initialized");

    SponsorshipSystem* s = SponsorshipSystem::alloc()->init();
    manager->addBannerSystem(s);
    // From here the manager's reference keeps the system alive, and the raw pointer used below
    // relies on it.
    s->release();
    EXPECT_EQ(logicError([] { Sponsorship::getInstance(); }), "there is no active sponsorship");
    // Asking through getInstance() throws when nothing is active, while activeOrNull() answers the
    // same state with null.
    EXPECT_EQ(logicError([] { SponsorshipArt::getInstance()->hasGameplayImages(); }), "there is no active sponsorship");
    EXPECT_EQ(nullptr, SponsorshipArt::activeOrNull()) << "the level's candy asks without an error";

    // Banner 1 has no pack, video or texts and is passed over, so the second becomes active. Its
    // video id, 12345678901, does not fit in 32 bits and so checks that the whole number survives.
    s->cacheWithXMLNode(parse(feed(
        "<banner id=\"1\" type=\"sponsorship\"><url>https://example.test/1</url></banner>"
        "<banner id=\"2\" pack_id=\"4\" video_id=\"12345678901\" type=\"sponsorship\"><url>https://example.test/2</url>"
        "<text><en>Sponsored</en><de>Gesponsert</de></text></banner>")));
    Sponsorship* active = Sponsorship::getInstance();
    EXPECT_EQ(active->id, 2);
    EXPECT_EQ(active->packId, 4);
    EXPECT_EQ(active->videoId, 12345678901LL);
    EXPECT_EQ(active->texts.at("de"), "Gesponsert");
    EXPECT_EQ(s->count(), 0) << "its banner list stays empty";
    // Never loaded here: the candy keeps its own art.
    EXPECT_FALSE(active->loaded);
    // Active and loaded are separate states: the sponsorship exists here, yet it offers no images
    // until its art is loaded.
    EXPECT_FALSE(SponsorshipArt::getInstance()->hasGameplayImages());
    EXPECT_EQ(SponsorshipArt::getInstance()->getTexture(S("candy_main.png")), nullptr);
    // The art instance is the system object itself, seen as a SponsorshipArt.
    EXPECT_EQ(static_cast<SponsorshipArt*>(s), SponsorshipArt::activeOrNull());

    // A feed without banners takes the active sponsorship away, and both ways of asking go back to
    // their earlier answers.
    s->cacheWithXMLNode(parse(feed("")));
    EXPECT_EQ(logicError([] { Sponsorship::getInstance(); }), "there is no active sponsorship");
    EXPECT_EQ(nullptr, SponsorshipArt::activeOrNull());
}

TEST_F(MoreGamesSponsorship, PageZeroGetsTheListInWeightOrderWithPicturesOnlyWhereOnDisk)
{
    BannerSystemManager* manager = BannerSystemManager::sharedInstance();
    // The lookup may find a system registered earlier, which is reused; a null result makes the
    // test register its own.
    auto* s = dynamic_cast<MoreGamesBannerSystem*>(
        manager->getBannerSystem(BANNER_SYSTEM_MORE_GAMES, BANNER_LOCATION_MAIN_MENU));
    if (!s) {
        s = MoreGamesBannerSystem::alloc()->initWithLocation(BANNER_LOCATION_MAIN_MENU);
        manager->addBannerSystem(s);
        s->release();
    }
    // Pictures 21 and 23 are written and 22 is not, so banner 11 is listed without an image while
    // 12 has one.
    writePicture(21);
    writePicture(23);
    s->cacheWithXMLNode(parse(feed(banner(10, 3, 21, "main_menu", "more_games", "<en>Ten</en>") +
                                   banner(11, 1, 22, "main_menu", "more_games", "<en>Eleven</en>") +
                                   banner(12, 2, 23, "main_menu", "more_games"))));
    MainPromoServices services(nullptr);
    std::vector<MoreGamesBanner> entries;
    services.moreGamesBanners(entries);
    // An assertion rather than an expectation, because the indexing below needs three entries.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].id, 11);
    EXPECT_EQ(entries[0].text, "Eleven");
    EXPECT_EQ(entries[0].link, "http://example.test/11");
    EXPECT_EQ(entries[0].image, "") << "no picture on disk: the list leaves it out";
    EXPECT_EQ(entries[1].id, 12);
    EXPECT_EQ(entries[1].image, BaseBanner::getImagePath(23));
    EXPECT_EQ(entries[2].id, 10);
    EXPECT_EQ(entries[2].text, "Ten");

    EXPECT_FALSE(services.outsideHasBanners());
    levelselect::SponsorshipPage page;
    EXPECT_FALSE(services.sponsorshipPage(page)) << "a sponsorship's art is never loaded here";

    s->cacheWithXMLNode(parse(feed("")));
    // Emptied first, so that what is checked comes from this call alone.
    entries.clear();
    services.moreGamesBanners(entries);
    EXPECT_TRUE(entries.empty());
}

} // namespace
