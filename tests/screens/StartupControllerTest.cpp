// The start-up screen over a loader whose percentage the test sets: the flask follows it, a full
// flask is held half a second before the splash, the bubbles come 0.3 s into the splash, a tap
// counts only in the splash and ends the screen once, the age gate's pack loads at once when the
// gate is due, a missing flask brings up the failure panel without loading anything, and a
// finished screen stays up while the root's hand-over waits for the first configuration.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "graphics/animation/FlashAnimation.h"
#include "graphics/app/View.h"
#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/CroppedImage.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "progress/Loader.h"
#include "progress/MainPreferences.h"
#include "progress/ServerConfigManager.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "screens/LoadFailedPanel.h"
#include "screens/MainRootController.h"
#include "screens/StartupController.h"
#include "support/GlobalServices.h"
#include "support/RecordingSoundMgr.h"
#include "support/TempDir.h"
#include "support/TestAtlases.h"

namespace {

// Exact in binary: four steps are the half second of the hold.
constexpr float DT = 0.125f;

// A loader that loads nothing: it hands out what the test put in and the percentage it is told,
// and writes down the batches it is asked for.
class StubLoader : public ResourceMgr {
public:
    Y_OBJECT_ALLOC(StubLoader)

    void dealloc() override
    {
        for (auto& entry : objects)
            entry.second->release();
        ResourceMgr::dealloc();
    }
    void put(int id, YObject* object)
    {
        object->retain();
        objects[id] = object;
    }
    YObject* getResource(int id) override
    {
        auto it = objects.find(id);
        return it == objects.end() ? nullptr : it->second;
    }
    bool hasResource(int id) override { return getResource(id) != nullptr; }
    void initLoading() override
    {
        ResourceMgr::initLoading();
        calls.push_back("init");
    }
    void loadPack(const int* list) override
    {
        calls.push_back(list == PACK_MENU     ? "menu"
                        : list == PACK_COMMON ? "common"
                        : list == PACK_COPPA  ? "coppa"
                                              : "other");
    }
    void loadAsync() override { calls.push_back("async"); }
    void loadImmediately(bool) override { calls.push_back("now"); }
    float getPercentLoaded() override { return percent; }
    bool isAllLoaded() override { return percent >= 100; }

    float percent = 0;
    std::vector<std::string> calls;
    std::map<int, YObject*> objects;
};

class GatePreferences : public MainPreferences {
public:
    Y_OBJECT_ALLOC(GatePreferences)
    bool shouldShowCoppa() override { return gateDue; }
    bool gateDue = false;
};

class CountingStartup : public StartupController {
public:
    Y_OBJECT_ALLOC(CountingStartup)
    // Without a root the screen would stay: counted instead.
    void deactivate() override { ++deactivations; }
    int deactivations = 0;
};

// A splash of 2.4 s whose scene timeline is the animation's own.
FlashAnimation* makeSplash()
{
    FlashAnimation* splash = FlashAnimation::create();
    Timeline* scene = Timeline::createWithMaxKeyFramesOnTrack(2);
    scene->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, Vector{0, 0}));
    scene->addKeyFrame(makePositionKeyFrame(2.4f, TRANSITION_LINEAR, Vector{0, 10}));
    splash->addTimelinewithID(scene, 0);
    return splash;
}

class StartupControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::storage::setProfileDir(dir.path());
        platform::storage::UserDefaults::resetStandard();
        preferences = services.setPrefs(GatePreferences::alloc());
        preferences->init();
        services.mapScreen(640, 960);
        loader = services.setResourceMgr(StubLoader::alloc());
        loader->init();
        loader->put(StartupController::SET_IMG_STARTUP_FLASK, testsupport::makeAtlas({0, 1, 178, 200}));
        loader->put(StartupController::SET_IMG_STARTUP_FLASK_EMPTY, testsupport::makeAtlas({1, 1, 178, 200}));
        loader->put(StartupController::SET_FL_STARTUP_FLASK, makeSplash());
        sounds = services.setSoundMgr(testsupport::RecordingSoundMgr::alloc());
    }
    void TearDown() override
    {
        if (screen)
            screen->release();
        services.setPrefs(nullptr);
        platform::storage::UserDefaults::resetStandard();
        platform::storage::setProfileDir("");
    }
    void start()
    {
        screen = CountingStartup::alloc();
        screen->initWithParent(nullptr);
        screen->activate();
    }
    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            screen->update(DT);
    }
    bool bubbled() const
    {
        for (const std::string& call : sounds->calls)
            if (call == "play 3 loop 0 volume 1")
                return true;
        return false;
    }

    testsupport::TempDir dir;
    testsupport::GlobalServices services;
    GatePreferences* preferences = nullptr;
    StubLoader* loader = nullptr;
    testsupport::RecordingSoundMgr* sounds = nullptr;
    CountingStartup* screen = nullptr;
};

TEST_F(StartupControllerTest, TheFlaskFollowsTheWholePercentAndNeverStartsTheSplashShortOfFull)
{
    start();
    EXPECT_EQ((std::vector<std::string>{"init", "menu", "common", "async"}), loader->calls);
    CroppedImage* flask = screen->fillBar;
    ASSERT_NE(nullptr, flask);
    const struct {
        float percent;
        float shown;
    } cases[] = {{0, 0}, {50.7f, 0.5f}, {99.9f, 0.99f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        loader->percent = c.percent;
        step(8);
        EXPECT_FLOAT_EQ(c.shown, flask->cropRatio);
        EXPECT_EQ(StartupController::STARTUP_LOADING, screen->state);
        EXPECT_FLOAT_EQ(0, screen->fullTime);
    }
}

TEST_F(StartupControllerTest, AFullFlaskIsHeldHalfASecondThenTheSplashAndTheBubblesFollow)
{
    loader->percent = 100; // complete within the first frame
    start();
    step(3);
    ASSERT_NE(nullptr, screen->fillBar);
    EXPECT_FLOAT_EQ(1, screen->fillBar->cropRatio);
    EXPECT_EQ(nullptr, screen->splash);

    step(1);
    EXPECT_EQ(StartupController::STARTUP_SPLASH, screen->state);
    EXPECT_EQ(nullptr, screen->fillBar);
    EXPECT_EQ(nullptr, screen->emptyFlask);
    ASSERT_NE(nullptr, screen->splash);
    EXPECT_EQ(screen->getView(StartupController::VIEW_STARTUP), screen->splash->parent);

    // The frame that starts the splash counts towards the 0.3 s.
    step(1);
    EXPECT_FALSE(bubbled());
    step(1);
    EXPECT_TRUE(bubbled());
    EXPECT_EQ(0, screen->deactivations);

    step(20); // the splash's 2.4 s are over
    EXPECT_EQ(1, screen->deactivations);
    EXPECT_EQ(StartupController::STARTUP_FINISHED, screen->state);
}

TEST_F(StartupControllerTest, ATapWhileLoadingIsIgnoredAndOneInTheSplashEndsTheScreenOnce)
{
    loader->percent = 100;
    start();
    screen->onButtonPressed(0);
    step(4);
    EXPECT_EQ(0, screen->deactivations);
    EXPECT_EQ(StartupController::STARTUP_SPLASH, screen->state);

    sounds->calls.clear();
    screen->onButtonPressed(0);
    EXPECT_EQ(1, screen->deactivations);
    EXPECT_EQ((std::vector<std::string>{"stop all"}), sounds->calls);
    EXPECT_FALSE(screen->splash->isTimelineAtIndexPlaying(0));

    // The splash's own end, a second tap, the pending bubbles: nothing more.
    screen->timelineFinished(nullptr);
    screen->onButtonPressed(0);
    step(30);
    EXPECT_EQ(1, screen->deactivations);
    EXPECT_EQ((std::vector<std::string>{"stop all"}), sounds->calls);
}

TEST_F(StartupControllerTest, TheAgeGatesPackLoadsAtOnceOnlyWhenTheGateIsDue)
{
    for (bool due : {false, true}) {
        SCOPED_TRACE(due);
        preferences->gateDue = due;
        loader->percent = 100;
        if (screen)
            screen->release();
        start();
        step(4);
        loader->calls.clear();
        screen->onButtonPressed(0);
        EXPECT_EQ(1, screen->deactivations);
        EXPECT_EQ(due ? (std::vector<std::string>{"init", "coppa", "now"}) : std::vector<std::string>{},
                  loader->calls);
    }
}

TEST_F(StartupControllerTest, AMissingFlaskShowsTheFailurePanelAtOnceAndLoadsNothing)
{
    loader->objects.at(StartupController::SET_IMG_STARTUP_FLASK)->release();
    loader->objects.erase(StartupController::SET_IMG_STARTUP_FLASK);
    start();
    EXPECT_TRUE(loader->calls.empty());
    ASSERT_NE(nullptr, screen->failurePanel);
    EXPECT_EQ(screen->getView(StartupController::VIEW_STARTUP), screen->failurePanel->parent);
    EXPECT_EQ(1u, screen->failurePanel->failures.size());
    EXPECT_EQ(StartupController::SET_IMG_STARTUP_FLASK, screen->failurePanel->failures[0].id);

    // Nothing moves on, and a tap does not end the screen behind the panel.
    step(40);
    screen->onButtonPressed(0);
    EXPECT_EQ(0, screen->deactivations);
    EXPECT_EQ(StartupController::STARTUP_LOADING, screen->state);
}

TEST_F(StartupControllerTest, AFinishedScreenStaysUpWhileTheHandOverWaitsForTheConfiguration)
{
    ServerConfigManager* config = ServerConfigManager::instance();
    struct Case {
        const char* what;
        bool answers; // else the wall clock runs out
    };
    for (const Case& c : {Case{"answered", true}, Case{"silent", false}}) {
        SCOPED_TRACE(c.what);
        double now = 100.0;
        MainRootController* root = MainRootController::alloc();
        root->initWithParent(nullptr);
        root->wallClock = [&now] { return now; };
        // The first fetch under way, as the root's activation starts it.
        Loader* fetch = Loader::alloc();
        fetch->init();
        config->loader = fetch;

        loader->percent = 100;
        screen = CountingStartup::alloc();
        screen->initWithParent(root);
        screen->activate();
        step(4);
        screen->onButtonPressed(0); // the splash tapped away
        EXPECT_EQ(StartupController::STARTUP_FINISHED, screen->state);
        EXPECT_EQ(0, screen->deactivations) << "the flask's screen stays while nothing could replace it";
        now += 1.9;
        step();
        EXPECT_EQ(0, screen->deactivations);
        screen->onButtonPressed(0);
        EXPECT_EQ(0, screen->deactivations) << "a tap while waiting changes nothing";

        if (c.answers)
            releaseAndClear(config->loader);
        else
            now += 0.1;
        step();
        EXPECT_EQ(1, screen->deactivations);
        step(5);
        EXPECT_EQ(1, screen->deactivations) << "ended once";

        releaseAndClear(config->loader);
        screen->release();
        screen = nullptr;
        root->release();
    }
}

} // namespace
