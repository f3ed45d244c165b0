// The loading screen: the count part follows the load and nothing else, an empty load runs
// straight through, the back key is taken without effect, leaving fades through black, and a
// batch that ended with failures stops the count instead of leaving it waiting for ever.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "graphics/animation/FlashAnimation.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/Timeline.h"
#include "resources/ElementScenes.h"
#include "resources/MainResourceMgr.h"
#include "graphics/app/View.h"
#include "screens/LoadFailedPanel.h"
#include "screens/MainLoadingController.h"
#include "support/FixedStep.h"
#include "support/GlobalServices.h"
#include "support/SaveDataFixture.h"
#include "support/TestResources.h"

namespace {

// Stands in for the loader: the test sets percent by hand and counts the calls to loadNext and
// deactivate. The deactivate override still calls the base, so leaving the screen runs its real
// code.
class ScriptedLoading : public MainAbstractLoadingController {
public:
    Y_OBJECT_ALLOC(ScriptedLoading)
    float percent = 0;
    int nexts = 0;
    int deactivations = 0;
    float getPercentLoaded() override { return percent; }
    void loadNext() override { ++nexts; }
    void deactivate() override
    {
        ++deactivations;
        MainAbstractLoadingController::deactivate();
    }
};

class LoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager must be in place before the screen is initialised. Nothing is put into it
        // here, so the screen starts without its own art.
        services.setResourceMgr(testsupport::TestResources::alloc());
        services.mapScreen(640, 960);
        screen = ScriptedLoading::alloc();
        screen->initWithParent(nullptr);
    }
    void TearDown() override { screen->release(); }
    // Feeds the time in as whole fixed steps. Rounding keeps a float quotient just below a whole
    // number from losing its last step.
    void run(float seconds)
    {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i)
            screen->update(kStep);
    }
    // Looks the timeline up anew on each call, because activation can replace the animation. A
    // kept pointer could then belong to the old one.
    Timeline* part(int scene) { return screen->animation->getTimeline(scene); }
    bool playing(int scene) { return part(scene)->state == TIMELINE_PLAYING; }

    testsupport::GlobalServices services;
    ScriptedLoading* screen = nullptr;
};

TEST_F(LoadingScreenTest, TheCountFollowsTheLoadNeverBackAndNeverPastItsEnd)
{
    // The table below rests on this length: the seconds shown are percent / 100 * 3, so 30 gives
    // 0.9, 50 gives 1.5 and 99 gives 2.97.
    ASSERT_FLOAT_EQ(3.0f, screen->countLength);
    screen->activate();
    run(0.3f);
    EXPECT_FALSE(screen->counting) << "the animation is still coming in";
    EXPECT_EQ(0, screen->nexts);
    // 0.6 seconds in total, past the half second that the opening part takes.
    run(0.3f);
    ASSERT_TRUE(screen->counting);
    struct Step {
        float percent;
        float advanced; // seconds of the count part shown
    };
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    // The drop from 30 to 20 keeps 0.9, and both NaN and -5 keep the 1.5 reached at 50. The last
    // row stops just short of the end, so the count part must still be playing.
    const Step steps[] = {{0, 0}, {30, 0.9f}, {20, 0.9f}, {50, 1.5f}, {NaN, 1.5f}, {-5, 1.5f}, {99, 2.97f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.percent);
        screen->percent = s.percent;
        // Several steps at an unchanged percent: a count driven by frame time would drift past the
        // tolerance here.
        run(kStep * 3);
        EXPECT_NEAR(s.advanced, screen->countAdvanced, 1e-4);
        EXPECT_NEAR(s.advanced, part(ELT_MENU_LOADING_COUNT)->time, 1e-4) << "the frame time does not move it";
        EXPECT_TRUE(playing(ELT_MENU_LOADING_COUNT));
    }
    // An overshoot must be cut to the full length, and a single step is enough to move on to the
    // closing part.
    screen->percent = 250;
    run(kStep);
    EXPECT_LE(screen->countAdvanced, screen->countLength);
    EXPECT_TRUE(playing(ELT_MENU_LOADING_OUT)) << "complete at 100 %";
    run(0.6f);
    EXPECT_EQ(1, screen->deactivations);
    EXPECT_FALSE(screen->counting);
}

TEST_F(LoadingScreenTest, NothingQueuedGoesStraightFromCountToOut)
{
    screen->percent = 100;
    screen->activate();
    // Half a second for the opening part plus one step to enter the count. The load is already
    // complete, so the very next step starts the closing part.
    run(0.5f + kStep);
    ASSERT_TRUE(screen->counting);
    run(kStep);
    EXPECT_TRUE(playing(ELT_MENU_LOADING_OUT));
    EXPECT_FLOAT_EQ(screen->countLength, screen->countAdvanced);
    EXPECT_EQ(TIMELINE_PLAYING, screen->text->getTimeline(1)->state) << "the text fades out";
    // Deactivation waits until the closing part has played out; completing the count is not
    // enough.
    EXPECT_EQ(0, screen->deactivations);
    run(0.5f);
    EXPECT_EQ(1, screen->deactivations);
    // A second activation starts over.
    screen->activate();
    EXPECT_FALSE(screen->counting);
    EXPECT_EQ(0, screen->countAdvanced);
    EXPECT_TRUE(playing(ELT_MENU_LOADING_IN));
}

TEST_F(LoadingScreenTest, TheBackKeyIsTakenAndChangesNothing)
{
    // An unfinished load keeps the screen from leaving by itself, so any change seen below would
    // come from the key.
    screen->percent = 40;
    screen->activate();
    // The times add up: the key is pressed at 0.2 seconds, during the opening part, and again at
    // 0.9 seconds, during the count.
    for (float until : {0.2f, 0.7f}) {
        run(until);
        const bool counting = screen->counting;
        const float advanced = screen->countAdvanced;
        EXPECT_TRUE(screen->backButtonPressed());
        EXPECT_EQ(counting, screen->counting);
        EXPECT_EQ(advanced, screen->countAdvanced);
        EXPECT_EQ(ViewController::STATE_ACTIVE, screen->state);
        EXPECT_EQ(0, screen->deactivations);
    }
}

TEST_F(LoadingScreenTest, MadeBeforeItsArtWasLoadedItIsBuiltAgainOnceItIs)
{
    // The named child serves as a marker: it is absent from the animation built without art and
    // can only come from the art made below.
    ASSERT_EQ(nullptr, screen->animation->getChildWithName(testsupport::S("jar")));
    FlashAnimation* art = FlashAnimation::create();
    BaseElement* jar = BaseElement::create();
    jar->setName(testsupport::S("jar"));
    art->addChild(jar);
    // The count lasts 2 seconds here against 3 without art, so countLength shows which animation
    // is in use.
    for (auto [scene, seconds] : {std::pair<int, float>{ELT_MENU_LOADING_IN, 0.5f}, {ELT_MENU_LOADING_COUNT, 2.0f},
                                  {ELT_MENU_LOADING_OUT, 0.5f}}) {
        // Both key frames hold the same colour, so nothing changes visibly; the second one only
        // gives the timeline its length.
        Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(2);
        t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
        t->addKeyFrame(makeColorKeyFrame(seconds, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
        art->addTimelinewithID(t, scene);
    }
    // The art arrives after the screen was initialised, so activate has to notice it and rebuild.
    services.setResourceMgr(testsupport::TestResources::alloc())->put(MainAbstractLoadingController::ANIMATION, art);
    screen->activate();
    EXPECT_NE(nullptr, screen->animation->getChildWithName(testsupport::S("jar")));
    EXPECT_FLOAT_EQ(2.0f, screen->countLength);
    EXPECT_TRUE(playing(ELT_MENU_LOADING_IN));
}

TEST_F(LoadingScreenTest, LeavingFadesThroughBlack)
{
    RootController* root = RootController::alloc();
    root->initWithParent(nullptr);
    RootController* saved = Application::root;
    Application::root = root;
    // Start values that differ from the expected ones, so the checks prove that deactivate set
    // both.
    root->setViewTransition(VIEW_TRANSITION_NONE);
    root->setViewTransitionDelay(0.1f);
    screen->deactivate();
    EXPECT_EQ(VIEW_TRANSITION_FADE_BLACK, root->viewTransition);
    EXPECT_FLOAT_EQ(0.3f, static_cast<float>(root->viewTransitionDelay));
    // Put the global back before the release, so that it never points at a root that is gone.
    Application::root = saved;
    root->release();
}

// Keeps the real loading logic and replaces only the wait, so the test takes no time over it and
// can count how often the screen chose to wait.
class SleepCountingLoading : public MainLoadingController {
public:
    Y_OBJECT_ALLOC(SleepCountingLoading)
    int sleeps = 0;

protected:
    void sleepForLoader() override { ++sleeps; }
};

TEST(MainLoadingController, AFailedBatchStopsTheCountInsteadOfWaitingForEver)
{
    testsupport::GlobalServices services;
    services.mapScreen(640, 960);
    MainResourceMgr* resources = services.setResourceMgr(MainResourceMgr::alloc());
    resources->init();
    SleepCountingLoading* screen = SleepCountingLoading::alloc();
    screen->initWithParent(nullptr);
    // The id's file is not in the test's bundle.
    resources->initLoading();
    resources->addResourceToLoadQueue(183);
    screen->activate();
    for (int i = 0; i < 40; ++i)
        screen->update(kStep);
    ASSERT_TRUE(screen->counting);
    EXPECT_GT(screen->sleeps, 0) << "it waits for the loader while the batch has not ended";
    const int sleeps = screen->sleeps;
    // Ends the batch with its one file failed. Finished but not all loaded is the state the screen
    // has to tell apart from a load still under way.
    resources->loadImmediately(false);
    ASSERT_TRUE(resources->isBatchFinished());
    ASSERT_FALSE(resources->isAllLoaded());
    for (int i = 0; i < 10; ++i)
        screen->update(kStep);
    ASSERT_NE(nullptr, screen->failurePanel);
    // The failure does not switch views: the panel is added as a direct child of view 0, which
    // stays current.
    EXPECT_EQ(screen->getView(0), screen->currentView());
    View* view = screen->getView(0);
    bool inView = false;
    for (int i = 0; i < view->childrenCount(); ++i)
        inView = inView || view->getChild(i) == screen->failurePanel;
    EXPECT_TRUE(inView) << "the panel is on the loading screen";
    EXPECT_NE(std::string::npos, screen->failurePanel->firstFailureLine().find(".raw")) << "it names the file";
    EXPECT_TRUE(screen->loadFailureShown);
    EXPECT_FALSE(screen->counting);
    // The count taken before the batch ended must not grow over the ten further steps.
    EXPECT_EQ(sleeps, screen->sleeps) << "nothing is left to wait for";
    screen->release();
}

} // namespace
