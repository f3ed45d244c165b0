// The scene object: creation by pack, clearing after a level, the looped sounds it stops and
// starts again around a pause, and the operations the elements call.
#include <gtest/gtest.h>

#include <set>

#include "framework/YString.h"
#include "game/TargetMover.h"
#include "game/elements/Candy.h"
#include "game/elements/Star.h"
#include "game/elements/Wumpet.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Rocket.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "scene/AxeSystem.h"
#include "scene/BombSystem.h"
#include "scene/BouncerSystem.h"
#include "scene/BubbleSystem.h"
#include "scene/ClockSystem.h"
#include "scene/Creatures.h"
#include "scene/FanSystem.h"
#include "scene/HiddenElementSystem.h"
#include "scene/LaserSystem.h"
#include "scene/PumpSystem.h"
#include "scene/ShieldTriggerSystem.h"
#include "scene/SnailSystem.h"
#include "scene/SnowflakeSystem.h"
#include "scene/SockSystem.h"
#include "scene/SpikeSystem.h"
#include "scene/SuperpowerSystem.h"
#include "scene/TutorialSystem.h"
#include "scene/WaterSystem.h"
#include "scene/rockets/RocketSystem.h"
#include "scene/SceneFixture.h"
#include "scene/StarSystem.h"
#include "scene/SwitchSystem.h"
#include "scene/SystemTestAccess.h"
#include "scene/SceneAccess.h"

namespace {

using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;

// The tests drive a scene through creating, loading, clearing, pausing and resuming. Sounds are
// checked through the calls recorded by the fixture, written as text like "stop 104 count 1".
class SceneLifecycle : public scenetest::SceneTest {
protected:
    // Empties the record, runs act and returns a copy of what act caused. The lists are compared
    // whole, so a missing call, an extra one or a changed order fails the test.
    std::vector<std::string> soundsOf(const std::function<void()>& act)
    {
        sound.sounds->calls.clear();
        act();
        return sound.sounds->calls;
    }
};

// Checks a new scene before any level is loaded: the background chosen by the pack number and the
// state the first load will find.
TEST_F(SceneLifecycle, TheBackgroundIsThePacksAndPackZerosOutsideThePacks)
{
    // The index is the pack number and the value the resource of its background.
    const int backgrounds[] = {183, 195, 207, 221, 233, 246, 259, 271, 284, 296, 313, 331};
    for (int pack = 0; pack < 12; pack++)
        res()->add(backgrounds[pack], RES_TYPE_IMAGE, testsupport::makeAtlas({backgrounds[pack], 1}));
    // The first pack, one in the middle, the last one, and the numbers just outside at both ends.
    // 12 and -1 must not read past the table but fall back to pack 0 and its 183.
    for (int pack : {0, 5, 11, 12, -1}) {
        GameScene* scene = newScene(pack);
        const int expected = pack >= 0 && pack < 12 ? backgrounds[pack] : 183;
        EXPECT_EQ(textureForResource(expected), levelCore(scene).background->texture) << pack;
        EXPECT_EQ(levelCore(scene).background, scene->getChild(0)) << "the first child";
        EXPECT_FALSE(levelCore(scene).animations->visible) << "the scene draws its pools itself";
        // Set from the creation on, as no map has been loaded into this scene yet.
        EXPECT_TRUE(levelCore(scene).firstMapLoad);
        EXPECT_EQ(4, scene->hudStarsLayer()->childrenCount());
    }
}

// Each system is reached by its own class, and two scenes never share one.
TEST_F(SceneLifecycle, EverySystemIsItsOwnAndTheScenes)
{
    // Both scenes have the same pack, so nothing but being separate scenes sets their systems
    // apart.
    GameScene* first = newScene(0);
    GameScene* second = newScene(0);
    // Holds the addresses seen in both scenes together. A system shared between the scenes is
    // therefore found just like one handed out twice within a scene.
    std::set<const void*> seen;
    // insert reports false in second when the address is already in the set. The void pointer lets
    // systems of unrelated classes go into one set.
    auto reach = [&seen](const void* sceneSystem) {
        EXPECT_NE(nullptr, sceneSystem);
        EXPECT_TRUE(seen.insert(sceneSystem).second) << "a system handed out twice";
    };
    for (GameScene* s : {first, second}) {
        reach(&sceneSystem<ClockSystem>(s));
        reach(&sceneSystem<ShieldTriggerSystem>(s));
        reach(&sceneSystem<HiddenElementSystem>(s));
        reach(&sceneSystem<SwitchSystem>(s));
        reach(&sceneSystem<SpikeSystem>(s));
        reach(&sceneSystem<BouncerSystem>(s));
        reach(&sceneSystem<AxeSystem>(s));
        reach(&sceneSystem<BombSystem>(s));
        reach(&sceneSystem<LaserSystem>(s));
        reach(&sceneSystem<WaterSystem>(s));
        reach(&sceneSystem<FanSystem>(s));
        reach(&sceneSystem<BubbleSystem>(s));
        reach(&sceneSystem<SockSystem>(s));
        reach(&sceneSystem<PumpSystem>(s));
        reach(&sceneSystem<SnailSystem>(s));
        reach(&sceneSystem<RocketSystem>(s));
        reach(&sceneSystem<SuperpowerSystem>(s));
        reach(&sceneSystem<StarSystem>(s));
        reach(&sceneSystem<SnowflakeSystem>(s));
        reach(&sceneSystem<TutorialSystem>(s));
        reach(&sceneSystem<Creatures>(s));
    }
    // 21 systems in each of the 2 scenes. A system added to the list above raises this number by
    // 2.
    EXPECT_EQ(42u, seen.size());
}

// Clearing empties the lists but keeps the creatures as hidden objects, so the pointers to them
// stay valid until the next load builds new ones.
TEST_F(SceneLifecycle, ClearingEmptiesTheLevelAndHidesTheCreaturesUntilTheNextLoad)
{
    bool pressed = false;
    // Installed before the load. After clearScene the screen must still have a handler that can be
    // called, and the call must not reach this one.
    screen.superPowersActivateHandler = [&pressed] { pressed = true; };
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<target targetType=\"special\" x=\"20\" y=\"400\"/>",
                                     "<candy candyNumber=\"first\" x=\"1\" y=\"1\"/>", "<star x=\"1\" y=\"1\"/>"}));
    startFrame();
    scene->clearScene();
    EXPECT_EQ(0, sceneSystem<StarSystem>(scene).list()->count());
    EXPECT_EQ(0, levelCore(scene).candies->count());
    // The list of points is empty now, and asking for a slot gives null instead of reading past
    // its end.
    EXPECT_EQ(nullptr, scene->getCandyMatPoint(0));
    // The three have different classes. The casts bring them to their common base so that one loop
    // can check them.
    for (BaseElement* e : {static_cast<BaseElement*>(sceneSystem<Creatures>(scene).basicWumpet()),
                           static_cast<BaseElement*>(sceneSystem<Creatures>(scene).ancestorWumpet()),
                           static_cast<BaseElement*>(sceneSystem<Creatures>(scene).basicSupport())})
        EXPECT_FALSE(e->visible);
    screen.superPowersActivateHandler();
    EXPECT_FALSE(pressed) << "the handler of the level is gone";

    // Loading again after a clear needs no other call in between, and the creature shows again.
    ASSERT_TRUE(load(scene, mapOf({MAP_SIZE, CREATURE})));
    EXPECT_TRUE(sceneSystem<Creatures>(scene).basicWumpet()->visible);
}

// Slots 0 and 1 are the candies and slot 2 is the disco ball here. The test asks for points inside
// and outside the range and then switches the candies off and on.
TEST_F(SceneLifecycle, CandySlotsAndTheirPoints)
{
    GameScene* scene = newScene();
    // A negative index, the first slot, the first index past the range, and one far beyond. With
    // no level loaded all of them give null.
    for (int i : {-1, 0, 7, 100})
        EXPECT_EQ(nullptr, scene->getCandyMatPoint(i)) << "before any level";
    // Far enough apart that the first step does not push them.
    ASSERT_TRUE(load(scene, mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"1\" y=\"1\"/>",
                                   "<candy candyNumber=\"second\" x=\"100\" y=\"1\"/>",
                                   "<discoball ballNumber=\"first\" x=\"200\" y=\"1\"/>"})));
    // Map positions are doubled on loading: 100 becomes 200, and the disco ball's 200 becomes 400.
    EXPECT_FLOAT_EQ(200.0f, scene->getCandyMatPoint(1)->pos.x);
    EXPECT_FLOAT_EQ(400.0f, scene->getCandyMatPoint(2)->pos.x);
    EXPECT_EQ(nullptr, scene->getCandyMatPoint(3));
    // Past slot 6 is nobody's candy, whatever the list holds there.
    ConstraintedPoint* stray = ConstraintedPoint::create();
    // Put into the list by hand, so that the null below can come only from the range check and not
    // from an empty slot.
    levelCore(scene).candyPoints->setObjectAt(stray, 7);
    EXPECT_EQ(nullptr, scene->getCandyMatPoint(7));
    EXPECT_EQ(nullptr, scene->getCandyMatPoint(-1));

    // The disco ball sits in the same list but is left alone, so the call goes by slot number and
    // not over the whole list.
    scene->setCandiesEnabled(false);
    EXPECT_FALSE(levelCore(scene).candies->objectAtIndex(0)->isEnabled());
    EXPECT_FALSE(levelCore(scene).candies->objectAtIndex(1)->isEnabled());
    EXPECT_TRUE(levelCore(scene).candies->objectAtIndex(2)->isEnabled()) << "only candies 0 and 1";
    scene->setCandiesEnabled(true);
    EXPECT_TRUE(levelCore(scene).candies->objectAtIndex(0)->isEnabled());
}

// Stops the sounds twice, first with little going on and then with every source the test can
// switch on. Comparing the two lists shows which stops depend on the state of the scene.
TEST_F(SceneLifecycle, StoppingTheLevelsSounds)
{
    res()->add(185, RES_TYPE_ELEMENT, scenetest::namedTree(185, 10));
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<target targetType=\"special\" x=\"20\" y=\"400\"/>",
                                     "<candy candyNumber=\"first\" x=\"1\" y=\"1\" isDriven=\"true\"/>",
                                     "<candy candyNumber=\"second\" x=\"5\" y=\"1\"/>"}));
    // Without the creature movers' sounds loaded, their loops are not stopped.
    EXPECT_EQ((std::vector<std::string>{"stop 104 count 1", "stop 156 count 1", "stop 86 count 1"}),
              soundsOf([scene] { scene->stopGameSounds(); }));

    // Once these two sounds are loaded, their stops 329 and 330 turn up in the second list.
    res()->add(329, RES_TYPE_SOUND, YString::createWithAscii("fly", -1));
    res()->add(330, RES_TYPE_SOUND, YString::createWithAscii("idle", -1));
    // The magnet, the clock, a rocket and the creatures' animations are set directly. The list of
    // stops grows from 3 entries to 15 through them.
    SwitchSystemTestAccess::setMagnetActive(sceneSystem<SwitchSystem>(scene), true);
    ClockSystemTestAccess::setSoundPlaying(sceneSystem<ClockSystem>(scene), true);
    Rocket* rocket = Rocket::createWithResIDQuad(138, 0);
    // The rocket comes from no map. It is hung on the candy by hand, which is enough for its
    // engine sound 170 to be stopped and started.
    levelCore(scene).candies->objectAtIndex(1)->rocket = rocket;
    sceneSystem<Creatures>(scene).basicWumpet()->currentPack->playTimeline(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP);
    FlashAnimation* ancestor = sceneSystem<Creatures>(scene).ancestorWumpet()->currentPack;
    // The ancestor plays two timelines one after the other, so the sounds of both have been
    // started by the time the level is silenced.
    ancestor->playTimeline(sceneSystem<Creatures>(scene).ancestorAnims()[ANCESTOR_ANIM_CHEW]);
    ancestor->playTimeline(sceneSystem<Creatures>(scene).ancestorAnims()[ANCESTOR_ANIM_SLEEP]);
    EXPECT_EQ((std::vector<std::string>{"stop 104 count 1", "stop 329 count 1", "stop 330 count 1", "stop 303 count -1",
                                        "stop 156 count 1", "stop 170 count 1", "stop 158 count 1", "stop 86 count 1",
                                        "stop 90 count 1", "stop 91 count 1", "stop 92 count 1", "stop 186 count 1",
                                        "stop 191 count 1", "stop 192 count 1", "stop 193 count 1"}),
              soundsOf([scene] { scene->stopGameSounds(); }));

    EXPECT_EQ((std::vector<std::string>{"play 156 loop -1 volume 1", "play 170 loop -1 volume 1",
                                        "play 303 loop -1 volume 1"}),
              soundsOf([scene] { scene->onResume(); }));
    // The rocket was made by the test, so the candy must not keep pointing to it when the scene
    // goes on.
    levelCore(scene).candies->objectAtIndex(1)->rocket = nullptr;

    // While a pause switch holds time nothing starts again.
    levelCore(scene).timeStopped = true;
    // Candy 0 still has its wings and the magnet is still on, so sounds would start here if the
    // stopped time did not hold them back.
    EXPECT_TRUE(soundsOf([scene] { scene->onResume(); }).empty());
    // The magnet keeps its state through the silent resume, so it was not switched off to get the
    // silence.
    EXPECT_TRUE(sceneSystem<SwitchSystem>(scene).magnetActive());
}

// A rocket can carry a bomb or an axe as well as a candy. Stopping and resuming must look through
// those lists too.
TEST_F(SceneLifecycle, WeightsOnRocketsHaveTheirEnginesStoppedAndStartedToo)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<bomb x=\"1\" y=\"1\"/>", "<axe x=\"1\" y=\"1\"/>"}));
    // One rocket serves both weights. Sound 170 still comes twice in each list, because the calls
    // are made for each carrier and not for each rocket.
    Rocket* rocket = Rocket::createWithResIDQuad(138, 0);
    sceneSystem<BombSystem>(scene).list()->objectAtIndex(0)->rocket = rocket;
    sceneSystem<AxeSystem>(scene).list()->objectAtIndex(0)->rocket = rocket;
    EXPECT_EQ((std::vector<std::string>{"stop 104 count 1", "stop 170 count 1", "stop 170 count 1", "stop 86 count 1"}),
              soundsOf([scene] { scene->stopGameSounds(); }));
    EXPECT_EQ((std::vector<std::string>{"play 170 loop -1 volume 1", "play 170 loop -1 volume 1"}),
              soundsOf([scene] { scene->onResume(); }));
    // Taken off again, since the rocket was hung on the two by hand and no system of the scene
    // knows it.
    sceneSystem<BombSystem>(scene).list()->objectAtIndex(0)->rocket = nullptr;
    sceneSystem<AxeSystem>(scene).list()->objectAtIndex(0)->rocket = nullptr;
}

TEST_F(SceneLifecycle, ADrivenCandyStartsItsWingsOnlyWhileTheSceneRuns)
{
    GameScene* scene = newScene();
    const std::string map = mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"1\" y=\"1\" isDriven=\"true\"/>"});
    // The load runs inside the lambda, so the list holds what loading itself plays. Sound 156 is
    // the loop of the wings.
    EXPECT_EQ((std::vector<std::string>{"play 156 loop -1 volume 1"}), soundsOf([&] { load(scene, map); }));
    // The same scene and the same map are loaded again. Only the flag differs, so the silence
    // comes from the scene not running.
    scene->updateable = false;
    EXPECT_TRUE(soundsOf([&] { load(scene, map); }).empty()) << "a paused game starts no loop";
}

// The creature's mover has a looped sound of its own, and the scene hands the pause on to it.
TEST_F(SceneLifecycle, PausingPassesToTheCreaturesMovers)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, "<target targetType=\"basic\" x=\"1\" y=\"1\" followTheCandy=\"first\"/>",
                                     "<candy candyNumber=\"first\" x=\"1\" y=\"1\"/>"}));
    // followTheCandy makes one mover. The next line takes entry 0 of the list, so the test ends
    // here if there is none.
    ASSERT_EQ(1, sceneSystem<Creatures>(scene).targetMovers()->count());
    // Read from the mover and not written as a number, so the test does not depend on which sound
    // the mover has chosen.
    const std::string engine = std::to_string(sceneSystem<Creatures>(scene).targetMovers()->objectAtIndex(0)->currentSound);
    EXPECT_EQ((std::vector<std::string>{"stop " + engine + " count 1"}), soundsOf([scene] { scene->setPauseEnabled(true); }));
    // On going on, the loop is stopped once more before it is played, so two copies of it cannot
    // run at once.
    EXPECT_EQ((std::vector<std::string>{"stop " + engine + " count 1", "play " + engine + " loop -1 volume 1"}),
              soundsOf([scene] { scene->setPauseEnabled(false); }));
}

// The rule concerns stars with a path. Star 0 of each map moves along one and star 1 stays in
// place, so the two show the difference within one level.
TEST_F(SceneLifecycle, ALevelWithAPauseSwitchOrAClockKeepsMovingStarsStill)
{
    // Both kinds of element can stop time, and either of them alone is enough.
    for (const char* stopper : {"<pauseSwitcher x=\"10\" y=\"10\"/>", "<clock x=\"10\" y=\"10\"/>"}) {
        GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, stopper, "<star x=\"1\" y=\"1\" path=\"10,0\"/>",
                                         "<star x=\"1\" y=\"1\"/>"}));
        EXPECT_FALSE(sceneSystem<StarSystem>(scene).list()->objectAtIndex(0)->isTimelineAtIndexPlaying(0)) << stopper;
        EXPECT_TRUE(sceneSystem<StarSystem>(scene).list()->objectAtIndex(1)->isTimelineAtIndexPlaying(0)) << stopper;
    }
    // The same moving star without a stopper plays its timeline, which shows that the stopper was
    // the cause above.
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<star x=\"1\" y=\"1\" path=\"10,0\"/>"}));
    EXPECT_TRUE(sceneSystem<StarSystem>(scene).list()->objectAtIndex(0)->isTimelineAtIndexPlaying(0));
}

} // namespace
