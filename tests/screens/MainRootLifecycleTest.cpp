// The window going and coming back (focus lost and regained) on the menu side: the menu falls
// silent and its music comes back, except over the cartoons screen; the promotion services hear
// of both and of the loading screen shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "graphics/app/View.h"
#include "graphics/app/ViewController.h"
#include "screens/MainAbstractLoadingController.h"
#include "screens/MainRootController.h"
#include "screens/PromoServices.h"
#include "support/RecordingSoundMgr.h"
#include "support/SaveDataFixture.h"
#include "support/TestResources.h"

namespace {

// Starts from a root whose active child is the menu, with sounds going to a recorder. The tests
// then compare the text of the recorded calls.
class MainRootLifecycle : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        // Resources and screen are in place before the root, as initMenuController builds a real
        // menu from them.
        sound.services.setResourceMgr(testsupport::TestResources::alloc());
        sound.services.mapScreen(640, 960);
        root = MainRootController::alloc();
        root->initWithParent(nullptr);
        root->initMenuController();
        menu = root->getChild(MainRootController::ROOT_CHILD_MENU);
        // Building the menu has already played its music, so the log is emptied to leave just what
        // a test causes.
        sound.sounds->calls.clear();
    }
    void TearDown() override
    {
        // The root goes first, while the save data and services it was built over still exist.
        root->release();
        SaveDataTest::TearDown();
    }
    int menuMusicPlays() const
    {
        const std::vector<std::string>& calls = sound.sounds->calls;
        // Compares whole entries, so the same music at another volume or loop count is not
        // counted.
        return static_cast<int>(std::count(calls.begin(), calls.end(), "play 29 loop 0 volume 1"));
    }

    testsupport::SoundScope sound;
    MainRootController* root = nullptr;
    ViewController* menu = nullptr;
};

TEST_F(MainRootLifecycle, TheMenuFallsSilentAndItsMusicComesBack)
{
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(root->activeChild(), menu);
    root->suspend();
    EXPECT_EQ(sound.sounds->calls, std::vector<std::string>{"stop all"});
    root->resume();
    EXPECT_EQ(menuMusicPlays(), 1);
}

TEST_F(MainRootLifecycle, OverTheCartoonsScreenTheMenuMusicStaysOff)
{
    // A plain controller plays the cartoons screen's part. The menu keeps its own reference to the
    // child, so the test drops its own before activating it by id.
    ViewController* cartoons = ViewController::alloc();
    cartoons->initWithParent(menu);
    menu->addChildwithID(cartoons, 0);
    cartoons->release();
    menu->activateChild(0);
    root->suspend();
    root->resume();
    EXPECT_EQ(menuMusicPlays(), 0);
}

TEST_F(MainRootLifecycle, TheMenuComesWithItsMusic)
{
    // Leaves the menu first, so that finding it active afterwards is the work of
    // initMenuController.
    root->activateChild(MainRootController::ROOT_CHILD_STARTUP);
    sound.sounds->calls.clear();
    root->initMenuController();
    // A fresh menu each time, built in place of the old one as child 2.
    EXPECT_EQ(root->activeChild(), root->getChild(MainRootController::ROOT_CHILD_MENU));
    EXPECT_NE(root->activeChild(), nullptr);
    EXPECT_EQ(menuMusicPlays(), 1);
}

// Writes the calls it gets into a log owned by the test, which has to outlive this object.
// lastData is kept for comparing addresses and is not retained.
class RecordingPromo : public PromoServices {
public:
    explicit RecordingPromo(std::vector<std::string>& log) : log(log) {}
    void fetchXml() override { log.push_back("feed"); }
    bool adEvent(int event, YObject* data) override
    {
        log.push_back("ad " + std::to_string(event));
        lastData = data;
        return false;
    }
    std::vector<std::string>& log;
    YObject* lastData = nullptr;
};

TEST_F(MainRootLifecycle, ThePromotionServicesHearOfSuspendResumeAndTheLoadingScreen)
{
    std::vector<std::string> log;
    auto owned = std::make_unique<RecordingPromo>(log);
    // The raw pointer is taken before ownership moves to the root, and is good until other
    // services are installed.
    RecordingPromo* promo = owned.get();
    root->setPromoServices(std::move(owned));
    root->suspend();
    root->resume();
    // Comparing the whole log also catches an extra call or a changed order: event 17, event 18,
    // then the feed.
    EXPECT_EQ((std::vector<std::string>{"ad 17", "ad 18", "feed"}), log);

    // Cleared so that the loading screen's event 0 has to be the sole entry.
    log.clear();
    root->recreateLoadingController();
    root->activateChild(MainRootController::ROOT_CHILD_LOADING);
    MainAbstractLoadingController* loading = root->loadingController();
    ASSERT_NE(nullptr, loading);
    EXPECT_EQ((std::vector<std::string>{"ad 0"}), log);
    // Both sides are compared as YObject pointers: the event carries the loading view itself as
    // its data.
    EXPECT_EQ(static_cast<YObject*>(loading->getView(MainAbstractLoadingController::VIEW_LOADING)), promo->lastData);
    // The services refer to the local log, while the root lives on until TearDown, so they are
    // taken out before the log goes.
    root->setPromoServices(nullptr);
}

} // namespace
