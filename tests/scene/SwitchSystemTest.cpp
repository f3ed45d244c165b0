// The switches: a pause switch pressed by one finger down and up on it stops and starts the
// world (the wings, engines and bubbles, the socks made ready, a feed freeze), and the magnet
// switch toggles until a creature has eaten; the magnet pulls coincident candies nowhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/elements/PauseSwitcherWaves.h"
#include "game/elements/Wumpet.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Sock.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/particles/ParticlesSystem.h"
#include "scene/BombSystem.h"
#include "scene/Creatures.h"
#include "scene/SockSystem.h"
#include "scene/StepFixture.h"
#include "scene/SwitchSystem.h"
#include "scene/SystemTestAccess.h"
#include "scene/TouchFixture.h"
#include "scene/SceneAccess.h"

namespace {

using namespace sceneres;
using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;
using scenetest::vMap;

// The middle of an element's hit box.
Vector boxCentre(GameObject* o)
{
    // The box is kept relative to the drawn corner, so the draw position is added before going
    // half the size in: drawn at 100 with a box offset of 4 and a width of 20, the centre is at
    // 100 + 4 + 10 = 114. Tests tap here because the hit boxes follow the art, not the x and y
    // written in the map.
    return Vector{o->drawX + o->bb.x + o->bb.w / 2, o->drawY + o->bb.y + o->bb.h / 2};
}

// Presses the switches through the scene's own touch handling, so a test covers the whole way from
// finger to effect. It adds a look into the recorded sound calls for the cases where a count of
// plays is not enough.
class SwitchTouches : public scenetest::TouchTest {
protected:
    // The match is on the whole recorded string, arguments included. Calls pile up until a test
    // clears them, so clear the list just before the press under test, or a call made while
    // loading can satisfy the check.
    bool said(const std::string& call)
    {
        const std::vector<std::string>& calls = sound.sounds->calls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

class SwitchSteps : public scenetest::StepTest {};

// Three near misses come first and must leave the world running. Only then do two good presses
// stop it and start it again, so each later step relies on the state the one before left.
TEST_F(SwitchTouches, ASwitchIsPressedByOneFingerDownAndUpOnItWithNoOtherLiftBetween)
{
    level(vMap({"<pauseSwitcher x=\"60\" y=\"420\"/>"}));
    GameObject* s = sceneSystem<SwitchSystem>(scene).pauseSwitchers()->objectAtIndex(0);
    const Vector at = boxCentre(s);

    down(at.x, at.y);
    up(600, 900);
    EXPECT_FALSE(levelCore(scene).timeStopped) << "lifted off the switch";
    down(600, 900);
    up(at.x, at.y);
    EXPECT_FALSE(levelCore(scene).timeStopped) << "went down off the switch";
    // Finger 0 rests on the switch while finger 1 taps elsewhere. That other lift drops the
    // waiting press, so finger 0 coming up on the switch afterwards counts for nothing.
    down(at.x, at.y, 0);
    down(600, 900, 1);
    up(600, 900, 1);
    up(at.x, at.y, 0);
    EXPECT_FALSE(levelCore(scene).timeStopped) << "another finger lifted in between";
    // -1 means that no finger holds a switch. The next good press reads 0 here because that is the
    // index of the finger that went down, not a flag.
    EXPECT_EQ(-1, sceneSystem<SwitchSystem>(scene).switchTouch());

    down(at.x, at.y);
    EXPECT_EQ(0, sceneSystem<SwitchSystem>(scene).switchTouch());
    // The lift is one pixel off the point of the press: it has to be on the switch, not on the
    // same spot.
    up(at.x + 1, at.y + 1);
    EXPECT_TRUE(levelCore(scene).timeStopped);
    EXPECT_EQ(1, plays(SET_SND_PAUSE_DOWN));
    EXPECT_EQ(1, testsupport::AchievementRecord::steps("acPaused200"));
    EXPECT_FALSE(levelCore(scene).lowerAnimations->updateable);
    // Child 0 of the switch shows the press. It plays one timeline when the world stops and
    // another when it starts again, so both halves of the toggle are checked by which of them
    // runs.
    EXPECT_TRUE(s->getChild(0)->visible);
    EXPECT_TRUE(s->getChild(0)->isTimelineAtIndexPlaying(FX_PAUSE_SWITCHER_ANI_SCENE1));
    EXPECT_TRUE(sceneSystem<SwitchSystem>(scene).waves()->visible);

    down(at.x, at.y);
    up(at.x, at.y);
    EXPECT_FALSE(levelCore(scene).timeStopped);
    EXPECT_EQ(1, plays(SET_SND_PAUSE_UP));
    EXPECT_TRUE(levelCore(scene).lowerAnimations->updateable);
    EXPECT_TRUE(s->getChild(0)->isTimelineAtIndexPlaying(FX_PAUSE_SWITCHER_ANI_SCENE2));

    // The world is running at this point, so a press that got through would set timeStopped.
    // Locking the input while paused would leave the check below unable to tell the two apart.
    levelCore(scene).inputLocked = true;
    down(at.x, at.y);
    up(at.x, at.y);
    EXPECT_FALSE(levelCore(scene).timeStopped) << "not after the end";
}

TEST_F(SwitchTouches, PausingStopsTheWingsEnginesAndBubblesAndReadiesTheSocks)
{
    // A map of its own instead of the V: the candy must be driven for there to be wings to stop,
    // and the sock and the bomb each need to be there to show what a pause does to them.
    level(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"100\" y=\"200\" isDriven=\"true\"/>",
                 "<pauseSwitcher x=\"60\" y=\"420\"/>", "<sock x=\"200\" y=\"100\" group=\"1\"/>",
                 "<bomb x=\"160\" y=\"300\"/>"}));
    GameObject* s = sceneSystem<SwitchSystem>(scene).pauseSwitchers()->objectAtIndex(0);
    Candy* candy = levelCore(scene).candies->objectAtIndex(0);
    Sock* sock = sceneSystem<SockSystem>(scene).list()->objectAtIndex(0);
    Bomb* bomb = sceneSystem<BombSystem>(scene).list()->objectAtIndex(0);
    // Gives the sock a known state by hand, so that the check after the press does not rest on
    // what loading left there.
    sock->state = 0;
    // No rocket is in the map. Hanging one on the bomb directly is enough for the pause to treat
    // the bomb as carried and to stop and restart an engine for it.
    Rocket* carrier = Rocket::createWithResIDQuad(SET_IMG_OBJ_ROCKET, 10);
    bomb->rocket = carrier;
    const Vector at = boxCentre(s);
    sound.sounds->calls.clear();

    down(at.x, at.y);
    up(at.x, at.y);
    EXPECT_EQ(SOCK_READY, sock->state);
    EXPECT_FALSE(candy->getChild(CANDY_CHILD_DRIVEN)->updateable);
    EXPECT_FALSE(bomb->getChild(3)->updateable);
    EXPECT_TRUE(said("stop 156 count 1")) << "the wings";
    EXPECT_TRUE(said("stop 170 count 1")) << "the rocket carrying the bomb";

    // Cleared between the two presses, so the play calls expected below can only come from the
    // world starting again.
    sound.sounds->calls.clear();
    down(at.x, at.y);
    up(at.x, at.y);
    EXPECT_TRUE(candy->getChild(CANDY_CHILD_DRIVEN)->updateable);
    EXPECT_TRUE(bomb->getChild(3)->updateable);
    EXPECT_TRUE(said("play 156 loop -1 volume 1"));
    EXPECT_TRUE(said("play 170 loop -1 volume 1"));
    // The bomb lets go of its rocket before the presses that follow, which are about the feathers
    // alone.
    bomb->rocket = nullptr;

    // The feathers of broken wings stop with the world and fall on slowly after it.
    scene->breakWingsForCandy(candy, true);
    // The world was started again above, so the next press is a pause and the one after it a
    // resume. A press added or removed earlier in this test would swap the two.
    ASSERT_TRUE(levelCore(scene).wingsParticlesActive);
    down(at.x, at.y);
    up(at.x, at.y);
    for (ParticlesSystem* feathers : levelCore(scene).wingsParticles)
        EXPECT_FALSE(feathers->updateable);
    down(at.x, at.y);
    up(at.x, at.y);
    for (ParticlesSystem* feathers : levelCore(scene).wingsParticles) {
        // Starting again does more than let the feathers update: it sets the system's pull to 75
        // and gives each living feather a downward speed of 1, whatever speed it had when the
        // wings broke.
        EXPECT_TRUE(feathers->updateable);
        EXPECT_EQ(75, feathers->gravity.y);
        // With no living feather the loop below would check nothing and still pass.
        EXPECT_LT(0, feathers->particleCount);
        for (int i = 0; i < feathers->particleCount; i++)
            EXPECT_EQ(1, feathers->particles[i].dir.y) << i;
    }
}

TEST_F(SwitchTouches, PausingWithACandyInTheCreaturesFeedBoxIsAFeedFreeze)
{
    level(vMap({"<pauseSwitcher x=\"60\" y=\"420\"/>"}));
    const Vector at = boxCentre(sceneSystem<SwitchSystem>(scene).pauseSwitchers()->objectAtIndex(0));
    Wumpet* creature = sceneSystem<Creatures>(scene).basicWumpet();
    ConstraintedPoint* candy = scene->getCandyMatPoint(0);

    down(at.x, at.y);
    up(at.x, at.y);
    EXPECT_EQ(0, achievements.unlocks("acFeedFreeze")) << "the candy hangs high";
    // Starts the world again without a freeze being counted, so that the next press is a pause
    // once more.
    down(at.x, at.y);
    up(at.x, at.y);

    // 50 px above the creature's box is still its feed box.
    candy->pos = Vector{creature->drawX + creature->bb.x + 1, creature->drawY + creature->bb.y - 50};
    // No step runs between moving the candy and this press, so the ropes have not pulled it back
    // and the pause sees it exactly there: y grows downwards, and minus 50 is above the box.
    down(at.x, at.y);
    up(at.x, at.y);
    EXPECT_EQ(1, achievements.unlocks("acFeedFreeze"));
}

TEST_F(SwitchTouches, TheMagnetSwitchTogglesUntilACreatureHasEaten)
{
    level(vMap({"<p_magnetSwitcher x=\"60\" y=\"420\"/>"}));
    GameObject* s = sceneSystem<SwitchSystem>(scene).magnetSwitchers()->objectAtIndex(0);
    const Vector at = boxCentre(s);
    // Latched by hand so that the press has something to clear: the check after it would mean
    // little if the latch had been off from the start.
    SwitchSystemTestAccess::setMagnetLatched(sceneSystem<SwitchSystem>(scene), true);
    down(at.x, at.y);
    EXPECT_EQ(0, sceneSystem<SwitchSystem>(scene).switchTouch());
    up(at.x, at.y);
    EXPECT_TRUE(sceneSystem<SwitchSystem>(scene).magnetActive());
    EXPECT_FALSE(sceneSystem<SwitchSystem>(scene).magnetLatched());
    EXPECT_EQ(1, plays(SET_SND_MAGNET_ACTIVATED));
    EXPECT_EQ(1, sound.sounds->loopsPlaying(SET_SND_MAGNET_IDLE));
    // There are two effects to show, one a child of the switch found by its name, the other held
    // by the candy itself. Both must come on with the magnet.
    EXPECT_TRUE(s->getChildWithName(YString::createWithAscii("magnetFx", -1))->visible);
    EXPECT_TRUE(levelCore(scene).candies->objectAtIndex(0)->magnetFx->visible);

    down(at.x, at.y);
    up(at.x, at.y);
    EXPECT_FALSE(sceneSystem<SwitchSystem>(scene).magnetActive());
    EXPECT_EQ(0, sound.sounds->loopsPlaying(SET_SND_MAGNET_IDLE));
    EXPECT_EQ(1, plays(302));

    // Set while the magnet is off, so a press that still worked would turn it on and be seen.
    CreaturesTestAccess::setBasicAte(sceneSystem<Creatures>(scene), true);
    down(at.x, at.y);
    up(at.x, at.y);
    EXPECT_FALSE(sceneSystem<SwitchSystem>(scene).magnetActive()) << "no magnet after eating";
    // Called directly, past the touch handling, with the state the magnet already has. The count
    // of sound 302 stays at 1 from the switching off above, so a repeated call must return before
    // it plays anything.
    sceneSystem<SwitchSystem>(scene).onMagnetActivated(false);
    EXPECT_EQ(1, plays(302)) << "switching to what it is does nothing";
}

TEST_F(SwitchSteps, TheMagnetPullsCandiesInOnePlaceNowhere)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, "<candy candyNumber=\"first\" x=\"100\" y=\"100\"/>",
                                     "<candy candyNumber=\"second\" x=\"200\" y=\"100\"/>"}));
    // The map has no magnet switch; setting the flag alone is enough to make the step pull the
    // candies.
    SwitchSystemTestAccess::setMagnetActive(sceneSystem<SwitchSystem>(scene), true);
    ConstraintedPoint* a = scene->getCandyMatPoint(0);
    ConstraintedPoint* b = scene->getCandyMatPoint(1);
    // Both the place and the previous place are copied, so the candies also move alike and do not
    // part before the pull is worked out. Their distance is then 0, and a direction made by
    // dividing by it would be 0 / 0, a NaN that ends up in their positions.
    b->pos = a->pos;
    b->prevPos = a->prevPos;
    scene->update(1.0f / 60);
    EXPECT_FALSE(std::isnan(a->pos.x) || std::isnan(b->pos.x));
}

} // namespace
