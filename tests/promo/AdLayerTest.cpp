// The ad layer: what each screen event does, the full version's silence, the pause and resume
// bookkeeping, the between-levels policy that asks for the house interstitial, and what a video
// watched to its end earns.
#include <gtest/gtest.h>

#include <utility>

#include "framework/AdSystem.h"
#include "framework/Device.h"
#include "framework/Preferences.h"
#include "progress/YVirtualCurrencyExtender.h"
#include "promo/BannerSystemManager.h"
#include "promo/InterstitialBannerSystem.h"
#include "promo/MainAdSystem.h"
#include "promo/PromoFixture.h"

using namespace promotest;

namespace {

// Each test gets an ad system that is initialised after the promo fixture, and only the tests that
// need a policy register one through logic().
class AdLayer : public PromoTest {
protected:
    void SetUp() override
    {
        PromoTest::SetUp();
        ads.init();
    }
    void TearDown() override
    {
        // The registered policy points at ads and its callback captures this fixture, so it is
        // unregistered before either of them is destroyed.
        AdSystem::setup(nullptr);
        PromoTest::TearDown();
    }
    // Each call builds a new policy and registers it in place of the previous one. The tally in
    // houseAsked belongs to the fixture, so it runs on across policies.
    MainAdLogic* logic(std::pair<int, int> level = {0, 3})
    {
        auto* l = new MainAdLogic();
        l->ads = &ads;
        l->currentLevel = [level] { return level; };
        l->onHouseInterstitial = [this] { ++houseAsked; };
        l->onInterstitialShown = [] {};
        AdSystem::setup(l);
        return l;
    }
    int houseAsked = 0;
    MainAdSystem ads;
};

TEST_F(AdLayer, EachEventMapsToItsAction)
{
    const int network = Device::getNetworkType();
    // Indexed by event. Only 22 and 23 depend on the connection: network type 2 gives 5 for event
    // 22, and type 1 gives 5 for event 23.
    const int expected[25] = {3, -1, 3, 0, -1, -1, -1, 3, 0, 0, 3, 3, 3, 0, -1, 1, 0, 6, -1, 0, -1, -1,
                              network == 2 ? 5 : -1, network == 1 ? 5 : -1, -1};
    for (int event = 0; event <= 24; ++event)
        EXPECT_EQ(ads.whatToDo(event), expected[event]) << event;
    // Starts the second sweep from a fresh state, because the first one also ran through the
    // suspend and resume events 17 and 18.
    ads.init();
    for (int event = 0; event <= 24; ++event) {
        // These are exactly the events whose action in the table is 3. The other actions, such as
        // 1 for event 15 or 6 for event 17, make adEvent return false.
        const bool three = event == 0 || event == 2 || event == 7 || event == 10 || event == 11 || event == 12;
        EXPECT_EQ(ads.adEvent(event, nullptr), three) << event;
    }
}

TEST_F(AdLayer, FullVersionSilencesEveryEvent)
{
    prefs->setBooleanForKey(true, S("PREFS_FULL_VERSION"), false);
    // SetUp has already run init without the flag, so it runs again once the flag is stored.
    ads.init();
    MainAdLogic* policy = logic();
    for (int event = 0; event <= 24; ++event) {
        EXPECT_FALSE(ads.adEvent(event, nullptr)) << event;
        // Event 14 keeps its status 2 even in the full version.
        EXPECT_EQ(policy->adInterstitialStatus(event), event == 14 ? 2 : 8) << event;
    }
    AdSystem::event(4);
    EXPECT_EQ(houseAsked, 0);
}

TEST_F(AdLayer, ResumeAfterSuspendWithNothingOnScreenDoesNothing)
{
    ads.adEvent(17, nullptr);
    EXPECT_FALSE(ads.adWasShownBeforePause);
    EXPECT_EQ(ads.whatToDo(18), -1);
    EXPECT_TRUE(ads.resumingAds);
}

TEST_F(AdLayer, BetweenLevelsAsksForTheHouseInterstitialExceptAfterTheLastLevel)
{
    InterstitialBannerSystem* between = InterstitialBannerSystem::alloc()->initWithLocation(BANNER_LOCATION_BETWEEN_LEVELS);
    BannerSystemManager::sharedInstance()->addBannerSystem(between);
    // The test keeps using the system after this release, so it relies on the manager holding a
    // reference of its own.
    between->release();
    logic({3, 7});
    EXPECT_EQ(AdSystem::logic()->adInterstitialStatus(4), 5);
    // Asking for the status already counts a level event. AdSystem::event(4) below counts one
    // more, but only that call asks for the house interstitial.
    EXPECT_EQ(between->levelEventCount, 1);
    AdSystem::event(4);
    EXPECT_EQ(houseAsked, 1);
    EXPECT_EQ(between->levelEventCount, 2);

    logic({11, 19});
    EXPECT_EQ(AdSystem::logic()->adInterstitialStatus(4), 8);
    AdSystem::event(4);
    // Still 1 from the policy before: after the last level neither the request nor the level count
    // moves.
    EXPECT_EQ(houseAsked, 1);
    EXPECT_EQ(between->levelEventCount, 2);
}

TEST_F(AdLayer, PauseStatusFollowsTheStoredInterstitialCounter)
{
    EXPECT_EQ(logic()->adInterstitialStatus(2), 6);
    EXPECT_EQ(AdSystem::logic()->adInterstitialStatus(3), 7);
    // With 2 stored, the pause statuses 6 and 7 both turn into 8.
    prefs->setIntForKey(2, S("PREFS_INTL_CNTR"), false);
    EXPECT_EQ(logic()->adInterstitialStatus(2), 8);
    EXPECT_EQ(AdSystem::logic()->adInterstitialStatus(3), 8);
    EXPECT_EQ(AdSystem::logic()->adInterstitialStatus(9), 8);
    EXPECT_EQ(AdSystem::logic()->adBannerStatus(1), 0);
}

TEST_F(AdLayer, AVideoShownToItsEndEarnsOneUnit)
{
    // Earnings are kept statically and outlive a test, so they are cleared before and after.
    YVirtualCurrencyExtender::clearEarnings();
    MainAdLogic* policy = logic();
    // The limit includes 99 itself: 98.99 earns nothing, while 99 and 100 earn one unit each,
    // which makes the two entries below.
    for (float percent : {0.0f, 50.0f, 98.99f, 99.0f, 100.0f})
        policy->onVideoShown(percent);
    const auto& earned = YVirtualCurrencyExtender::earnings();
    ASSERT_EQ(earned.size(), 2u) << "only 99 % and more";
    for (const auto& earning : earned) {
        EXPECT_EQ(earning.amount, 1.0);
        EXPECT_EQ(earning.kind, -1);
    }
    YVirtualCurrencyExtender::clearEarnings();
}

} // namespace
