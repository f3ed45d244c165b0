// The hint offer: when a restart earns one, of which kind, and what its buttons do.
#include <gtest/gtest.h>

#include "graphics/widgets/Button.h"
#include "graphics/widgets/VBox.h"
#include "play/HintsPopup.h"
#include "support/SaveDataFixture.h"
#include "support/UnlimitedStock.h"

namespace {

using testsupport::S;

// Feeds series of restarts into a HintOffers object and checks the answers, where 0 means no offer
// and other values name the kind of popup. The offers object lives for one test, which stands for
// one run of the game, while the gift flag and the hint stock sit in the fixture's preferences.
// The first offer comes at a level's fourth restart and the second at a tenth. The last test needs
// no save data and checks the order of the result popup's children.
class HintsOffer : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        // The hook captures the fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        MainPreferences::prefsResetHook = [this] { offers.progressReset(); };
    }
    void TearDown() override
    {
        MainPreferences::prefsResetHook = nullptr;
        SaveDataTest::TearDown();
    }
    // The answers of `n` restarts of (pack, level).
    std::vector<int> restarts(int pack, int level, int n)
    {
        std::vector<int> answers;
        for (int i = 0; i < n; ++i)
            answers.push_back(offers.levelRestarted(pack, level));
        return answers;
    }
    HintOffers offers;
};

TEST_F(HintsOffer, TheFourthRestartGivesTheGiftThenATenthRestartOffersTheStock)
{
    // alterHintsCount takes a difference, so 1 minus the present count leaves exactly one hint
    // whatever the stock was.
    preferences->alterHintsCount(1 - preferences->getHintsCount());
    EXPECT_EQ(restarts(0, 2, 4), (std::vector<int>{0, 0, 0, HintsPopup::TYPE_GIFT}));
    EXPECT_TRUE(preferences->getBooleanForKey(S("PREFS_FREE_HINTS_GIFT")));
    EXPECT_EQ(restarts(0, 2, 20), std::vector<int>(20, 0)) << "a level has one offer a run";
    std::vector<int> tenth(9, 0);
    tenth.push_back(HintsPopup::TYPE_FROM_STOCK);
    EXPECT_EQ(restarts(1, 5, 10), tenth);
    EXPECT_EQ(restarts(2, 0, 15), std::vector<int>(15, 0)) << "no third offer in a run";
}

TEST_F(HintsOffer, AnEmptyStockGetsNoSecondOfferButItCounts)
{
    preferences->setBooleanForKey(true, S("PREFS_FREE_HINTS_GIFT"), false);
    preferences->alterHintsCount(-preferences->getHintsCount());
    EXPECT_EQ(restarts(0, 0, 4).back(), 0);
    EXPECT_EQ(offers.showCounter, 1);
    // The empty offer on level 0 used up the run's first turn, so level 1 now needs ten restarts,
    // not four.
    preferences->alterHintsCount(3);
    EXPECT_EQ(restarts(0, 1, 10).back(), HintsPopup::TYPE_FROM_STOCK);
}

TEST_F(HintsOffer, UnlimitedHintsAnswerTheFirstOfferWithNothingButUseItUp)
{
    preferences->release();
    preferences = testsupport::UnlimitedStock::alloc()->init();
    EXPECT_EQ(restarts(0, 2, 4).back(), 0);
    EXPECT_EQ(offers.showCounter, 1) << "it counts as the run's first offer";
    EXPECT_TRUE(preferences->getBooleanForKey(S("PREFS_FREE_HINTS_GIFT"))) << "and the gift is made";
    EXPECT_EQ(preferences->getHintsCount(), 0);
}

TEST_F(HintsOffer, AResetLetsTheGiftComeAgainButNotPastTwoOffersARun)
{
    EXPECT_EQ(restarts(0, 0, 4).back(), HintsPopup::TYPE_GIFT);
    preferences->resetToDefaults();
    EXPECT_FALSE(preferences->getBooleanForKey(S("PREFS_FREE_HINTS_GIFT")));
    EXPECT_TRUE(offers.levelsHintsShowData.empty());
    // The reset emptied the per-level record, so the same level may offer again, but the run's
    // offer count stayed at 1 and the threshold is therefore ten.
    EXPECT_EQ(restarts(0, 0, 10).back(), HintsPopup::TYPE_GIFT) << "the second offer of the run, a gift again";
    preferences->resetToDefaults();
    EXPECT_EQ(restarts(0, 0, 10).back(), 0);
}

} // namespace

#include "play/ResultPopup.h"

namespace {

TEST(ResultPopup, HoldsItsCloseButtonDecorationAndColumnInThatOrder)
{
    ResultPopup* popup = ResultPopup::create();
    // The frame's pieces come first; the popup's own three children follow.
    const int n = popup->childrenCount();
    // Guards the n - 3 index below, which would be negative with fewer children.
    ASSERT_GE(n, 3);
    EXPECT_NE(dynamic_cast<Button*>(popup->getChild(n - 3)), nullptr);
    EXPECT_NE(dynamic_cast<VBox*>(popup->getChild(n - 1)), nullptr);
    EXPECT_EQ(popup->getChild(n - 1)->childrenCount(), 3) << "title, text, picture";
    EXPECT_EQ(ResultPopup::showPopup(nullptr)->name->asUtf8(), "result_popup");
}

} // namespace
