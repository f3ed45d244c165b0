// What a draw sets that the rules read, made without drawing, and the digest of the logic state:
// a level plays the same painted or not, and two runs of one map have equal digests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/DelayedDispatcher.h"
#include "game/LevelRandom.h"
#include "game/elements/Candy.h"
#include "game/elements/Star.h"
#include "game/elements/Grab.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Sock.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "scene/BombSystem.h"
#include "scene/Creatures.h"
#include "scene/SceneFixture.h"
#include "scene/SceneAccess.h"
#include "scene/SockSystem.h"
#include "scene/StarSystem.h"
#include "scene/SystemTestAccess.h"

namespace {

using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;

// Candies on ropes, a kicked grab, weights and a sock: everything drawing moves or lays out.
const std::vector<std::string> BUSY = {
    MAP_SIZE,
    CREATURE,
    "<candy candyNumber=\"first\" x=\"160\" y=\"120\"/>",
    "<candy candyNumber=\"second\" x=\"60\" y=\"150\"/>",
    "<grab x=\"160\" y=\"20\" radius=\"-1\" length=\"60\" candyNumber=\"first\"/>",
    "<grab x=\"40\" y=\"40\" radius=\"-1\" length=\"80\" candyNumber=\"second\" kickable=\"true\" kicked=\"true\" moveLength=\"-1\"/>",
    "<grab x=\"260\" y=\"30\" radius=\"60\"/>",
    "<bomb x=\"250\" y=\"100\"/>",
    "<grab x=\"250\" y=\"20\" radius=\"-1\" length=\"30\" bombed=\"true\" candyNumber=\"first\"/>",
    "<sock x=\"100\" y=\"300\" angle=\"30\" group=\"1\"/>",
    "<sock x=\"200\" y=\"300\" group=\"1\"/>",
    "<star x=\"50\" y=\"50\" path=\"RC20\" moveSpeed=\"30\"/>",
};

// Nothing here draws unless a test calls draw() itself. Each loaded() call makes another scene
// over the same recording screen, and they all stay alive until the fixture is destroyed.
class SceneDrawState : public scenetest::SceneTest {};

TEST_F(SceneDrawState, AnUpdateLeavesWhatADrawWouldSet)
{
    GameScene* scene = loaded(mapOf(BUSY));
    // Half a second of steps with no draw before the checks, so every value read up to the sock
    // was put there by loading or updating.
    for (int frame = 0; frame < 30; frame++)
        scene->update(1.0f / 60);

    // Index 1 is the second grab line of BUSY, the one marked kicked. The lookups here go by
    // position, so reordering the map's lines breaks them.
    Grab* kicked = levelCore(scene).grabs->objectAtIndex(1);
    EXPECT_EQ(kicked->rope->head->pos.x, kicked->x) << "a kicked grab hangs at its rope's head";
    EXPECT_EQ(kicked->rope->head->pos.y, kicked->y);
    for (int slot : {0, 1}) {
        // The comparison is exact, without a tolerance: the element must hold the very position of
        // its physics point once the step is over.
        EXPECT_EQ(scene->getCandyMatPoint(slot)->pos.x, levelCore(scene).candies->objectAtIndex(slot)->x);
        EXPECT_EQ(scene->getCandyMatPoint(slot)->pos.y, levelCore(scene).candies->objectAtIndex(slot)->y);
    }
    Bomb* bomb = sceneSystem<BombSystem>(scene).list()->objectAtIndex(0);
    EXPECT_EQ(bomb->point->pos.y, bomb->y);
    Sock* sock = sceneSystem<SockSystem>(scene).list()->objectAtIndex(0);
    // The sock's two heights are kept apart from the digest, so that a failure names the value
    // that moved and not just two unequal strings.
    const float sockY = sock->y;
    const float sockTop = sock->drawY;

    const std::string before = scene->stateDigest();
    startFrame();
    scene->draw();
    EXPECT_EQ(before, scene->stateDigest()) << "drawing changes nothing the rules read";
    EXPECT_EQ(sockY, sock->y) << "a sock is drawn higher, not moved";
    EXPECT_EQ(sockTop, sock->drawY) << "its top-left is the drawn one";
}

TEST_F(SceneDrawState, ALevelPlaysTheSamePaintedOrNot)
{
    // One run after the other: the level's random stream is the process's.
    auto run = [this](int paintEvery) {
        // Each run starts from its own freshly loaded scene. Scenes of earlier runs still exist
        // but are no longer stepped.
        GameScene* scene = loaded(mapOf(BUSY));
        std::vector<std::string> digests;
        for (int frame = 0; frame < 120; frame++) {
            scene->update(1.0f / 60);
            // The test for paintEvery > 0 must come first, as it keeps the modulo from dividing by
            // zero in the unpainted run. With 7, frames 0, 7 and so on to 119 are painted, 18 of
            // 120. Each is drawn twice, so a draw that alters what the next draw starts from shows
            // up too.
            for (int k = 0; paintEvery > 0 && frame % paintEvery == 0 && k < 2; k++) {
                startFrame();
                scene->draw();
            }
            // Taken after the draws of the same frame, so a change made by drawing shows at once
            // and not only through the next step.
            digests.push_back(scene->stateDigest());
        }
        return digests;
    };
    const std::vector<std::string> unpainted = run(0);
    EXPECT_EQ(unpainted, run(1));
    EXPECT_EQ(unpainted, run(7));
}

TEST_F(SceneDrawState, TheDigestTellsRunsApart)
{
    GameScene* first = loaded(mapOf(BUSY));
    GameScene* second = loaded(mapOf(BUSY));
    EXPECT_EQ(32u, first->stateDigest().size());
    // Both scenes are alive at the same time, so the digests can only agree if nothing tied to an
    // object's address goes into them.
    EXPECT_EQ(first->stateDigest(), second->stateDigest());

    // A point, an element, a rope, a delayed call and the level's random stream each count.
    const std::string same = first->stateDigest();
    // Each entry pairs a label for the failure message with one small change to a loaded scene.
    // The 0.001 nudge checks that positions are not rounded coarsely.
    const std::vector<std::pair<const char*, std::function<void(GameScene*)>>> changes = {
        {"a candy's point", [](GameScene* s) { s->getCandyMatPoint(1)->prevPos.x += 0.001f; }},
        {"an element's box", [](GameScene* s) { sceneSystem<StarSystem>(s).list()->objectAtIndex(0)->bb.w += 1; }},
        {"a rope's cut", [](GameScene* s) { levelCore(s).grabs->objectAtIndex(0)->rope->setCut(0); }},
        {"the step's members", [](GameScene* s) { CreaturesTestAccess::setBasicMouthTimer(sceneSystem<Creatures>(s), 0.5f); }},
        {"a delayed call", [](GameScene* s) {
             // The call is only queued. No update follows, so it never runs, and the digest has to
             // see the waiting entry itself.
             levelCore(s).dispatcher->callObjectSelectorParamafterDelay(s, Creatures::playDelayedAnimation,
                                                              Creatures::DELAYED_ANIM_WUMPET_SNOWFLAKE, 1);
         }},
        {"the random stream", [](GameScene* s) { levelCore(s).levelRandom.next(); }},
    };
    for (const auto& change : changes) {
        // A fresh scene for each change keeps the changes from adding up. An untouched load gives
        // the same digest, as checked above, so a difference comes from this one change.
        GameScene* s = loaded(mapOf(BUSY));
        change.second(s);
        EXPECT_NE(same, s->stateDigest()) << change.first;
    }
}

} // namespace
