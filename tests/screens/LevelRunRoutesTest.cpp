// What the root does with each exit code of the game screen during a level run: the next map, the
// same map again (through a white fade after a loss), or the end of the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/YString.h"
#include "game/YMapPickerController.h"
#include "graphics/app/RootController.h"
#include "play/GameController.h"
#include "scene/GameScene.h"
#include "screens/MainRootController.h"
#include "support/MapLoaderDoubles.h"
#include "support/RecordingSoundMgr.h"
#include "support/SaveDataFixture.h"

using testsupport::S;

namespace {

// Both levels use the same map text, so the tests tell them apart by the file name the loader was
// asked for.
const char* const MAP = "<level><layer><map width=\"320\" height=\"480\"/>"
                        "<target targetType=\"basic\" x=\"160\" y=\"400\"/></layer></level>";

// Builds the part of the game a level run needs, a root with a game screen and a map picker that
// share one in-memory loader. The tests set the game's state by hand and watch what the root does
// next.
class LevelRunRoutesTest : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        root = MainRootController::alloc();
        // Set before initWithParent, so the root is already in a level run while it initialises.
        root->levelRun.active = true;
        root->initWithParent(nullptr);
        game = GameController::alloc();
        game->initWithParentAndPack(root, 0);
        loader = testsupport::MemoryMapLoader::make(game);
        // Two levels are enough for both ways a win can go: level 0 has a follower, level 1 is the
        // last.
        loader->sortedMaps = "<maps><pack id=\"0\"><level short=\"a.xml\"/><level short=\"b.xml\"/></pack></maps>";
        loader->maps = {{"a.xml", MAP}, {"b.xml", MAP}};
        game->mapLoader = loader;
        root->addChildwithID(game, MainRootController::ROOT_CHILD_GAME);
        // The root holds the child from here on. The fixture's game pointer is only borrowed and
        // stays valid as long as the root does.
        game->release();
        YMapPickerController* picker = YMapPickerController::alloc();
        picker->initWithParentAndLoaderAndFont(root, loader, 353);
        root->addChildwithID(picker, MainRootController::ROOT_CHILD_MAP_PICKER);
        picker->release();
    }
    void TearDown() override
    {
        // The root goes first, as its game screen and picker use the loader; the fixture's own
        // hold on the loader ends after that.
        root->release();
        loader->release();
        SaveDataTest::TearDown();
    }

    MainRootController* root = nullptr;
    GameController* game = nullptr;
    testsupport::MemoryMapLoader* loader = nullptr;
};

// Each case loads a level, forces an exit code on the game screen and reports the screen as
// deactivated. Winning level 0 must read b.xml, while winning level 1 must end the run with status
// 0.
TEST_F(LevelRunRoutesTest, EachExitCodeLeadsToItsNextStep)
{
    struct Case {
        const char* what;
        int level;
        bool manual;
        int code;
        bool failed;
        const char* read; // the map asked for next; "" none
        bool ended;
        int status;
        int transition; // -1: as the game screen left it
    };
    const Case cases[] = {
        {"menu", 0, false, GAME_EXIT_MENU, false, "", true, 0, -1},
        {"box select", 0, false, GAME_EXIT_BOX_SELECT, false, "", true, 0, -1},
        {"cartoons", 0, false, GAME_EXIT_CARTOONS, false, "", true, 0, -1},
        {"a map that failed", 0, false, GAME_EXIT_PLAYING, true, "", true, 1, -1},
        {"won, a level follows", 0, false, GAME_EXIT_LEVEL_DONE, false, "b.xml", false, 0, -1},
        {"won the list's last level", 1, false, GAME_EXIT_LEVEL_DONE, false, "", true, 0, -1},
        {"won a map file: it plays again", 0, true, GAME_EXIT_LEVEL_DONE, false, "a.xml", false, 0, -1},
        {"lost", 1, false, GAME_EXIT_LOST, false, "b.xml", false, 0, VIEW_TRANSITION_FADE_WHITE},
        {"restart", 1, false, GAME_EXIT_RESTART, false, "b.xml", false, 0, VIEW_TRANSITION_NONE},
        {"result restart", 1, false, GAME_EXIT_RESULT_RESTART, false, "b.xml", false, 0, VIEW_TRANSITION_NONE},
        {"hint", 1, false, GAME_EXIT_HINT, false, "b.xml", false, 0, VIEW_TRANSITION_NONE},
    };
    for (const Case& c : cases) {
        // One root serves all the cases, so what the last case left behind is put back first.
        root->levelRunEnded = false;
        root->levelRun.fromFile = c.manual;
        // A run from a map file loads by name and has no place in the list, so a win has no next
        // level and a.xml is read again.
        if (c.manual) {
            loader->switchToManualMode();
            loader->loadMap(S("a.xml"));
        } else {
            loader->loadMap(0, c.level);
        }
        // The load above was recorded too. It is cleared so that only the map the exit code asks
        // for remains.
        loader->reads.clear();
        // No real transition has this value, so a case that expects a fade or none can't pass on
        // what an earlier case left.
        root->setViewTransition(-1);
        game->state = c.code;
        game->mapFailed = c.failed;
        root->onChildDeactivated(MainRootController::ROOT_CHILD_GAME);
        EXPECT_EQ(root->levelRunEnded, c.ended) << c.what;
        if (c.ended) {
            // The status is compared only when the run has ended; it isn't reset between cases and
            // means nothing while the run goes on.
            EXPECT_EQ(root->levelRunExitStatus, c.status) << c.what;
        }
        EXPECT_EQ(loader->reads, c.read[0] ? std::vector<std::string>{c.read} : std::vector<std::string>{}) << c.what;
        if (c.transition >= 0) {
            EXPECT_EQ(root->viewTransition, c.transition) << c.what;
        }
        if (c.code == GAME_EXIT_LOST) {
            // After a loss the map has already been read, but it is held back until the screen is
            // white.
            EXPECT_NE(game->pendingMap, nullptr) << "the same map waits for the white fade";
        }
        // Without this the map waiting from the lost case would still be pending when the next
        // case loads its own.
        game->update(1.0f); // the fade, if any, ends
        // The cases after the map file load by pack and level again.
        loader->manualMode = false;
    }
}

TEST_F(LevelRunRoutesTest, LosingTheWindowDuringPlayPausesTheLevel)
{
    loader->loadMap(0, 0);
    root->activateChild(MainRootController::ROOT_CHILD_GAME);
    // One frame of play, so the window is lost in a running level and not in one that has yet to
    // start.
    game->update(1.0f / 60);
    root->suspend();
    EXPECT_TRUE(game->isPauseMenuShowing());
    EXPECT_FALSE(game->gameScene->updateable);
    // Coming back must not resume the level by itself.
    root->resume();
    EXPECT_TRUE(game->isPauseMenuShowing()) << "the pause menu waits for the player";
}

TEST_F(LevelRunRoutesTest, LosingTheWindowOnAPausedOrFinishedLevelPressesNothing)
{
    loader->loadMap(0, 0);
    root->activateChild(MainRootController::ROOT_CHILD_GAME);
    game->update(1.0f / 60);
    game->onButtonPressed(GAME_BUTTON_PAUSE);
    ASSERT_TRUE(game->isGamePaused());
    // Made after the pause press, so the sound of that press isn't recorded. An empty list then
    // means that suspend and resume pressed no button.
    testsupport::SoundScope sound;
    root->suspend();
    root->resume();
    EXPECT_TRUE(sound.sounds->calls.empty()) << "paused: no second pause";
    EXPECT_TRUE(game->isPauseMenuShowing());

    game->onButtonPressed(GAME_BUTTON_RESUME);
    // Resuming first matters: the level is not paused, so only its finished state can keep suspend
    // from opening the pause menu.
    game->state = GAME_EXIT_LEVEL_DONE; // the result panel is up
    // Drops what the resume press above may have played.
    sound.sounds->calls.clear();
    root->suspend();
    EXPECT_TRUE(sound.sounds->calls.empty()) << "over: nothing to pause";
    EXPECT_FALSE(game->isPauseMenuShowing());
}

} // namespace
