// The main menu: its title view and what play does on a fresh game and after it; the daily gift
// shown as view 1 before the title, its end honouring the period; the first-run gift; the
// challenge status opened by --show; a gift of the rewards network reaching its counters; and the
// root's hand-over, which waits for the first configuration fetch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "play/DailyRewardScreen.h"
#include "progress/DailyRewardServerConfig.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/widgets/Button.h"
#include "play/ChallengeStatusPopup.h"
#include "progress/Loader.h"
#include "progress/Rewards.h"
#include "progress/ServerConfigManager.h"
#include "screens/MainRootController.h"
#include "screens/MenuController.h"
#include "screens/PromoServices.h"
#include "support/GlobalServices.h"
#include "support/RecordingSoundMgr.h"
#include "support/SaveDataFixture.h"
#include "support/TestResources.h"

namespace {

XMLNode* parsed(const std::string& text)
{
    XMLDocument* document = XMLDocument::create();
    document->parseData(YData::dataWithBytes(text.data(), static_cast<int>(text.size())));
    return document->root;
}

std::string configWith(const char* ticket, int periods, const char* lists)
{
    return std::string("<config><gift_period time_ticket=\"") + ticket + "\" periods_passed=\"" +
           std::to_string(periods) + "\"/><vrl_wendrift_daily_gift>" + lists + "</vrl_wendrift_daily_gift></config>";
}

const char* const LISTS = "<small_gift><gift type=\"superpower\" amount=\"2\"/></small_gift>"
                          "<big_gift><gift type=\"superpower\" amount=\"2\"/></big_gift>";

class MainMenu : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        services.setResourceMgr(testsupport::TestResources::alloc());
        sounds = services.setSoundMgr(testsupport::RecordingSoundMgr::alloc());
        services.mapScreen(640, 960);
        host = MenuController::alloc();
        host->initWithParent(nullptr);
    }
    void TearDown() override
    {
        host->release();
        MenuController::showOnActivation.clear();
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
    DailyRewardScreen* giftScreen() { return dynamic_cast<DailyRewardScreen*>(host->getView(1)); }
    std::string storedTicket()
    {
        YString* t = preferences->getStringForKey(YString::createWithAscii("DAILY_SPIN_TICKET", -1));
        return t ? t->asUtf8() : "";
    }

    testsupport::GlobalServices services;
    testsupport::RecordingSoundMgr* sounds = nullptr;
    MenuController* host = nullptr;
};

// The menu's end and the level it chose, as the root hears them.
class RecordingRoot : public MainRootController {
public:
    Y_OBJECT_ALLOC(RecordingRoot)
    std::vector<std::string> ended; // "child pack:level"
    int trackingSetUps = 0;
    void onChildDeactivated(int id) override
    {
        if (id != ROOT_CHILD_MENU) {
            MainRootController::onChildDeactivated(id);
            return;
        }
        ViewController::onChildDeactivated(id);
        ended.push_back(std::to_string(id) + " " + std::to_string(packToPlay) + ":" + std::to_string(levelToPlay));
    }
    void setupTracking() override { ++trackingSetUps; }
    void updatePushToken() override {}
};

class RecordingMenu : public MenuController {
public:
    Y_OBJECT_ALLOC(RecordingMenu)
    int refreshes = 0;
    int levelSelects = 0;
    int deactivations = 0;
    // Without the application's root the request is carried out at once.
    void deactivate() override
    {
        ++deactivations;
        MenuController::deactivate();
        deactivateImmediately();
    }
    void refreshCounters() override { ++refreshes; }
    void showLevelSelect(bool, bool) override { ++levelSelects; }
};

TEST_F(MainMenu, ADueGiftComesFirstAndItsEndBringsTheMenu)
{
    configure(LISTS);
    DailyReward* reward = DailyRewardServerConfig::instance()->getReward();
    ASSERT_TRUE(reward && reward->shouldShowPopup());
    host->activate();
    ASSERT_EQ(1, host->activeViewID);
    DailyRewardScreen* screen = giftScreen();
    ASSERT_NE(nullptr, screen);
    const int before = preferences->getSPCount();

    for (int frame = 0; frame < 600 && !screen->boxesPickable; ++frame)
        screen->update(1.0f / 60);
    ASSERT_TRUE(screen->boxesPickable);
    screen->onButtonPressed(0);
    EXPECT_EQ(before + 2, preferences->getSPCount());
    EXPECT_EQ("t2", storedTicket()) << "the period is stored with the grant";
    for (int frame = 0; frame < 1200 && host->activeViewID == 1; ++frame)
        screen->update(1.0f / 60);

    EXPECT_EQ(0, host->activeViewID);
    EXPECT_FALSE(reward->shouldShowPopup());
    EXPECT_EQ("t2", storedTicket());
    // Back from elsewhere: the same period is not offered again.
    host->activate();
    EXPECT_EQ(0, host->activeViewID);
}

TEST_F(MainMenu, NoScreenForAnIncompleteOrMissingReward)
{
    host->activate();
    EXPECT_EQ(0, host->activeViewID);
    EXPECT_EQ(nullptr, giftScreen());

    configure("<small_gift><gift type=\"superpower\" amount=\"2\"/></small_gift><big_gift/>");
    host->activate();
    EXPECT_EQ(0, host->activeViewID);
    EXPECT_EQ(nullptr, giftScreen());
    EXPECT_TRUE(DailyRewardServerConfig::instance()->getReward()->shouldShowPopup()) << "the due flag is kept";
}

TEST_F(MainMenu, TheFirstRunGivesTwoSuperpowersOnce)
{
    const int before = preferences->getSPCount();
    host->activate();
    EXPECT_EQ(before + 2, preferences->getSPCount());
    host->activate();
    EXPECT_EQ(before + 2, preferences->getSPCount());
    restart();
    host->activate();
    EXPECT_EQ(before + 2, preferences->getSPCount());
}

TEST_F(MainMenu, TheTitleViewHoldsItsBackgroundTopImageAndThreeButtons)
{
    View* title = host->getView(MenuController::VIEW_TITLE);
    ASSERT_NE(nullptr, title);
    struct Element {
        BaseElement* element;
        const char* name;
        int id; // -1: not a button
    };
    const Element expected[] = {{host->background, nullptr, -1},
                                {host->topImage, nullptr, -1},
                                {host->playButton, "playButton", MenuController::BUTTON_PLAY},
                                {host->settingsButton, "settingsButton", MenuController::BUTTON_SETTINGS},
                                {host->cartoonsButton, "watchCartoonsButton", MenuController::BUTTON_CARTOONS}};
    ASSERT_EQ(5, title->childrenCount());
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].element, title->getChild(i)) << "children in the title's order";
        if (expected[i].name) {
            ASSERT_NE(nullptr, title->getChild(i)->name);
            EXPECT_EQ(expected[i].name, title->getChild(i)->name->asUtf8());
            auto* button = dynamic_cast<Button*>(title->getChild(i));
            ASSERT_NE(nullptr, button);
            EXPECT_EQ(expected[i].id, button->buttonID);
            EXPECT_EQ(host, button->delegate);
        }
    }
    host->activate();
    EXPECT_EQ(MenuController::VIEW_TITLE, host->activeViewID);
}

TEST_F(MainMenu, PlayOnAFreshGameEndsTheMenuForTheFirstLevelAndOtherwiseOpensTheLevelSelect)
{
    struct Case {
        const char* what;
        int lastPack, lastLevel;
        bool completed;
        const char* ended; // "" : the menu stays
    };
    const Case cases[] = {{"fresh game", 0, 0, false, "2 0:0"},
                          {"a later level", 2, 5, false, ""},
                          {"completed, back at the first level", 0, 0, true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        preferences->setLastPlayedLevel(c.lastPack, c.lastLevel);
        preferences->setGameCompleted(c.completed);
        RecordingRoot* root = RecordingRoot::alloc();
        root->initWithParent(nullptr);
        RecordingMenu* menu = RecordingMenu::alloc();
        menu->initWithParent(root);
        root->addChildwithID(menu, MainRootController::ROOT_CHILD_MENU);
        menu->release();
        root->activateChild(MainRootController::ROOT_CHILD_MENU);

        menu->onButtonPressed(MenuController::BUTTON_PLAY);
        if (*c.ended) {
            EXPECT_EQ(1, menu->deactivations);
            EXPECT_EQ("stop music", sounds->calls.back());
            ASSERT_EQ(1u, root->ended.size());
            EXPECT_EQ(c.ended, root->ended[0]);
            EXPECT_FALSE(menu->touchesEnabled) << "no taps on the way out";
            EXPECT_EQ(0, menu->levelSelects);
        } else {
            EXPECT_TRUE(root->ended.empty());
            EXPECT_EQ(0, menu->deactivations);
            EXPECT_EQ(menu, root->activeChild());
            EXPECT_EQ(1, menu->levelSelects);
            EXPECT_EQ(c.lastPack * 100 + c.lastLevel, root->packToPlay * 100 + root->levelToPlay);
        }
        root->release();
    }
}

TEST_F(MainMenu, ShowChallengeOpensTheStatusOnlyWhileAChallengeIsActive)
{
    Rewards* rewards = Rewards::sharedRewards();
    for (bool active : {false, true}) {
        SCOPED_TRACE(active);
        if (active)
            rewards->startChallenge(4);
        MenuController::showOnActivation = "challenge";
        host->activate();
        View* title = host->getView(MenuController::VIEW_TITLE);
        bool shown = false;
        for (int i = 0; i < title->childrenCount(); ++i)
            shown = shown || dynamic_cast<ChallengeStatusPopup*>(title->getChild(i));
        EXPECT_EQ(active, shown);
        EXPECT_EQ("", MenuController::showOnActivation) << "opened once";
    }
    rewards->endChallenge();
}

TEST_F(MainMenu, AGiftOfTheRewardsNetworkReachesTheMenusCounters)
{
    RecordingRoot* root = RecordingRoot::alloc();
    root->initWithParent(nullptr);
    RecordingMenu* menu = RecordingMenu::alloc();
    menu->initWithParent(root);
    root->addChildwithID(menu, MainRootController::ROOT_CHILD_MENU);
    menu->release();
    const int before = preferences->getSPCount();
    Rewards::sharedRewards()->onContent(YString::createWithAscii("sp", -1), 2);
    EXPECT_EQ(before + 2, preferences->getSPCount());
    EXPECT_EQ(1, menu->refreshes);
    root->release();
    EXPECT_FALSE(Rewards::sharedRewards()->refreshCounters) << "a gone root is not called";
}

TEST_F(MainMenu, TheHandOverWaitsForTheFirstConfigurationFetchAtMostItsLimit)
{
    ServerConfigManager* config = ServerConfigManager::instance();
    struct Case {
        const char* what;
        bool answers; // else the wall clock runs out
    };
    for (const Case& c : {Case{"answered", true}, Case{"silent", false}}) {
        SCOPED_TRACE(c.what);
        double now = 100.0;
        RecordingRoot* root = RecordingRoot::alloc();
        root->initWithParent(nullptr);
        root->wallClock = [&now] { return now; };
        // A fetch under way, as the root's activation starts it.
        Loader* fetch = Loader::alloc();
        fetch->init();
        config->loader = fetch;

        root->onChildDeactivated(MainRootController::ROOT_CHILD_STARTUP);
        EXPECT_TRUE(root->waitingForConfig());
        now += 1.9;
        root->performTick(1.0f / 60);
        EXPECT_EQ(nullptr, root->getChild(MainRootController::ROOT_CHILD_MENU)) << "the menu waits";
        EXPECT_EQ(0, root->trackingSetUps);

        if (c.answers)
            releaseAndClear(config->loader);
        else
            now += 0.1;
        root->performTick(1.0f / 60);
        EXPECT_FALSE(root->waitingForConfig());
        ASSERT_NE(nullptr, root->getChild(MainRootController::ROOT_CHILD_MENU));
        EXPECT_EQ(root->getChild(MainRootController::ROOT_CHILD_MENU), root->activeChild());
        EXPECT_EQ(1, root->trackingSetUps);
        EXPECT_EQ("play 29 loop 0 volume 1", sounds->calls.back()) << "the menu's music";
        releaseAndClear(config->loader);
        root->release();
    }
    // No fetch under way (no server): straight on.
    RecordingRoot* root = RecordingRoot::alloc();
    root->initWithParent(nullptr);
    root->onChildDeactivated(MainRootController::ROOT_CHILD_STARTUP);
    EXPECT_FALSE(root->waitingForConfig());
    EXPECT_EQ(root->getChild(MainRootController::ROOT_CHILD_MENU), root->activeChild());
    root->release();
}

// What the root asks of the promotion library at the hand-over, in its order.
class RecordingPromo : public PromoServices {
public:
    explicit RecordingPromo(std::vector<std::string>& log) : log(log) {}
    void setupAdSystem() override { log.push_back("ad policy"); }
    void pushSegmentationData() override { log.push_back("segmentation"); }
    void checkCrossPromotion() override { log.push_back("cross-promotion"); }
    void requestOutsideProvider(int location) override { log.push_back("outside " + std::to_string(location)); }
    std::vector<std::string>& log;
};

TEST_F(MainMenu, TheHandOverAsksThePromotionServicesInOrder)
{
    std::vector<std::string> log;
    RecordingRoot* root = RecordingRoot::alloc();
    root->initWithParent(nullptr);
    root->setPromoServices(std::make_unique<RecordingPromo>(log));
    root->onChildDeactivated(MainRootController::ROOT_CHILD_STARTUP);
    const std::vector<std::string> expected = {"outside 5", "ad policy", "segmentation", "cross-promotion"};
    EXPECT_EQ(expected, log);
    // None installed: the default, which does nothing.
    root->setPromoServices(nullptr);
    ASSERT_NE(nullptr, root->promo());
    root->promo()->checkCrossPromotion();
    EXPECT_EQ(expected, log);
    root->release();
}

} // namespace
