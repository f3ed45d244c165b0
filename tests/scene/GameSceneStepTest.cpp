// The fixed step: one step of 1/60 s a frame on the stages' clocks, its exits, the ad event's
// timer, spin, auto-ropes, candy contacts and lists that shrink while they are walked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/DelayedDispatcher.h"
#include "game/elements/Star.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/ScreenSizeMgr.h"
#include "scene/Creatures.h"
#include "scene/StarSystem.h"
#include "scene/StepFixture.h"
#include "scene/SceneAccess.h"
#include "scene/SystemTestAccess.h"

namespace {

using namespace sceneres;
using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::candyOverCreature;
using scenetest::mapOf;

// Runs loaded scenes frame by frame and checks what one fixed step does and in which order: stars,
// eating, the loss check, the points' movement, ropes, contacts and spin. Loading a map already
// runs one step, so counts start at 1 and some results can be read without an update. Tests place
// points by hand between frames, then call update or let a SceneRun drive the frames. Map
// coordinates and radii are doubled in the scene, so a grab at 100, 100 with radius 50 stands at
// 200, 200 and reaches 100. A decidedStep of 0 means that the level is still undecided.
class SceneStep : public scenetest::StepTest {
protected:
    static void placeCandy(GameScene* scene, int slot, Vector at)
    {
        ConstraintedPoint* p = scene->getCandyMatPoint(slot);
        // A point's speed is the difference between pos and prevPos. Setting both lets the candy
        // start at rest; moving pos alone would fling it by the distance it was moved.
        p->pos = at;
        p->prevPos = at;
    }
};

TEST_F(SceneStep, EveryFrameIsOneStepOfASixtiethWhateverItsLength)
{
    GameScene* scene = loaded(mapOf(candyOverCreature()));
    EXPECT_EQ(1, levelCore(scene).stepCount) << "the load's own step";
    // The mouth timer runs on the frame's time, the level on steps.
    CreaturesTestAccess::setBasicMouthOpen(sceneSystem<Creatures>(scene), true);
    CreaturesTestAccess::setBasicMouthTimer(sceneSystem<Creatures>(scene), 1);
    // A frame of no length and one of half a second each count as one step: 1 from the load plus 3
    // gives 4 steps, or 4/60 s of level time.
    for (float dt : {0.0f, 0.5f, 1.0f / 60})
        scene->update(dt);
    EXPECT_EQ(4, levelCore(scene).stepCount);
    EXPECT_FLOAT_EQ(4.0f / 60, levelCore(scene).levelTime);
    EXPECT_FLOAT_EQ(1.0f / 60, levelCore(scene).lastStepDelta);
    // The mouth timer loses the real frame times instead: 1 - 0 - 0.5 - 1/60 leaves about 0.483.
    EXPECT_NEAR(1 - 0.5f - 1.0f / 60, sceneSystem<Creatures>(scene).basicMouthTimer(), 1e-6);

    // The delayed calls count the frames' time.
    bool called = false;
    // Due after 1.0 s: the first frame brings 0.6 s, the second 1.1 s. Counted in steps, two
    // frames would be just 2/60 s and the call would not have come.
    levelCore(scene).dispatcher->callObjectSelectorParamafterDelay(&called, [](void* flag, YObject*) { *static_cast<bool*>(flag) = true; },
                                                         nullptr, 1.0f);
    scene->update(0.6f);
    EXPECT_FALSE(called);
    scene->update(0.5f);
    EXPECT_TRUE(called);
}

TEST_F(SceneStep, TheAdEventComesAfterFiveSecondsOfFramesOnce)
{
    GameScene* scene = loaded(mapOf(candyOverCreature()));
    int frames = 0;
    // The bound of 400 frames, over 13 s, ends the loop if the event never comes.
    while (adEvents.empty() && frames < 400) {
        scene->update(1.0f / 30);
        frames++;
    }
    ASSERT_EQ((std::vector<int>{22}), adEvents);
    EXPECT_GT(levelCore(scene).adEventTimer, 5.0f);
    // Five seconds at 30 frames a second are about 150 frames, hence 150 steps or 2.5 s of level
    // time. The two steps of tolerance leave room for the load's own step and the frame that
    // passes the limit.
    EXPECT_NEAR(2.5f, levelCore(scene).levelTime, 2.0f / 60) << "at 30 frames a second the level has run half as long";
    // Two more seconds of frames must not bring a second event.
    for (int i = 0; i < 60; i++)
        scene->update(1.0f / 30);
    EXPECT_EQ(1u, adEvents.size());
}

TEST_F(SceneStep, WithoutAMapOnlyTheFirstStagesRun)
{
    GameScene* scene = newScene();
    scene->update(1.0f / 60);
    scene->update(1.0f / 60);
    // No map was loaded, so there is no load step to add: two updates make two steps.
    EXPECT_EQ(2, levelCore(scene).stepCount);
    EXPECT_EQ(0, levelCore(scene).decidedStep);
}

TEST_F(SceneStep, TheStepThatWinsEndsThere)
{
    // A candy far aside drifts along in every step but the one the other candy is eaten in.
    std::vector<std::string> map = candyOverCreature();
    map.push_back("<candy candyNumber=\"second\" x=\"20\" y=\"150\"/>");
    GameScene* scene = loaded(mapOf(map));
    ConstraintedPoint* drifting = scene->getCandyMatPoint(1);
    drifting->disableGravity = true;
    // Without gravity and with prevPos one unit to the left, the candy keeps moving right, so an
    // unchanged x proves that its point was not integrated.
    drifting->prevPos = Vector{drifting->pos.x - 1, drifting->pos.y};
    testsupport::SceneRun run(scene, &screen);
    run.at(30, [](GameScene* s) { cutRope(s, 0); });
    Vector before{0, 0};
    while (levelCore(scene).decidedStep == 0 && run.frames < 200) {
        // Taken before the frame, so that after the loop it holds the position from just before
        // the deciding step.
        before = drifting->pos;
        run.frame();
        if (levelCore(scene).decidedStep == 0) {
            ASSERT_NE(before.x, drifting->pos.x) << "frame " << run.frames;
        }
    }
    ASSERT_TRUE(run.won());
    EXPECT_EQ(before.x, drifting->pos.x) << "no integration after the win in its step";
    run.frame();
    EXPECT_NE(before.x, drifting->pos.x) << "the next step runs whole";
}

TEST_F(SceneStep, StarsComeBeforeEatingAndTheLossIsCheckedBeforeThePointsMove)
{
    // A candy in the mouth on a star: the star counts for the win of the same step.
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"10\" y=\"10\"/>",
                                     "<star x=\"160\" y=\"400\"/>"}));
    // The star's map position 160, 400 doubled, which puts the candy on the star and in the mouth
    // at once.
    placeCandy(scene, 0, Vector{320, 800});
    scene->getCandyMatPoint(0)->disableGravity = true;
    scene->syncDrawState();
    scene->update(1.0f / 60);
    ASSERT_TRUE(levelCore(scene).levelWon);
    // If eating came first, the win would end the step before the star was collected, and this
    // would be 0.
    EXPECT_EQ(1, scene->starsCollected());

    // A candy crossing the bottom margin in a step is lost in the next one.
    scene = loaded(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"10\" y=\"10\"/>"}));
    ConstraintedPoint* p = scene->getCandyMatPoint(0);
    // The margin below the screen is 200; a candy is lost once its point lies beyond it.
    const float bottom = ScreenSizeMgr::SCREEN.y + 200;
    p->pos = Vector{100, bottom - 0.5f};
    // One unit of speed downwards: the step starts at bottom - 0.5 and ends past bottom. The loss
    // check has already run by then, so the level is decided in the second update.
    p->prevPos = Vector{100, bottom - 1.5f};
    scene->update(1.0f / 60);
    EXPECT_GT(p->pos.y, bottom);
    EXPECT_EQ(0, levelCore(scene).decidedStep);
    scene->update(1.0f / 60);
    EXPECT_EQ(levelCore(scene).stepCount, levelCore(scene).decidedStep);
    // The lost candy leaves an empty slot in the list, so code that walks the candies has to
    // expect null there.
    EXPECT_EQ(nullptr, levelCore(scene).candies->objectAtIndex(0));
}

TEST_F(SceneStep, SpinDecaysOnlyInALevelWithGrabs)
{
    for (bool withGrab : {false, true}) {
        std::vector<std::string> map = {MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"160\" y=\"100\"/>"};
        if (withGrab)
            map.push_back("<grab x=\"10\" y=\"10\"/>");
        GameScene* scene = loaded(mapOf(map));
        Candy* candy = levelCore(scene).candies->objectAtIndex(0);
        BaseElement* picture = candy->getChild(CANDY_CHILD_FIRST_HALF);
        const float rotation = picture->rotation;
        // With a grab in the level, the picture turns by the full 10 first and the spin then drops
        // to 9.8. Without one, neither value changes.
        candy->rotateDelta = 10;
        scene->update(1.0f / 60);
        EXPECT_FLOAT_EQ(withGrab ? rotation + 10 : rotation, picture->rotation) << withGrab;
        EXPECT_FLOAT_EQ(withGrab ? 9.8f : 10.0f, candy->rotateDelta) << withGrab;
        EXPECT_EQ(picture->rotation, candy->getChild(CANDY_CHILD_DRIVEN)->rotation) << "the wings turn along";
    }
}

TEST_F(SceneStep, AGrabTiesItsOneRopeToACandyWithinItsRadiusAndThirtyTwo)
{
    // The grab at (200, 200), radius 100.
    const std::vector<std::string> map = {MAP_SIZE, "<candy candyNumber=\"first\" x=\"300\" y=\"10\"/>",
                                          "<grab x=\"100\" y=\"100\" radius=\"50\"/>",
                                          "<grab x=\"100\" y=\"100\" radius=\"50\"/>"};
    // The reach is 100 + 32 = 132, with the limit itself included; 132.01 is already too far. The
    // candy loads at 600, 20, out of reach, so no rope exists before it is placed.
    for (float gap : {132.0f, 132.01f}) {
        GameScene* scene = loaded(mapOf(map));
        placeCandy(scene, 0, Vector{200 + gap, 200});
        scene->update(1.0f / 60);
        for (int g = 0; g < 2; g++) {
            Grab* grab = levelCore(scene).grabs->objectAtIndex(g);
            if (gap > 132) {
                EXPECT_EQ(nullptr, grab->rope);
                continue;
            }
            ASSERT_NE(nullptr, grab->rope) << "each grab in reach ties its own";
            EXPECT_EQ(0, grab->targetIndex);
            // Tying the rope sets the radius to -1, in place of the 100 it had.
            EXPECT_EQ(-1, grab->radius);
            EXPECT_EQ(scene->getCandyMatPoint(0), grab->rope->tail);
            EXPECT_EQ(4, grab->rope->lineWidth);
        }
        if (gap > 132)
            continue;
        EXPECT_EQ(2, plays(SET_SND_ROPE_GET));
        // A cut rope that has faded is gone, and the grab ties no other.
        Grab* grab = levelCore(scene).grabs->objectAtIndex(0);
        grab->rope->setCut(0);
        // A cut rope stays while it fades, so the loop waits until the grab lets go of it, for at
        // most 130 frames.
        for (int i = 0; i < 130 && grab->rope; i++)
            scene->update(1.0f / 60);
        EXPECT_EQ(nullptr, grab->rope);
        // The candy now sits right on the grab, at distance 0, and still gets no rope: a grab ties
        // its rope once.
        placeCandy(scene, 0, grab->getPos());
        scene->update(1.0f / 60);
        EXPECT_EQ(nullptr, grab->rope);
    }
}

TEST_F(SceneStep, AGrabTakesTheNearestWeightWithinItsRadiusAndForty)
{
    struct Case {
        const char* what;
        std::vector<std::string> objects;
        // Slots are shared by all weights: here candies take 0 and 1, the first two bombs 7 and 8,
        // and the third axe 14. -1 stands for no rope.
        int held; // targetIndex
    };
    // The reach is 100 + 40 = 140: a bomb at y 170 is 2 * 70 = 140 away and held, one at 170.1 is
    // 140.2 away and not. Kind goes before distance: the axe wins at 130 against a bomb at 100,
    // and the candy at 120 against the same bomb.
    const Case cases[] = {
        {"the nearer of two bombs", {"<bomb x=\"100\" y=\"160\" bombNumber=\"first\"/>", "<bomb x=\"100\" y=\"150\" bombNumber=\"second\"/>"}, 8},
        {"the later of two as near", {"<bomb x=\"100\" y=\"150\" bombNumber=\"first\"/>", "<bomb x=\"100\" y=\"50\" bombNumber=\"second\"/>"}, 8},
        {"an axe before a bomb", {"<bomb x=\"100\" y=\"150\"/>", "<axe x=\"100\" y=\"165\" axeNumber=\"third\"/>"}, 14},
        {"a candy before both", {"<bomb x=\"100\" y=\"150\"/>", "<candy candyNumber=\"second\" x=\"100\" y=\"160\"/>"}, 1},
        {"none beyond the radius and forty", {"<bomb x=\"100\" y=\"170.1\"/>"}, -1},
        {"just within", {"<bomb x=\"100\" y=\"170\"/>"}, 7},
    };
    for (const Case& c : cases) {
        std::vector<std::string> map = {MAP_SIZE, "<grab x=\"100\" y=\"100\" radius=\"50\"/>"};
        map.insert(map.end(), c.objects.begin(), c.objects.end());
        GameScene* scene = loaded(mapOf(map));
        Grab* grab = levelCore(scene).grabs->objectAtIndex(0);
        // No update is needed, since the step run by the load has already tied the rope.
        EXPECT_EQ(c.held, grab->rope ? grab->targetIndex : -1) << c.what;
    }
    // Bombs first: an axe, then a bomb, then candies.
    GameScene* scene = loaded(mapOf({MAP_SIZE, "<grab x=\"100\" y=\"100\" radius=\"50\" bombsHighPriority=\"true\"/>",
                                     "<candy candyNumber=\"first\" x=\"100\" y=\"110\"/>", "<bomb x=\"100\" y=\"160\"/>"}));
    // The candy is just 20 away and the bomb 120, yet the bomb in slot 7 is taken: the priority
    // flag outweighs the distance.
    EXPECT_EQ(7, levelCore(scene).grabs->objectAtIndex(0)->targetIndex);
}

TEST_F(SceneStep, CandiesTouchWithinTheirRadii)
{
    struct Case {
        const char* second; // the object of slot 1 or 2
        int slot;
        float distance;
        bool pushed;
    };
    // Two candies touch below about 64 and a candy and a ball below about 78.4; the pairs of
    // distances lie just inside and just outside those limits.
    const Case cases[] = {
        {"<candy candyNumber=\"second\" x=\"1\" y=\"1\"/>", 1, 63.9f, true},
        {"<candy candyNumber=\"second\" x=\"1\" y=\"1\"/>", 1, 64.1f, false},
        {"<discoball ballNumber=\"first\" x=\"1\" y=\"1\"/>", 2, 78.3f, true},
        {"<discoball ballNumber=\"first\" x=\"1\" y=\"1\"/>", 2, 78.5f, false},
    };
    for (const Case& c : cases) {
        GameScene* scene = loaded(mapOf({MAP_SIZE, "<candy candyNumber=\"first\" x=\"150\" y=\"100\"/>", c.second}));
        placeCandy(scene, 0, Vector{300, 200});
        placeCandy(scene, c.slot, Vector{300 + c.distance, 200});
        scene->update(1.0f / 60);
        // Both points start at rest at the same height, so a change in their horizontal distance
        // comes from the contact and not from falling.
        const float apart = scene->getCandyMatPoint(c.slot)->pos.x - scene->getCandyMatPoint(0)->pos.x;
        if (c.pushed)
            EXPECT_GT(apart, c.distance) << c.second << " " << c.distance;
        else
            EXPECT_FLOAT_EQ(c.distance, apart) << c.second << " " << c.distance;
    }
}

TEST_F(SceneStep, AStarThatTimesOutLeavesTheStarsAfterItForTheNextStep)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<star x=\"10\" y=\"10\" timeout=\"1\"/>",
                                     "<star x=\"100\" y=\"10\" timeout=\"1\"/>", "<star x=\"200\" y=\"10\"/>"}));
    Star* first = sceneSystem<StarSystem>(scene).list()->objectAtIndex(0);
    Star* second = sceneSystem<StarSystem>(scene).list()->objectAtIndex(1);
    Star* third = sceneSystem<StarSystem>(scene).list()->objectAtIndex(2);
    // The test still reads both stars after they have left the list, so it holds its own
    // references, given back at the end.
    first->retain();
    second->retain();
    first->timeLeft = 0;
    second->timeLeft = 0;
    const float before = third->timeLeft;
    // Both stars are out of time, but one step removes just the first. The list shrinks from 3 to
    // 2 and the second star moves to index 0, where the next step finds it.
    scene->update(1.0f / 60);
    EXPECT_EQ(2, sceneSystem<StarSystem>(scene).list()->count());
    EXPECT_EQ(first->parent, levelCore(scene).animations) << "it fades away among the effects";
    EXPECT_EQ(second, sceneSystem<StarSystem>(scene).list()->objectAtIndex(0)) << "the next one waits";
    scene->update(1.0f / 60);
    EXPECT_EQ(1, sceneSystem<StarSystem>(scene).list()->count());
    EXPECT_EQ(third, sceneSystem<StarSystem>(scene).list()->objectAtIndex(0));
    // The third star has no timeout, so its timeLeft stays as it was through both steps.
    EXPECT_EQ(before, third->timeLeft);
    first->release();
    second->release();
}

} // namespace
