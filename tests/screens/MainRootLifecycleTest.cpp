// The window going and coming back (focus lost and regained) on the menu side: the menu falls
// silent and its music comes back, except over the cartoons screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/app/ViewController.h"
#include "screens/MainRootController.h"
#include "support/RecordingSoundMgr.h"
#include "support/SaveDataFixture.h"
#include "support/TestResources.h"

namespace {

class MainRootLifecycle : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        sound.services.setResourceMgr(testsupport::TestResources::alloc());
        sound.services.mapScreen(640, 960);
        root = MainRootController::alloc();
        root->initWithParent(nullptr);
        root->initMenuController();
        menu = root->getChild(MainRootController::ROOT_CHILD_MENU);
        sound.sounds->calls.clear();
    }
    void TearDown() override
    {
        root->release();
        SaveDataTest::TearDown();
    }
    int menuMusicPlays() const
    {
        const std::vector<std::string>& calls = sound.sounds->calls;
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
    root->activateChild(MainRootController::ROOT_CHILD_STARTUP);
    sound.sounds->calls.clear();
    root->initMenuController();
    // A fresh menu each time, built in place of the old one as child 2.
    EXPECT_EQ(root->activeChild(), root->getChild(MainRootController::ROOT_CHILD_MENU));
    EXPECT_NE(root->activeChild(), nullptr);
    EXPECT_EQ(menuMusicPlays(), 1);
}

} // namespace
