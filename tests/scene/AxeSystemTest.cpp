// The axe: which chains it cuts (each chain near it once, at its first point within reach, never in
// a fan's stream or a rope it may not cut), with the cut's sound and effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/effects/BreakParticles.h"
#include "game/elements/Grab.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Fan.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "scene/AxeSystem.h"
#include "scene/FanSystem.h"
#include "scene/GadgetRulesFixture.h"
#include "scene/SceneAccess.h"

namespace {

using scenetest::countIn;
using scenetest::times;

// Adds one thing to the shared gadget fixture: the map line of the candy that the ropes here hang
// from.
class AxeCuts : public scenetest::GadgetRulesTest {
protected:
    // Writes the candy as candyNumber "first", the name the grabs below refer to. A second candy
    // needs its own line with another number, as the joined-candies levels show.
    static std::string candyAt(float x, float y)
    {
        return "<candy x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" candyNumber=\"first\"/>";
    }
};

// Works out from the loaded ropes where each cut should fall, then compares that with what the axe
// did. The second call at the end shows that a cut chain is not counted again.
TEST_F(AxeCuts, AnAxeCutsEachChainNearItOnce)
{
    res()->add(146, RES_TYPE_ELEMENT, scenetest::namedTree(146, 1));
    // All four ropes hold the same candy and differ in one respect each: two unbreakable ones pass
    // near the axe, the third is near but breakable, and the fourth is unbreakable but anchored
    // far off. The expected list below relies on the grabs keeping this order.
    GameScene* s = level({"<axe x=\"160\" y=\"200\"/>", candyAt(100, 300),
                          "<grab x=\"160\" y=\"100\" radius=\"-1\" length=\"150\" candyNumber=\"first\" breakable=\"false\"/>",
                          "<grab x=\"200\" y=\"100\" radius=\"-1\" length=\"150\" candyNumber=\"first\" breakable=\"false\"/>",
                          "<grab x=\"140\" y=\"100\" radius=\"-1\" length=\"150\" candyNumber=\"first\"/>",
                          "<grab x=\"20\" y=\"20\" radius=\"-1\" length=\"20\" candyNumber=\"first\" breakable=\"false\"/>"});
    Axe* axe = sceneSystem<AxeSystem>(s).list()->objectAtIndex(0);
    // Read after loading, because the load already runs a step and the axe may have moved from its
    // map position.
    Vector at = axe->point->pos;
    // Each rope's first point within 64 px of the axe, from the anchor.
    std::vector<int> expected;
    for (int g = 0; g < levelCore(s).grabs->count(); g++) {
        Bungee* rope = levelCore(s).grabs->objectAtIndex(g)->rope;
        int first = -1;
        // The scan ends as soon as first is set, so a rope with several points in reach yields the
        // one nearest its anchor along the rope, not the one closest to the axe.
        for (int i = 0; first < 0 && i < rope->parts->count(); i++) {
            const Vector p = rope->parts->objectAtIndex(i)->pos;
            if (std::hypot(p.x - at.x, p.y - at.y) <= 64)
                first = i;
        }
        // A breakable rope is expected to stay at -1, the value of an uncut rope, even when one of
        // its points is within 64 px.
        expected.push_back(rope->isUnBreakable() ? first : -1);
    }
    // Without these two checks the test could pass with an axe that cuts nothing, since -1 would
    // then be expected everywhere.
    ASSERT_GE(expected[0], 0);
    ASSERT_GE(expected[1], 0);
    ASSERT_EQ(-1, expected[3]) << "a chain too far";
    sceneSystem<AxeSystem>(s).cutTheUnbreakable(axe);
    // Compares all four ropes, so a wrong cut in the breakable or the far one fails here as well
    // as a missed cut in the first two.
    for (int g = 0; g < levelCore(s).grabs->count(); g++)
        EXPECT_EQ(expected[static_cast<size_t>(g)], levelCore(s).grabs->objectAtIndex(g)->rope->cut) << "grab " << g;
    EXPECT_EQ(2, levelCore(s).chainsCut);
    EXPECT_EQ(2, times(calls(), "play 153 loop 0 volume 1"));
    // Each cut chain leaves one object of each of these three kinds among the level's animations,
    // hence two of each for two chains.
    EXPECT_EQ(2, countIn<ChainBreak>(levelCore(s).animations));
    EXPECT_EQ(2, countIn<ChainFlashLight>(levelCore(s).animations));
    EXPECT_EQ(2, countIn<FlashAnimation>(levelCore(s).animations));

    // The next step's axe is still near the cut chains: they stay cut where they were, once.
    sceneSystem<AxeSystem>(s).cutTheUnbreakable(axe);
    for (int g = 0; g < levelCore(s).grabs->count(); g++)
        EXPECT_EQ(expected[static_cast<size_t>(g)], levelCore(s).grabs->objectAtIndex(g)->rope->cut) << "grab " << g;
    // The counter and the sound are checked besides the cut index, because a repeated cut at the
    // same point would leave the index unchanged.
    EXPECT_EQ(2, levelCore(s).chainsCut);
    EXPECT_EQ(2, times(calls(), "play 153 loop 0 volume 1"));
}

// Takes three reasons for not cutting, one level each, and sets each up so that the other reasons
// do not apply.
TEST_F(AxeCuts, AnAxeInAFanStreamOrNearRopesItMayNotCutCutsNothing)
{
    // Unbreakable, and hung at the same x as the axe and the candy, with the axe's height between
    // the two ends. Being out of reach or breakable therefore cannot explain why it stays whole.
    const std::string chain =
        "<grab x=\"160\" y=\"100\" radius=\"-1\" length=\"150\" candyNumber=\"first\" breakable=\"false\"/>";
    GameScene* inStream = level({"<axe x=\"160\" y=\"200\"/>", candyAt(160, 300), chain,
                                 "<fan x=\"160\" y=\"260\" angle=\"0\" angleLength=\"60\" length=\"200\"/>"});
    Axe* inStreamAxe = sceneSystem<AxeSystem>(inStream).list()->objectAtIndex(0);
    // Makes sure the axe's point is still in the stream after the load's step; otherwise the uncut
    // chain would prove nothing about the fan.
    ASSERT_TRUE(sceneSystem<FanSystem>(inStream).list()->objectAtIndex(0)->intersect(inStreamAxe->point->pos.x,
                                                                          inStreamAxe->point->pos.y));
    sceneSystem<AxeSystem>(inStream).cutTheUnbreakable(inStreamAxe);
    EXPECT_EQ(-1, levelCore(inStream).grabs->objectAtIndex(0)->rope->cut) << "in a fan's stream";

    // Candies joined by a breakable rope, and by a chain whose last point alone is near.
    for (bool breakable : {true, false}) {
        SCOPED_TRACE(breakable ? "a breakable joining rope" : "a joining chain's last point");
        // In the breakable run the axe starts midway between the candies, at x 110 between 60 and
        // 160, so only the kind of rope can spare it. In the other run it starts 180 map units
        // above the second candy, which is 360 px in the scene.
        GameScene* s = level({std::string("<gameDesign candiesConnected=\"true\" candiesConnectedLength=\"100\" "
                                          "candiesConnectedBreakable=\"") +
                                  (breakable ? "true" : "false") + "\"/>",
                              candyAt(60, 200), "<candy x=\"160\" y=\"200\" candyNumber=\"second\"/>",
                              breakable ? "<axe x=\"110\" y=\"200\"/>" : "<axe x=\"160\" y=\"20\"/>"});
        // The joining rope belongs to the level itself and to no grab, so it has to be looked up
        // here.
        Bungee* rope = levelCore(s).connectingRope;
        // The axe beside the last point only (loaded away from the chain: the load's first step
        // would let it cut).
        if (!breakable) {
            Axe* axe = sceneSystem<AxeSystem>(s).list()->objectAtIndex(0);
            const Vector last = rope->parts->lastObject()->pos;
            // 50 px lies within the 64 px reach, so the last point would count if the axe looked
            // at it.
            axe->point->pos = Vector{last.x + 50, last.y};
            // Leaves out the last point and requires each other one to be beyond 64 px. If one
            // were nearer, the axe could rightly cut there.
            for (int i = 0; i + 1 < rope->parts->count(); i++) {
                const Vector p = rope->parts->objectAtIndex(i)->pos;
                ASSERT_GT(std::hypot(p.x - axe->point->pos.x, p.y - axe->point->pos.y), 64);
            }
        }
        sceneSystem<AxeSystem>(s).cutTheUnbreakable(sceneSystem<AxeSystem>(s).list()->objectAtIndex(0));
        EXPECT_EQ(-1, rope->cut);
        EXPECT_EQ(0, levelCore(s).chainsCut);
    }
}

// The counterpart of the last case above: the same kind of rope is cut when a point other than its
// last is in reach.
TEST_F(AxeCuts, AJoiningChainIsCutAtItsFirstPointNearTheAxe)
{
    // With no candiesConnectedBreakable given, the joining rope counts as a chain. The axe sits
    // midway, at x 140 between 40 and 240.
    GameScene* s = level({"<gameDesign candiesConnected=\"true\" candiesConnectedLength=\"100\"/>", candyAt(40, 200),
                          "<candy x=\"240\" y=\"200\" candyNumber=\"second\"/>", "<axe x=\"140\" y=\"200\"/>"});
    Bungee* rope = levelCore(s).connectingRope;
    Axe* axe = sceneSystem<AxeSystem>(s).list()->objectAtIndex(0);
    int first = -1;
    // Stops one short of the end, unlike the scan for grab ropes, because a joining chain's last
    // point does not count.
    for (int i = 0; first < 0 && i + 1 < rope->parts->count(); i++) {
        const Vector p = rope->parts->objectAtIndex(i)->pos;
        if (std::hypot(p.x - axe->point->pos.x, p.y - axe->point->pos.y) <= 64)
            first = i;
    }
    ASSERT_GE(first, 0);
    sceneSystem<AxeSystem>(s).cutTheUnbreakable(axe);
    EXPECT_EQ(first, rope->cut);
    // A joining chain adds to the same counter as the chains of grabs.
    EXPECT_EQ(1, levelCore(s).chainsCut);
}

} // namespace
