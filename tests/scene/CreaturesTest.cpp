// The creatures: at load, the basic creature's costumes and appearance, the ancestor in the look
// of its pack with that look's animations and sounds, and the supports they stand on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/ValueHelpers.h"
#include "framework/YString.h"
#include "game/DelayedDispatcher.h"
#include "game/effects/BounceFlash.h"
#include "game/effects/BreakParticles.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/PauseSwitcherWaves.h"
#include "game/elements/Wumpet.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Bouncer.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Spike.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "graphics/timeline/Timeline.h"
#include "progress/Achievement.h"
#include "scene/Creatures.h"
#include "scene/SceneAccess.h"
#include "scene/ShieldTriggerSystem.h"
#include "scene/GadgetRulesFixture.h"
#include "scene/SceneFixture.h"
#include "scene/SystemTestAccess.h"
#include "support/RecordingGameService.h"
#include "support/YStrings.h"

namespace {

using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;
using scenetest::firstIn;
using scenetest::times;

using testsupport::str;

using scenetest::hasPart;
using scenetest::namedTree;

// Loads small maps into a scene and reads back what the creature-building code left there: which
// costume is worn, which timelines loop, where the supports stand, which delayed calls wait. The
// constructor registers stand-alone art trees under resource ids, and this has to happen before a
// load that looks them up. A test then picks the pack and level with playLevel, builds a scene for
// that same pack, and loads the map. Loading a second map into the same scene is how the tests
// show that state from the load before is not carried over.
class SceneCreatures : public scenetest::SceneTest {
protected:
    SceneCreatures()
    {
        // One id per distinct element in the table of looks below. 13 is one more than the largest
        // animation index that table uses, 12 in the row of pack 5.
        for (int id : {185, 197, 210, 223, 236, 249, 261, 273, 286, 299, 319})
            res()->add(id, RES_TYPE_ELEMENT, namedTree(id, 13));
        // 235 is the lid looked for in pack 4's support, 70 the part looked for in the farewell
        // animation.
        res()->add(235, RES_TYPE_ELEMENT, namedTree(235, 2));
        res()->add(70, RES_TYPE_ELEMENT, namedTree(70, 1));
    }
};

TEST_F(SceneCreatures, TheBasicCreatureWearsItsCostumesAndStandsOnThePacksSupport)
{
    // Pack and level are chosen before the map is loaded, and the pack is handed to the scene as
    // well, so the two have to agree.
    playLevel(3, 2);
    GameScene* scene = loaded(mapOf({MAP_SIZE, "<target targetType=\"basic\" x=\"160.8\" y=\"400\"/>"}), 3);
    Wumpet* creature = sceneSystem<Creatures>(scene).basicWumpet();
    ASSERT_NE(nullptr, creature);
    // Every costume exists after the load, whichever is worn; currentPack only points at one of
    // them.
    for (int i = 0; i < Wumpet::PACKS; i++)
        EXPECT_NE(nullptr, creature->packs[i]) << i;
    EXPECT_EQ(creature->packs[0], creature->currentPack) << "no hat bought";
    FlashAnimation* look = creature->currentPack;
    // Walks scenes 0 to 27 and expects just the two idles and two sleeps named here to loop. The
    // others play once, and it is the end of such a scene that lets the next one follow.
    for (int scene_ = 0; scene_ < 28; scene_++) {
        const bool repeats = scene_ == FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE ||
                             scene_ == FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SLEEP ||
                             scene_ == FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_IDLE2 ||
                             scene_ == FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP;
        EXPECT_EQ(repeats ? LOOP_REPLAY : LOOP_NONE, look->getTimeline(scene_)->timelineLoopType) << scene_;
    }
    EXPECT_TRUE(look->isTimelineAtIndexPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE));
    // The fraction is dropped before the map is scaled by 2: 160.8 becomes 160 and then 320.
    // Scaling first would give 321.6, or 321 once cut.
    EXPECT_FLOAT_EQ(320.0f, creature->x) << "an int position";
    EXPECT_FLOAT_EQ(800.0f, sceneSystem<Creatures>(scene).basicSupport()->y);
    EXPECT_FLOAT_EQ(215.0f, creature->bb.x);
    EXPECT_EQ(SceneState::Play, levelCore(scene).sceneState) << "no appearance: play starts at once";

    BaseElement* shadow = sceneSystem<Creatures>(scene).basicSupport()->getChildWithName(str("shadow"));
    ASSERT_NE(nullptr, shadow);
    // Pack 3's tint is checked in two places, red on the shadow that is drawn and green in the
    // colour Creatures keeps.
    const RGBAColor pack3{115 / 255.0f, 19 / 255.0f, 0, 1};
    EXPECT_FLOAT_EQ(pack3.r, shadow->color.r);
    EXPECT_FLOAT_EQ(pack3.g, sceneSystem<Creatures>(scene).supportColor().g);
    EXPECT_NE(nullptr, sceneSystem<Creatures>(scene).wumpetGlow());
    EXPECT_FALSE(sceneSystem<Creatures>(scene).wumpetGlow()->visible) << "the glow starts off";
}

// Three loads of one scene, then one of a second scene. The appearance needs both the first level
// and the scene's first load; either alone gives an ordinary start.
TEST_F(SceneCreatures, TheFirstLevelOfAVisitHasTheAppearanceOnlyOnItsFirstLoad)
{
    BaseElement* button = BaseElement::create();
    screen.superpowerButton = button;
    playLevel(0, 0);
    // The scene is made apart from its load because the same object is loaded again below, with
    // firstMapLoad already cleared.
    GameScene* scene = newScene(0);
    ASSERT_TRUE(load(scene, mapOf({MAP_SIZE, CREATURE})));
    EXPECT_EQ((std::vector<std::string>{"hint off", "superpower off"}), screen.calls);
    EXPECT_FALSE(sceneSystem<Creatures>(scene).basicWumpet()->currentPack->visible);
    ASSERT_NE(nullptr, sceneSystem<Creatures>(scene).farewellAnimation());
    EXPECT_TRUE(hasPart(sceneSystem<Creatures>(scene).farewellAnimation(), 70));
    EXPECT_FLOAT_EQ(780.0f, sceneSystem<Creatures>(scene).farewellAnimation()->y) << "the flash a little above the creature";
    EXPECT_NE(nullptr, sceneSystem<Creatures>(scene).farewellEffect());
    EXPECT_EQ(4, levelCore(scene).dispatcher->dispatches->count()) << "appear, spiral, flash and sound";
    EXPECT_EQ(SceneState::Locked, levelCore(scene).sceneState) << "locked until the appearance ends";
    EXPECT_FALSE(levelCore(scene).firstMapLoad);

    // Emptied so that the restart is judged by its own calls; the two from the first load would
    // otherwise still be listed.
    screen.calls.clear();
    screen.hintInUse = true;
    ASSERT_TRUE(load(scene, mapOf({MAP_SIZE, CREATURE})));
    EXPECT_TRUE(screen.calls.empty()) << "a restart has no appearance";
    EXPECT_TRUE(sceneSystem<Creatures>(scene).basicWumpet()->currentPack->visible);
    EXPECT_EQ(nullptr, sceneSystem<Creatures>(scene).farewellAnimation());
    EXPECT_EQ(0, levelCore(scene).dispatcher->dispatches->count());
    EXPECT_EQ(SceneState::Play, levelCore(scene).sceneState);
    EXPECT_FALSE(button->getTouchModeValue(YTOUCH_TOUCHABLE)) << "the superpower waits while a hint plays";
    screen.hintInUse = false;
    // Loaded once more because the button's touch mode is checked as a load leaves it: off while
    // hintInUse was set, on again now that it is not.
    ASSERT_TRUE(load(scene, mapOf({MAP_SIZE, CREATURE})));
    EXPECT_TRUE(button->getTouchModeValue(YTOUCH_TOUCHABLE));

    // Another level first in a visit has no appearance either.
    playLevel(0, 4);
    // A new scene, so its first load is still ahead and only the level number can be what rules
    // the appearance out.
    GameScene* other = newScene(0);
    ASSERT_TRUE(load(other, mapOf({MAP_SIZE, CREATURE})));
    EXPECT_EQ(nullptr, sceneSystem<Creatures>(other).farewellAnimation());
    screen.superpowerButton = nullptr;
}

// One scene per row, comparing the ancestor's look, element, animation list and sound list with
// the table. The map's targetLook counts in pack 11 only: there 3 gives look 3, while pack 4 with
// the same 3 stays at look 4. In pack 11 a targetLook of 0 means look 11.
TEST_F(SceneCreatures, EachLookHasItsAnimationsAndSounds)
{
    struct Case {
        int pack;
        int targetLook;
        int look;
        int element;
        // The position in the list is the role, the value is the timeline's index in that look's
        // element. The ANCESTOR_ANIM_ constants index it.
        std::vector<int> anims;
        // Listed in full because no single offset leads from element to sounds: the ids start at
        // 186 for element 185, at 212 for 210 and at 304 for 299.
        std::vector<int> sounds;
    };
    // Shared by the looks whose timelines come in the same order; the other rows spell out their
    // own.
    const std::vector<int> usual = {0, 1, 2, 3, 4, 5, 6, 9, 7, 8};
    const Case cases[] = {
        {0, 0, 0, 185, usual, {187, 188, 189, 186, 190, 191, 192, 193, 194}},
        {1, 0, 1, 197, {0, 1, 5, 6, 2, 7, 8, 9, 3, 4}, {199, 200, 201, 198, 202, 203, 204, 205, 206}},
        {2, 0, 2, 210, usual, {213, 214, 215, 212, 216, 217, 218, 219, 220}},
        {3, 0, 3, 223, usual, {225, 226, 227, 224, 228, 229, 230, 231, 232}},
        {4, 0, 4, 236, {0, 1, 2, 3, 4, 5, 6, 9, 8, 7}, {238, 239, 240, 237, 241, 242, 243, 244, 245}},
        {5, 0, 5, 249, {0, 7, 10, 11, 8, 12, 6, 3, 1, 2}, {251, 252, 253, 250, 254, 255, 256, 257, 258}},
        {6, 0, 6, 261, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {263, 264, 265, 262, 266, 267, 268, 269, 270}},
        {7, 0, 7, 273, usual, {275, 276, 277, 274, 278, 279, 280, 281, 282}},
        {8, 0, 8, 286, usual, {288, 289, 290, 287, 291, 292, 293, 294, 295}},
        {9, 0, 9, 299, usual, {305, 306, 307, 304, 308, 309, 310, 311, 312}},
        {10, 0, 10, 319, usual, {321, 322, 323, 320, 324, 325, 326, 327, 328}},
        {11, 0, 11, 185, usual, {187, 188, 189, 186, 190, 191, 192, 193, 194}},
        {11, 3, 3, 223, usual, {225, 226, 227, 224, 228, 229, 230, 231, 232}},
        {11, 14, 14, 185, usual, {187, 188, 189, 186, 190, 191, 192, 193, 194}},
        {4, 3, 4, 236, {0, 1, 2, 3, 4, 5, 6, 9, 8, 7}, {238, 239, 240, 237, 241, 242, 243, 244, 245}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pack " + std::to_string(c.pack) + " targetLook " + std::to_string(c.targetLook));
        playLevel(c.pack, 1);
        // With a candy the ancestor's first step leaves it idle.
        GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"160\" y=\"10\"/>",
                                         "<target targetType=\"special\" x=\"20\" y=\"400\" targetLook=\"" +
                                             std::to_string(c.targetLook) + "\"/>"}),
                                  c.pack);
        EXPECT_EQ(c.look, sceneSystem<Creatures>(scene).ancestorLook());
        // Copies the whole array, so a length other than the row's ten entries fails too.
        EXPECT_EQ(c.anims, std::vector<int>(sceneSystem<Creatures>(scene).ancestorAnims(),
                                            sceneSystem<Creatures>(scene).ancestorAnims() + ANCESTOR_ANIMS));
        EXPECT_EQ(c.sounds, std::vector<int>(sceneSystem<Creatures>(scene).ancestorSounds(),
                                             sceneSystem<Creatures>(scene).ancestorSounds() + ANCESTOR_SOUNDS));
        FlashAnimation* figure = sceneSystem<Creatures>(scene).ancestorWumpet()->currentPack;
        // Looks 0, 11 and 14 share element 185, so this cannot tell them apart; the check of
        // ancestorLook() does.
        EXPECT_TRUE(hasPart(figure, c.element));
        EXPECT_TRUE(figure->isTimelineAtIndexPlaying(c.anims[ANCESTOR_ANIM_IDLE]));
        // The role is translated through the row's list first. Sleep has to loop, and chew has to
        // end so that something can follow it.
        EXPECT_EQ(LOOP_REPLAY, figure->getTimeline(c.anims[ANCESTOR_ANIM_SLEEP])->timelineLoopType);
        EXPECT_EQ(LOOP_NONE, figure->getTimeline(c.anims[ANCESTOR_ANIM_CHEW])->timelineLoopType);
    }
}

// Child order matters here, since the lid is reached by index: a shadow added before it would take
// index 0. The later part reloads one pack 5 scene with and without an ancestor.
TEST_F(SceneCreatures, SupportsByPack)
{
    // Pack 4's support opens its lid: the lid is its child 0, the shadow after it.
    playLevel(4, 1);
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE}), 4);
    EXPECT_TRUE(hasPart(sceneSystem<Creatures>(scene).basicSupport()->getChild(0), 235));
    EXPECT_EQ(sceneSystem<Creatures>(scene).basicSupport()->getChildWithName(str("shadow")),
              sceneSystem<Creatures>(scene).basicSupport()->getChild(1));
    playLevel(3, 1);
    scene = loaded(mapOf({MAP_SIZE, CREATURE}), 3);
    // Without a lid the shadow moves up to index 0.
    EXPECT_EQ(sceneSystem<Creatures>(scene).basicSupport()->getChildWithName(str("shadow")),
              sceneSystem<Creatures>(scene).basicSupport()->getChild(0));
    EXPECT_TRUE(sceneSystem<Creatures>(scene).basicSupport()->passTransformationsToChildren);

    // Pack 5's support keeps its transformations; its ancestor stands higher on a lower support,
    // and the basic creature's support shrinks beside it.
    playLevel(5, 1);
    scene = loaded(mapOf({MAP_SIZE, CREATURE, "<target targetType=\"special\" x=\"20\" y=\"400\"/>"}), 5);
    EXPECT_FALSE(sceneSystem<Creatures>(scene).basicSupport()->passTransformationsToChildren);
    // Map y 400 scales to 800, and this support sits 4 further down, y growing downwards.
    EXPECT_FLOAT_EQ(804.0f, sceneSystem<Creatures>(scene).ancestorSupport()->y);
    EXPECT_FLOAT_EQ(110.0f, sceneSystem<Creatures>(scene).ancestorWumpet()->bb.y);
    // Beside an ancestor the support is drawn at 0.87 and moved from 800 to 805.
    EXPECT_FLOAT_EQ(0.87f, sceneSystem<Creatures>(scene).basicSupport()->scaleX);
    EXPECT_FLOAT_EQ(805.0f, sceneSystem<Creatures>(scene).basicSupport()->y);

    // That follows this map's own ancestor, not the one of the level before.
    ASSERT_TRUE(load(scene, mapOf({MAP_SIZE, CREATURE})));
    // Same scene, now without an ancestor: a scale or offset kept from the last load would still
    // read 0.87 and 805.
    EXPECT_FLOAT_EQ(1.0f, sceneSystem<Creatures>(scene).basicSupport()->scaleX);
    EXPECT_FLOAT_EQ(800.0f, sceneSystem<Creatures>(scene).basicSupport()->y);
    // Nor on the order of the creatures in the map.
    ASSERT_TRUE(load(scene, mapOf({MAP_SIZE, "<target targetType=\"special\" x=\"20\" y=\"400\"/>", CREATURE})));
    // The ancestor is read first this time, so the shrinking cannot depend on the creature's
    // support being there already.
    EXPECT_FLOAT_EQ(0.87f, sceneSystem<Creatures>(scene).basicSupport()->scaleX);
}

} // namespace
