// The menu host and the daily gift: a due gift is shown as the host's view 1 before the menu,
// its end honours the period and brings the menu back, and a first run gets its two superpowers
// once.
#include <gtest/gtest.h>

#include <string>

#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "play/DailyRewardScreen.h"
#include "progress/DailyRewardServerConfig.h"
#include "screens/MenuHostController.h"
#include "support/GlobalServices.h"
#include "support/SaveDataFixture.h"
#include "support/TestResources.h"

namespace {

// Returns only the root; the document that made it is not handed out, so the tests pass the node
// straight on and keep no pointer to it.
XMLNode* parsed(const std::string& text)
{
    XMLDocument* document = XMLDocument::create();
    document->parseData(YData::dataWithBytes(text.data(), static_cast<int>(text.size())));
    return document->root;
}

// The lists go in as raw markup, so they must be well formed. configWith("t2", 1, LISTS) gives a
// gift_period with time_ticket "t2" and periods_passed "1", followed by both gift lists.
std::string configWith(const char* ticket, int periods, const char* lists)
{
    return std::string("<config><gift_period time_ticket=\"") + ticket + "\" periods_passed=\"" +
           std::to_string(periods) + "\"/><vrl_wendrift_daily_gift>" + lists + "</vrl_wendrift_daily_gift></config>";
}

// Both lists hold the same gift of 2, so the expected gain is 2 whichever list the picked box
// draws from.
const char* const LISTS = "<small_gift><gift type=\"superpower\" amount=\"2\"/></small_gift>"
                          "<big_gift><gift type=\"superpower\" amount=\"2\"/></big_gift>";

class MenuHostDailyGift : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        // The base fixture, the resources and the 640 by 960 screen are set before the host is
        // built on them.
        SaveDataTest::SetUp();
        services.setResourceMgr(testsupport::TestResources::alloc());
        services.mapScreen(640, 960);
        host = MenuHostController::alloc();
        host->initWithParent(nullptr);
    }
    void TearDown() override
    {
        host->release();
        // The configuration is a singleton that outlives the test, so its reward and ticket are
        // dropped here; otherwise the next test would start with a reward already loaded.
        DailyRewardServerConfig* config = DailyRewardServerConfig::instance();
        releaseAndClear(config->reward);
        releaseAndClear(config->timeTicket);
        SaveDataTest::TearDown();
    }
    // The configuration's first document stores its ticket; the second names a new period.
    void configure(const char* lists)
    {
        DailyRewardServerConfig::instance()->onXmlLoadedFromServer(parsed(configWith("t1", 3, lists)));
        DailyRewardServerConfig::instance()->onXmlLoadedFromServer(parsed(configWith("t2", 1, lists)));
    }
    // Null when view 1 is absent and also when it is some other kind of view.
    DailyRewardScreen* giftScreen() { return dynamic_cast<DailyRewardScreen*>(host->getView(1)); }
    std::string storedTicket()
    {
        YString* t = preferences->getStringForKey(YString::createWithAscii("DAILY_SPIN_TICKET", -1));
        // A key that was never stored reads as empty text, so a comparison fails instead of
        // dereferencing null.
        return t ? t->asUtf8() : "";
    }

    testsupport::GlobalServices services;
    MenuHostController* host = nullptr;
};

TEST_F(MenuHostDailyGift, ADueGiftComesFirstAndItsEndBringsTheMenu)
{
    configure(LISTS);
    DailyReward* reward = DailyRewardServerConfig::instance()->getReward();
    ASSERT_TRUE(reward && reward->shouldShowPopup());
    host->activate();
    ASSERT_EQ(1, host->activeViewID);
    DailyRewardScreen* screen = giftScreen();
    ASSERT_NE(nullptr, screen);
    // Counted after activate, so superpowers given by activate itself, such as the two of a first
    // run, are not taken for the gift.
    const int before = preferences->getSPCount();

    // At most 600 steps of 1/60 second, ten simulated seconds; the assertion after the loop tells
    // a timeout from success.
    for (int frame = 0; frame < 600 && !screen->boxesPickable; ++frame)
        screen->update(1.0f / 60);
    ASSERT_TRUE(screen->boxesPickable);
    // The grant and the ticket are checked before any further update, so both must happen within
    // the press itself.
    screen->onButtonPressed(0);
    EXPECT_EQ(before + 2, preferences->getSPCount());
    EXPECT_EQ("t2", storedTicket()) << "the period is stored with the grant";
    // The host's view is tested before each update, so the screen gets no further call once the
    // host has left it.
    for (int frame = 0; frame < 1200 && host->activeViewID == 1; ++frame)
        screen->update(1.0f / 60);

    EXPECT_EQ(0, host->activeViewID);
    EXPECT_FALSE(reward->shouldShowPopup());
    EXPECT_EQ("t2", storedTicket());
    // Back from elsewhere: the same period is not offered again.
    host->activate();
    EXPECT_EQ(0, host->activeViewID);
}

TEST_F(MenuHostDailyGift, NoScreenForAnIncompleteOrMissingReward)
{
    // No configuration has been loaded yet, which is the missing reward; the empty big_gift below
    // is the incomplete one.
    host->activate();
    EXPECT_EQ(0, host->activeViewID);
    EXPECT_EQ(nullptr, giftScreen());

    configure("<small_gift><gift type=\"superpower\" amount=\"2\"/></small_gift><big_gift/>");
    host->activate();
    EXPECT_EQ(0, host->activeViewID);
    EXPECT_EQ(nullptr, giftScreen());
    EXPECT_TRUE(DailyRewardServerConfig::instance()->getReward()->shouldShowPopup()) << "the due flag is kept";
}

TEST_F(MenuHostDailyGift, TheFirstRunGivesTwoSuperpowersOnce)
{
    const int before = preferences->getSPCount();
    host->activate();
    EXPECT_EQ(before + 2, preferences->getSPCount());
    // No gift is configured, so any gain comes from the first run. A second grant, here or after
    // restart(), would read before + 4.
    host->activate();
    EXPECT_EQ(before + 2, preferences->getSPCount());
    restart();
    host->activate();
    EXPECT_EQ(before + 2, preferences->getSPCount());
}

} // namespace
