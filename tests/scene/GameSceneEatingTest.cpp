// The creatures in the step: mouths that open for candies 0 and 1 and close when nothing is near,
// eating (one candy a creature, never behind the shield or while time stands), the winged candy's
// glue, and the ancestor's first pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/animation/FlashAnimation.h"
#include "progress/Challenge.h"
#include "resources/ElementScenes.h"
#include "scene/Creatures.h"
#include "scene/StepFixture.h"
#include "scene/SceneAccess.h"
#include "scene/ShieldTriggerSystem.h"
#include "scene/SystemTestAccess.h"

namespace {

using namespace sceneres;
using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;

// The creature stands at (320, 800).
const Vector MOUTH{320, 800};

using SceneEating = scenetest::StepTest;

// The limit sits between two distances, 139.9 and 140. Both offsets are purely horizontal, so the
// x difference is the whole distance to the creature. At 139.9 a candy opens the mouth, and at 140
// it already counts as gone.
TEST_F(SceneEating, AMouthOpensForCandiesZeroAndOneAndClosesASecondAfterTheyGo)
{
    // The slot has to match the object in the same row, since it is the index handed to hold: the
    // first candy lands in 0, the second in 1 and the first disco ball in 2.
    struct Case {
        const char* object;
        int slot;
        bool opens;
    };
    const Case cases[] = {
        {"<candy candyNumber=\"first\" x=\"1\" y=\"1\"/>", 0, true},
        {"<candy candyNumber=\"second\" x=\"1\" y=\"1\"/>", 1, true},
        {"<discoball ballNumber=\"first\" x=\"1\" y=\"1\"/>", 2, false},
    };
    for (const Case& c : cases) {
        GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, c.object}));
        hold(scene, c.slot, Vector{MOUTH.x + 139.9f, MOUTH.y});
        scene->update(1.0f / 60);
        EXPECT_EQ(c.opens, sceneSystem<Creatures>(scene).basicMouthOpen()) << c.object;
        // A mouth that never opened has nothing to close, so this row ends here and also skips the
        // clearing of the recorded sounds below.
        if (!c.opens)
            continue;
        EXPECT_TRUE(playing(sceneSystem<Creatures>(scene).basicWumpet(), FX_WUMPET_ORIGINAL_CHAR_ANIMATION_MOUTH_OPEN));
        EXPECT_EQ(1, plays(SET_SND_MONSTER_OPEN));
        // Away: the mouth closes once the second of frames' time has run out.
        hold(scene, c.slot, Vector{MOUTH.x + 140, MOUTH.y});
        // Three quarter-second steps make 0.75 s, so the mouth must still be open. The fourth
        // brings the sum to 1.0 s and closes it. A quarter is exact in binary floating point, so
        // the sum reaches one without rounding.
        for (int i = 0; i < 3; i++)
            scene->update(0.25f);
        EXPECT_TRUE(sceneSystem<Creatures>(scene).basicMouthOpen());
        scene->update(0.25f);
        EXPECT_FALSE(sceneSystem<Creatures>(scene).basicMouthOpen());
        EXPECT_EQ(1, plays(SET_SND_MONSTER_CLOSE));
        EXPECT_TRUE(playing(sceneSystem<Creatures>(scene).basicWumpet(), FX_WUMPET_ORIGINAL_CHAR_ANIMATION_MOUTH_CLOSE));
        // The next row again expects exactly one opening sound, so the records of this row must
        // not carry over.
        sound.sounds->calls.clear();
        sound.sounds->playCounts.clear();
    }
}

// Both objects start about 112 from the mouth (100 across, 50 up), inside the range. Then slot 0
// moves to about 316 away, and only the other object is left to hold the mouth open for a full
// second.
TEST_F(SceneEating, AnyCandyNearKeepsTheMouthOpenButADiscoBallDoesNot)
{
    for (bool disco : {false, true}) {
        GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"1\" y=\"1\"/>",
                                         disco ? "<discoball ballNumber=\"second\" x=\"100\" y=\"1\"/>"
                                               : "<candy candyNumber=\"second\" x=\"100\" y=\"1\"/>"}));
        // Disco balls take the slots after the two candies, so the second ball is in 3.
        const int other = disco ? 3 : 1;
        hold(scene, 0, Vector{MOUTH.x + 100, MOUTH.y - 50});
        hold(scene, other, Vector{MOUTH.x - 100, MOUTH.y - 50});
        scene->update(1.0f / 60);
        ASSERT_TRUE(sceneSystem<Creatures>(scene).basicMouthOpen());
        hold(scene, 0, Vector{MOUTH.x + 300, MOUTH.y - 100});
        for (int i = 0; i < 4; i++)
            scene->update(0.25f);
        EXPECT_EQ(!disco, sceneSystem<Creatures>(scene).basicMouthOpen()) << (disco ? "a disco ball" : "a candy");
        // Read this as a double negative: canCloseMouth must be false while the second candy is
        // near and true when only the disco ball is.
        EXPECT_EQ(!disco, sceneSystem<Creatures>(scene).canCloseMouth(sceneSystem<Creatures>(scene).basicWumpet()) == false);
    }
}

// Both candies lie on the mouth in the same step, so only slot order can decide between them. The
// special target is the ancestor, a second eater standing too far off to take either candy.
TEST_F(SceneEating, ACreatureEatsOneCandyTheFirstInSlotOrder)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<target targetType=\"special\" x=\"60\" y=\"400\"/>",
                                     "<candy candyNumber=\"first\" x=\"1\" y=\"1\"/>",
                                     "<candy candyNumber=\"second\" x=\"100\" y=\"1\"/>"}));
    hold(scene, 0, MOUTH);
    hold(scene, 1, MOUTH);
    // The eating tests keep this order: place the candy, sync the draw state, then step. The mouth
    // tests step straight after hold.
    scene->syncDrawState();
    scene->update(1.0f / 60);
    EXPECT_TRUE(sceneSystem<Creatures>(scene).basicAte());
    // An eaten candy leaves a null in its slot and the array does not close up, so the other candy
    // is still found at index 1. Code that walks the candies has to expect such gaps.
    EXPECT_EQ(nullptr, levelCore(scene).candies->objectAtIndex(0));
    EXPECT_NE(nullptr, levelCore(scene).candies->objectAtIndex(1)) << "one a creature";
    EXPECT_EQ(0, levelCore(scene).decidedStep) << "the ancestor has not eaten";
    EXPECT_TRUE(playing(sceneSystem<Creatures>(scene).basicWumpet(), FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW));
    EXPECT_EQ(1, plays(SET_SND_MONSTER_CHEWING));
    EXPECT_EQ(1, levelCore(scene).candiesEaten);
}

TEST_F(SceneEating, BehindTheShieldOrWithTimeStoppedNothingIsEaten)
{
    // One obstacle is set per round, so each must stop the eating without help from the other.
    for (int shielded : {0, 1}) {
        GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"1\" y=\"1\"/>"}));
        if (shielded)
            ShieldTriggerSystemTestAccess::setShieldedTarget(sceneSystem<ShieldTriggerSystem>(scene), 0);
        else
            levelCore(scene).timeStopped = true;
        hold(scene, 0, MOUTH);
        scene->syncDrawState();
        scene->update(1.0f / 60);
        EXPECT_FALSE(sceneSystem<Creatures>(scene).basicAte()) << shielded;
        EXPECT_NE(nullptr, levelCore(scene).candies->objectAtIndex(0));
        // The two obstacles differ here: the shield also keeps the mouth shut, while stopped time
        // blocks only the eating.
        EXPECT_EQ(!shielded, sceneSystem<Creatures>(scene).basicMouthOpen()) << "with time stopped the mouth still opens";
    }
}

TEST_F(SceneEating, AWingedCandyStaysWithItsPartnerUntilItsRopeStretchesATenthOverItsLength)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, "<candy candyNumber=\"first\" x=\"100\" y=\"200\" isDriven=\"true\"/>",
                                     "<candy candyNumber=\"second\" x=\"200\" y=\"200\"/>",
                                     "<grab x=\"100\" y=\"140\" radius=\"-1\" length=\"40\" candyNumber=\"first\"/>"}));
    ConstraintedPoint* winged = scene->getCandyMatPoint(0);
    ConstraintedPoint* partner = scene->getCandyMatPoint(1);
    // The offset is winged minus partner. The candies are 100 map units apart, which gives -200 in
    // the scene, so positions are doubled on loading.
    EXPECT_FLOAT_EQ(-200, levelCore(scene).candyPairOffset.x);
    Bungee* rope = levelCore(scene).grabs->objectAtIndex(0)->rope;
    // A rope of n parts has n - 1 segments of 60, and the 1.1 adds the tenth. Three parts, for
    // example, would reach 2 * 60 * 1.1 = 132.
    const float reach = (rope->parts->count() - 1) * 60 * 1.1f;
    // The partner falls; the winged candy follows at the offset while its rope allows.
    for (int i = 0; i < 120 && !levelCore(scene).candies->objectAtIndex(0)->driveReleased; i++) {
        scene->update(1.0f / 60);
        // This is the place the glue asks for, worked out from the partner and the offset after
        // the step. The rope's reach is measured to it and not to the winged candy's own position.
        const Vector q{partner->pos.x + levelCore(scene).candyPairOffset.x, partner->pos.y + levelCore(scene).candyPairOffset.y};
        if (!levelCore(scene).candies->objectAtIndex(0)->driveReleased) {
            EXPECT_LE(std::hypot(rope->head->pos.x - q.x, rope->head->pos.y - q.y), reach + 40) << i;
        }
    }
    EXPECT_TRUE(levelCore(scene).candies->objectAtIndex(0)->driveReleased) << "held back by its rope";
    // The loop stops right after the releasing step, so the stored offset can be compared with the
    // positions of that same step.
    EXPECT_FLOAT_EQ(winged->pos.x - partner->pos.x, levelCore(scene).candyPairOffset.x) << "a new offset from where it was";
}

// The roles are swapped against the test above: the winged candy is in slot 1 and its partner in
// slot 0.
TEST_F(SceneEating, AWingedCandyLeftWithoutItsPartnerFallsByItself)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, "<candy candyNumber=\"first\" x=\"100\" y=\"200\"/>",
                                     "<candy candyNumber=\"second\" x=\"200\" y=\"200\" isDriven=\"true\"/>"}));
    // Its rope held it back in the last step its partner was there.
    levelCore(scene).candies->objectAtIndex(1)->driveReleased = true;
    scene->removeCandyPoint(0);
    // The height is taken after the removal and before any step. y grows downwards, so a falling
    // candy ends with the larger value.
    const float y = scene->getCandyMatPoint(1)->pos.y;
    scene->update(1.0f / 60);
    scene->update(1.0f / 60);
    // The flag set by hand must be cleared once there is no partner. The check comes after two
    // steps, so it does not fix which of them clears it.
    EXPECT_FALSE(levelCore(scene).candies->objectAtIndex(1)->driveReleased);
    EXPECT_GT(scene->getCandyMatPoint(1)->pos.y, y);
}

// A disco ball counts as a candy object here: two candies alone give no chew, and the same two
// with a ball make three and do. No step is run, so the animation checked is the one that loading
// started.
TEST_F(SceneEating, TheAncestorsFirstPassWithThreeCandyObjectsOrMoreIsAChew)
{
    res()->add(185, RES_TYPE_ELEMENT, scenetest::namedTree(185, 10));
    for (int objects : {2, 3}) {
        std::vector<std::string> map = {MAP_SIZE, CREATURE, "<target targetType=\"special\" x=\"60\" y=\"400\"/>",
                                        "<candy candyNumber=\"first\" x=\"10\" y=\"10\"/>",
                                        "<candy candyNumber=\"second\" x=\"100\" y=\"10\"/>"};
        if (objects == 3)
            map.push_back("<discoball ballNumber=\"first\" x=\"200\" y=\"10\"/>");
        GameScene* scene = loaded(mapOf(map));
        EXPECT_TRUE(sceneSystem<Creatures>(scene).ancestorStarted());
        FlashAnimation* look = sceneSystem<Creatures>(scene).ancestorWumpet()->currentPack;
        // The timeline index is looked up through ancestorAnims, as the chew constant is a
        // position in that table and not itself a timeline number.
        EXPECT_EQ(objects == 3, look->isTimelineAtIndexPlaying(sceneSystem<Creatures>(scene).ancestorAnims()[ANCESTOR_ANIM_CHEW]))
            << objects;
        EXPECT_FALSE(sceneSystem<Creatures>(scene).ancestorAte());
    }
}

TEST_F(SceneEating, TheAncestorsCandyCountsForAChallenge)
{
    struct Recorder : Challenge {
        void onChallengeAction(const ChallengeAction& a) override { actions.push_back(a); }
        std::vector<ChallengeAction> actions;
    } challenge;
    Rewards::sharedRewards()->setActiveChallenge(&challenge);
    playLevel(2, 7);
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<target targetType=\"special\" x=\"60\" y=\"400\"/>",
                                     "<candy candyNumber=\"first\" x=\"10\" y=\"10\"/>"}));
    // The ancestor's map position (60, 400) doubles to (120, 800), so the candy is right on it.
    // The ordinary creature is 200 away, beyond its mouth's range.
    hold(scene, 0, Vector{120, 800});
    scene->syncDrawState();
    scene->update(1.0f / 60);
    // The challenge is a local object, so the shared rewards must let go of its pointer before the
    // test returns. This comes ahead of the checks because a failing ASSERT leaves the function at
    // once.
    Rewards::sharedRewards()->setActiveChallenge(nullptr);
    EXPECT_TRUE(sceneSystem<Creatures>(scene).ancestorAte());
    // An ASSERT is needed, since the lines below index the first action and an empty vector has
    // none.
    ASSERT_EQ(1u, challenge.actions.size());
    EXPECT_EQ(4, challenge.actions[0].type);
    EXPECT_EQ(2, challenge.actions[0].pack);
    EXPECT_EQ(7, challenge.actions[0].level);
    EXPECT_EQ(1, challenge.actions[0].value);
}

} // namespace
