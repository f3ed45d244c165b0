// Achievement banners: one at a time, 3.0 s each, and what a change of view does to them.
#include <gtest/gtest.h>

#include "framework/YString.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "graphics/app/View.h"
#include "platform/host/Trace.h"
#include "play/AchievementNotification.h"
#include "progress/Achievement.h"

namespace {

// The banner's queue and timing without its art: only the named container it slides.
class PlainBanner : public MainAchievementNotificationView {
public:
    Y_OBJECT_ALLOC(PlainBanner)
};

// Stands in for the game's own fabric, so the queue can run without loading art.
class PlainFabric : public AchievementNotificationFabric {
public:
    AchievementNotificationView* createWithAchievement(const Achievement* a) override
    {
        PlainBanner* view = PlainBanner::allocAndAutorelease();
        view->init();
        view->achievement = a;
        BaseElement* container = BaseElement::create();
        // The name must keep this spelling: it is also the one by which the last test finds the
        // container of the game's banner.
        container->setName(YString::createWithAscii("AchivementContainer", -1));
        container->height = 100;
        view->addChild(container);
        return view;
    }
};

// Builds a root controller with one screen of two views, so that a test can change views under a
// running banner. Trace lines are collected to check the order of opening and closing.
class Banners : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::trace::setSink([this](const std::string& line) { trace.push_back(line); });
        platform::trace::setEnabled(true);
        AchievementNotification::setup(&fabric);
        root = RootController::alloc();
        root->initWithParent(nullptr);
        Application::root = root;
        screen = ViewController::alloc();
        screen->initWithParent(root);
        for (int id : {0, 1}) {
            views[id] = View::alloc();
            views[id]->init();
            views[id]->height = 960;
            screen->addViewwithID(views[id], id);
            // Drops the reference that alloc gave; from here the screen keeps the view alive, and
            // the array holds plain pointers.
            views[id]->release();
        }
        screen->showView(0);
        root->setCurrentController(screen);
    }
    void TearDown() override
    {
        // The queue is emptied and the fabric detached while the views still exist; the fabric is
        // a member and dies with the fixture.
        AchievementNotification::cleanUp();
        AchievementNotification::setup(nullptr);
        Application::root = nullptr;
        screen->release();
        root->release();
        platform::trace::setEnabled(false);
        // The sink captures this fixture, so it must not outlast it.
        platform::trace::setSink(nullptr);
    }
    // Frames of 1/60 s on the current view.
    void frames(int n)
    {
        for (int i = 0; i < n; i++)
            screen->currentView()->update(1.0f / 60);
    }
    // Looks at direct children only and compares the achievement's pointer; children that are not
    // banners fail the cast and are passed over.
    bool showing(View* view, const Achievement* a)
    {
        for (int i = 0; i < view->childrenCount(); i++) {
            auto* banner = dynamic_cast<MainAchievementNotificationView*>(view->getChild(i));
            if (banner && banner->achievement == a)
                return true;
        }
        return false;
    }

    PlainFabric fabric;
    RootController* root = nullptr;
    ViewController* screen = nullptr;
    View* views[2] = {};
    std::vector<std::string> trace;
};

TEST_F(Banners, TwoCompletionsShowOneAfterTheOther)
{
    AchievementNotification::addAchievement(acFastTurn);
    AchievementNotification::addAchievement(acFeedFreeze);
    EXPECT_TRUE(showing(views[0], acFastTurn));
    EXPECT_FALSE(showing(views[0], acFeedFreeze)) << "waits its turn";
    // 179 frames make 2.983 s, just short of the end. Two more make 3.017 s, which clears 3.0 s
    // without relying on how 180 added floats round.
    frames(179);
    EXPECT_TRUE(showing(views[0], acFastTurn)) << "on screen 3.0 s";
    frames(2);
    EXPECT_FALSE(showing(views[0], acFastTurn));
    EXPECT_TRUE(showing(views[0], acFeedFreeze)) << "the next starts as the first ends";
    // The second banner gets its own full 3.0 s, counted from the moment the first one closed.
    frames(181);
    EXPECT_EQ(0, AchievementNotification::queueSize());
    EXPECT_EQ((std::vector<std::string>{"popup achievement acFastTurn", "popup achievement closed",
                                        "popup achievement acFeedFreeze", "popup achievement closed"}),
              trace);
}

TEST_F(Banners, AChangeOfViewDropsTheSlidingBannerAndStartsTheNextOnTheNewView)
{
    AchievementNotification::addAchievement(acFastTurn);
    AchievementNotification::addAchievement(acFeedFreeze);
    frames(30);
    // Pausing comes before the change of view: it removes the banner from the old view, and
    // continuing then looks up the current view for the next one.
    AchievementNotification::pauseQueue();
    EXPECT_FALSE(showing(views[0], acFastTurn)) << "gone at once";
    screen->showView(1);
    AchievementNotification::continueQueue();
    EXPECT_TRUE(showing(views[1], acFeedFreeze));
    // The banner on screen still counts as queued, so 1 means that only acFeedFreeze is left and
    // the dropped one will not return.
    EXPECT_EQ(1, AchievementNotification::queueSize());
}

TEST_F(Banners, WithoutAViewTheBannerWaitsForTheNextContinue)
{
    // Without a current controller there is no view to hold the banner, yet the achievement stays
    // queued.
    root->setCurrentController(nullptr);
    AchievementNotification::addAchievement(acFastTurn);
    EXPECT_FALSE(showing(views[0], acFastTurn));
    root->setCurrentController(screen);
    AchievementNotification::continueQueue();
    EXPECT_TRUE(showing(views[0], acFastTurn));
    // An unknown id gives null instead of an achievement.
    EXPECT_EQ(nullptr, AchievementNotification::addAchievementForID(YString::createWithAscii("acNothing", -1)));
}

} // namespace

namespace {

TEST_F(Banners, TheGamesBannerHasItsContainerBelowTheEdge)
{
    // Called directly, past the plain fabric that SetUp installed, so the queue takes no part
    // here.
    MainAchievementsNotificationFabric real;
    AchievementNotificationView* view = real.createWithAchievement(acTiedTogether);
    BaseElement* container = view->getChildWithName(YString::createWithAscii("AchivementContainer", -1));
    ASSERT_NE(nullptr, container);
    EXPECT_EQ(view->height, container->y) << "out of sight until it slides";
    EXPECT_EQ(view->height, container->height);
}

} // namespace
