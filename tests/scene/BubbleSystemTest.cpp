// The bubbles: the catch box and which candy a bubble takes, a candy that moves on to a second
// bubble, a rocket's load that only spends one, and a hazard that bursts a held candy's bubble.
#include <gtest/gtest.h>

#include <string>

#include "game/elements/Bubble.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Sock.h"
#include "scene/BubbleSystem.h"
#include "scene/GadgetStepFixture.h"
#include "scene/SceneAccess.h"
#include "scene/SockSystem.h"
#include "scene/rockets/RocketSystem.h"

namespace {

using namespace sceneres;
using scenetest::CREATURE;
using scenetest::MAP_SIZE;

class BubbleSystemTest : public scenetest::GadgetStepTest {};

// The catch happens in the step that loading runs, so the level needs no update before the checks.
// Horizontally the box takes offsets from -60 up to but not including 60.
TEST_F(BubbleSystemTest, TheBubblesBoxTakesItsLowerEdgesAndTheFirstCandyInSlotOrder)
{
    struct Case {
        float dx;
        bool caught;
    } cases[] = {{-60, true}, {59, true}, {60, false}, {-61, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        // Has to be read before the level is loaded, because the catch sound is played during the
        // load.
        const int before = plays(SET_SND_BUBBLE);
        // The bubble at scene (320, 200); the candy at its height.
        GameScene* scene = level({MAP_SIZE, CREATURE, "<bubble x=\"160\" y=\"100\"/>",
                                  "<candy candyNumber=\"first\" x=\"" + std::to_string(160 + c.dx / 2) + "\" y=\"100\"/>"});
        Candy* candy = levelCore(scene).candies->objectAtIndex(0);
        // The candy's link, the bubble's taken flag and the sound must agree. In the missed cases
        // none of them may change.
        EXPECT_EQ(c.caught, candy->bubble == sceneSystem<BubbleSystem>(scene).list()->objectAtIndex(0));
        EXPECT_EQ(c.caught, sceneSystem<BubbleSystem>(scene).list()->objectAtIndex(0)->taken);
        EXPECT_EQ(c.caught ? before + 1 : before, plays(SET_SND_BUBBLE));
    }

    // The candies stand 10 px either side of the bubble, so distance favours neither. The map
    // lists "second" before "first", yet "first" has slot 0 and gets the bubble, so the slot
    // decides and not the order in the map.
    GameScene* scene = level({MAP_SIZE, CREATURE, "<bubble x=\"160\" y=\"100\"/>",
                              "<candy candyNumber=\"second\" x=\"155\" y=\"100\"/>",
                              "<candy candyNumber=\"first\" x=\"165\" y=\"100\"/>"});
    EXPECT_NE(nullptr, levelCore(scene).candies->objectAtIndex(0)->bubble);
    EXPECT_EQ(nullptr, levelCore(scene).candies->objectAtIndex(1)->bubble) << "one bubble holds one candy";
}

// Two levels: in the first a candy already in a bubble meets a free one, in the second a candy on
// a rocket does.
TEST_F(BubbleSystemTest, ACandyMovesToASecondBubbleAndARocketsLoadOnlySpendsOne)
{
    GameScene* scene = level({MAP_SIZE, CREATURE, "<bubble x=\"160\" y=\"100\"/>", "<bubble x=\"60\" y=\"100\"/>",
                              "<candy candyNumber=\"first\" x=\"160\" y=\"100\"/>",
                              "<candy candyNumber=\"second\" x=\"260\" y=\"100\"/>",
                              "<rocket x=\"300\" y=\"20\" angle=\"0\" impulse=\"100\" time=\"-1\"/>"});
    Bubble* first = sceneSystem<BubbleSystem>(scene).list()->objectAtIndex(0);
    Bubble* second = sceneSystem<BubbleSystem>(scene).list()->objectAtIndex(1);
    Candy* held = levelCore(scene).candies->objectAtIndex(0);
    // The candy loads right on the first bubble. Without this check, the step below might show a
    // first catch and not a change of bubbles.
    ASSERT_EQ(first, held->bubble);
    // Placed at rest in the middle of the second bubble, so one step is enough and the result does
    // not hang on the way there.
    placeCandy(scene, 0, second->getPos(), Vector{0, 0});
    scene->update(1.0f / 60);
    EXPECT_EQ(second, held->bubble) << "the new bubble holds it";
    EXPECT_TRUE(second->taken);

    // The second candy rides a rocket into a fresh box: no catch, but the bubble is used up.
    GameScene* other = level({MAP_SIZE, CREATURE, "<bubble x=\"160\" y=\"100\"/>",
                              "<candy candyNumber=\"first\" x=\"20\" y=\"20\"/>",
                              "<rocket x=\"300\" y=\"20\" angle=\"0\" impulse=\"100\" time=\"-1\"/>"});
    Candy* carried = levelCore(other).candies->objectAtIndex(0);
    // Linking the candy to the rocket by hand is enough to count as its load; the rocket itself
    // need not fly.
    carried->rocket = sceneSystem<RocketSystem>(other).rockets()->objectAtIndex(0);
    // Both counts are taken after the load and before the candy is moved, so they cover the one
    // step below.
    const int caught = plays(SET_SND_BUBBLE);
    const int spent = plays(SET_SND_BUBBLE_BREAK);
    placeCandy(other, 0, sceneSystem<BubbleSystem>(other).list()->objectAtIndex(0)->getPos(), Vector{0, 0});
    other->update(1.0f / 60);
    EXPECT_EQ(nullptr, carried->bubble);
    // The bubble is taken although no candy holds it, so it cannot catch another one later.
    EXPECT_TRUE(sceneSystem<BubbleSystem>(other).list()->objectAtIndex(0)->taken);
    EXPECT_EQ(spent + 1, plays(SET_SND_BUBBLE_BREAK));
    EXPECT_EQ(caught, plays(SET_SND_BUBBLE));
    // The link was set by hand, so the test also removes it before it ends.
    carried->rocket = nullptr;
}

// Runs each hazard twice at the same spot, with and without the sock link, so that link is the
// only difference between being broken and being spared.
TEST_F(BubbleSystemTest, AHazardBurstsTheBubbleOfTheCandyItBreaksAndSparesACandyInASock)
{
    struct Case {
        const char* what;
        const char* hazard;
        bool inSock;
    } cases[] = {
        {"a spike", "<spike1 x=\"160\" y=\"300\" size=\"1\" angle=\"0\"/>", false},
        {"a laser", "<laser x=\"10\" y=\"300\" angle=\"90\"/>", false},
        {"a spike, the candy in a sock", "<spike1 x=\"160\" y=\"300\" size=\"1\" angle=\"0\"/>", true},
        {"a laser, the candy in a sock", "<laser x=\"10\" y=\"300\" angle=\"90\"/>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The candy loads far from the hazard, the bubble and the sock, so the load's own step
        // neither breaks nor catches it. It is moved into the hazard only after its links are set.
        GameScene* scene = level({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"20\" y=\"20\"/>",
                                  "<bubble x=\"250\" y=\"40\"/>",
                                  "<sock x=\"250\" y=\"150\" angle=\"-90\" group=\"1\"/>", c.hazard});
        Candy* candy = levelCore(scene).candies->objectAtIndex(0);
        // A direct link without a catch; the bubble itself may stay elsewhere in the level.
        candy->bubble = sceneSystem<BubbleSystem>(scene).list()->objectAtIndex(0);
        // A candy with a teleportSock is on its way through a sock, and hazards must pass it over.
        if (c.inSock)
            candy->teleportSock = sceneSystem<SockSystem>(scene).list()->objectAtIndex(0);
        const int bursts = plays(SET_SND_BUBBLE_BREAK);
        // Scene (320, 600) is map (160, 300): the spike's own position, and the height at which
        // the laser is placed.
        placeCandy(scene, 0, Vector{320, 600}, Vector{0, 0});
        scene->update(1.0f / 60);
        if (c.inSock) {
            // A broken candy has no point any more, so a point that is still there means it
            // survived the step.
            EXPECT_NE(nullptr, scene->getCandyMatPoint(0)) << "out of reach on its way";
            EXPECT_NE(nullptr, candy->bubble);
            EXPECT_EQ(bursts, plays(SET_SND_BUBBLE_BREAK));
            // Undoes the hand-made link, so the candy is not left in the sock when the case ends.
            candy->teleportSock = nullptr;
        } else {
            EXPECT_EQ(nullptr, scene->getCandyMatPoint(0)) << "broken";
            EXPECT_EQ(bursts + 1, plays(SET_SND_BUBBLE_BREAK)) << "its bubble burst first";
        }
    }
}

} // namespace
