// The level host of the command-line runs: the map loader's delegate, which builds each map into
// its scene, says once why a map did not come, and records nothing.
#include <gtest/gtest.h>

#include "framework/Preferences.h"
#include "framework/YString.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "progress/MainPreferences.h"
#include "progress/PeriodicalUpdateDispatcher.h"
#include "scene/GameScene.h"
#include "screens/LevelHostController.h"
#include "support/MapLoaderDoubles.h"
#include "support/TempDir.h"

namespace {

using testsupport::MemoryMapLoader;

// The host is the loader's delegate and the loader serves maps from memory, so a test only asks
// for a level and then reads the host's state, its scene and what was printed.
class LevelHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        host = LevelHostController::alloc();
        host->initWithParentAndPack(nullptr, 2);
        loader = MemoryMapLoader::make(host);
        host->mapLoader = loader;
        loader->sortedMaps = "<maps><pack id=\"2\"><level short=\"a.xml\"/><level short=\"b.xml\"/>"
                             "<level short=\"c.xml\"/></pack></maps>";
        // One map for each outcome: a.xml is good, b.xml is well-formed but has a width of 0, and
        // c.xml breaks off before its tags are closed.
        loader->maps = {{"a.xml", "<level><layer><map width=\"10\" height=\"20\"/></layer></level>"},
                        {"b.xml", "<level><layer><map width=\"0\" height=\"20\"/></layer></level>"},
                        {"c.xml", "<level><layer>"}};
    }
    void TearDown() override
    {
        loader->release();
        host->release();
    }

    // The result is there when loadMap returns, so the capture holds just the lines of this one
    // load and the state can be checked straight after. Levels count from 0: level 1 is b.xml.
    std::string loadLevel(int level)
    {
        testing::internal::CaptureStderr();
        loader->loadMap(2, level);
        return testing::internal::GetCapturedStderr();
    }

    LevelHostController* host = nullptr;
    MemoryMapLoader* loader = nullptr;
};

TEST_F(LevelHostTest, BuildsEachMapIntoItsSceneAndSaysWhyOneDidNotCome)
{
    EXPECT_EQ(LevelHostController::STATE_WAITING, host->levelState);
    // (Without fonts the superpower tip says it shows nothing.)
    EXPECT_EQ(std::string::npos, loadLevel(0).find("map"));
    EXPECT_EQ(LevelHostController::STATE_PLAYING, host->levelState);
    EXPECT_FLOAT_EQ(20.0f, host->scene->mapSize.x);
    EXPECT_EQ(2, host->getCurrentPack());
    EXPECT_EQ(0, host->getCurrentLevel());
    EXPECT_EQ(host, host->scene->gameController);

    // A map that parses but breaks a rule is refused by the scene, which names the reason. The
    // whole text is compared, so the host must not add a second line of its own.
    const std::string refused = loadLevel(1);
    EXPECT_EQ(LevelHostController::STATE_FAILED, host->levelState);
    EXPECT_EQ("GameScene: the map is refused: line 1: the map's \"width\" must be above 0\n", refused);
    // The size left by a.xml must survive, which shows that a refused map is turned down before it
    // changes the scene.
    EXPECT_FLOAT_EQ(20.0f, host->scene->mapSize.x) << "the scene stays as it was";

    const std::string broken = loadLevel(2);
    EXPECT_EQ(LevelHostController::STATE_FAILED, host->levelState);
    // Searched for rather than compared whole, so other lines about the broken XML may stand
    // beside the host's.
    EXPECT_NE(std::string::npos, broken.find("level: the map c.xml could not be read\n")) << broken;

    // The list has only levels 0 to 2, so level 7 has no file name to report and the message says
    // so.
    EXPECT_EQ("level: the map (no name) could not be read\n", loadLevel(7));
    // A failure is not final: the next good map brings the same host back to playing.
    loadLevel(0);
    EXPECT_EQ(LevelHostController::STATE_PLAYING, host->levelState);
}

// Counts the calls, so the test sees whether a load asked for updates without any real update
// work.
class CountingUpdates : public PeriodicalUpdateDispatcherDelegate {
public:
    Y_OBJECT_ALLOC(CountingUpdates)
    void firePeriodicalUpdate() override { ++fired; }
    int fired = 0;
};

// A map that loads asks for the periodic updates (a pushed gift may be due); one refused does not.
TEST_F(LevelHostTest, ALoadedMapAsksForThePeriodicUpdates)
{
    testsupport::TempDir dir;
    // The defaults are reset after the directory is set, so the preferences made next start from
    // the empty temporary directory and not from the user's profile.
    platform::storage::setProfileDir(dir.path());
    platform::storage::UserDefaults::resetStandard();
    MainPreferences* preferences = MainPreferences::alloc()->init();
    // The process's dispatcher keeps what registers for good: one counter for every run of this case.
    static CountingUpdates* updates = [] {
        CountingUpdates* made = CountingUpdates::alloc();
        PeriodicalUpdateDispatcher::sharedInstance()->registerForPeriodicalUpdates(made);
        return made;
    }();
    // The counter outlives one run of the test, so a repeated run does not start at 0 and only the
    // difference counts.
    const int before = updates->fired;
    YString* key = YString::createWithAscii("PREFS_LAST_PERIODICAL_UPDATE", -1);

    // A last update at time 0 makes the next one due. The refused map is loaded first: had the
    // good one gone first, it would have stored a new time and the refused map's silence would
    // prove nothing.
    preferences->setDoubleForKey(0, key, false);
    loadLevel(1);
    EXPECT_EQ(before, updates->fired);
    loadLevel(0);
    EXPECT_EQ(before + 1, updates->fired);
    EXPECT_GT(preferences->getDoubleForKey(key), 0.0);

    // The preferences and the defaults are dropped while the temporary directory still exists, and
    // the path is cleared before the directory object ends.
    preferences->release();
    platform::storage::UserDefaults::resetStandard();
    platform::storage::setProfileDir("");
}

} // namespace
