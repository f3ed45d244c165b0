// Superpowers in a level: switching on and what it does to the scene, the frame and the dim
// overlay, switching off, and candies bouncing back from the map's edges.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/Preferences.h"
#include "game/TargetMover.h"
#include "game/effects/AntimagnetFlash.h"
#include "game/effects/BounceFlash.h"
#include "game/effects/BoundsAnimations.h"
#include "game/effects/SuperpowerTip.h"
#include "game/elements/HiddenElement.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Spike.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/timeline/Timeline.h"
#include "progress/MainPreferences.h"
#include "scene/AxeSystem.h"
#include "scene/Creatures.h"
#include "scene/HiddenElementSystem.h"
#include "scene/SpikeSystem.h"
#include "scene/StepFixture.h"
#include "scene/SceneAccess.h"
#include "scene/SuperpowerSystem.h"
#include "scene/SuperpowerSystemTestAccess.h"
#include "scene/SystemTestAccess.h"
#include "support/YStrings.h"

namespace {

using namespace sceneres;
using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;

using testsupport::str;

// Toggles superpowers on loaded levels and reads the effect from the superpower system, the
// creatures, the gadgets and the recorded screen calls. Switched on, the state is 5: bit 0 makes
// candies bounce at the map's edges, and with bit 2 set as well they are also put back inside.
// Fades and pulses are stepped by updating the superpower layer alone, without running the scene.
// EdgeBounce builds on the same helpers, placing a candy at a wall with a chosen last motion and
// calling checkSPBounceForCandy directly.
class Superpowers : public scenetest::StepTest {
protected:
    Superpowers()
    {
        res()->add(185, RES_TYPE_ELEMENT, scenetest::namedTree(185, 10));
        // The key packs the string table's id into the high 16 bits and the entry's number, 130,
        // into the low ones.
        res()->putString((SET_STR_STRINGS << 16) | 130, "Push the candy away");
    }

    // Two candies far from every edge of the 640 × 960 map.
    GameScene* twoCandies(std::vector<std::string> more = {})
    {
        // Map units are doubled in the scene, so the candies stand at 200, 400 and 400, 400.
        std::vector<std::string> objects = {MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"100\" y=\"200\"/>",
                                            "<candy candyNumber=\"second\" x=\"200\" y=\"200\"/>"};
        objects.insert(objects.end(), more.begin(), more.end());
        return loaded(mapOf(objects));
    }
    // Looks the element up again at each call; null means that the layer no longer holds it.
    static BaseElement* child(GameScene* s, const char* name)
    {
        return sceneSystem<SuperpowerSystem>(s).layer()->getChildWithName(str(name));
    }
    static FlashAnimation* basic(GameScene* s) { return sceneSystem<Creatures>(s).basicWumpet()->currentPack; }
    // Here scene is the index of a timeline, not a GameScene. The others are stopped first, so the
    // creature is found in exactly this one when superpowers are switched.
    static void playOnly(GameScene* s, int scene)
    {
        basic(s)->stopAllTimelines();
        basic(s)->playTimeline(scene);
    }
    // Counts exact matches, each comparison adding 0 or 1. The recorded list keeps growing, so
    // tests that loop over cases clear it after each one.
    int screenCalls(const std::string& call)
    {
        int n = 0;
        for (const std::string& c : screen.calls)
            n += c == call;
        return n;
    }
};

TEST_F(Superpowers, SwitchingOnWantsCandiesZeroAndOneInsideTheMargin)
{
    // Only the candy in slot is moved to at; the others stay where the level put them, well inside
    // the margin.
    struct Case {
        const char* what;
        int slot;
        Vector at;
        bool on;
    };
    // A point exactly on the margin still counts as inside: 32 is accepted and 31.9 refused, and
    // at the bottom the limit is 960 - 32 = 928. Slot 2, the disco ball, is not asked.
    const Case cases[] = {
        {"candy 0 exactly 32 px from the left edge", 0, {32, 500}, true},
        {"candy 0 at 31.9 px", 0, {31.9f, 500}, false},
        {"candy 1 32 px from the bottom", 1, {300, 960 - 32}, true},
        {"candy 1 below that", 1, {300, 960 - 31.9f}, false},
        {"candy 0 near the right edge", 0, {640 - 31.9f, 500}, false},
        {"candy 1 near the top", 1, {300, 31.9f}, false},
        {"a disco ball outside the margin", 2, {5, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* scene = twoCandies({"<discoball ballNumber=\"first\" x=\"150\" y=\"300\"/>"});
        ConstraintedPoint* p = scene->getCandyMatPoint(c.slot);
        ASSERT_NE(nullptr, p);
        // prevPos goes along, so the jump does not become a motion of the candy.
        p->pos = p->prevPos = c.at;
        // The sound count runs on from case to case, so each case measures from its own start.
        const int sounds = plays(SET_SND_SP_FIELD);
        EXPECT_EQ(c.on, scene->toggleSuperpowers());
        // 5 is bits 0 and 2 together; a refused switch must leave 0 behind, with no sound and no
        // call to the screen.
        EXPECT_EQ(c.on ? 5 : 0, scene->getSuperpowerState());
        EXPECT_EQ(c.on, sceneSystem<SuperpowerSystem>(scene).used());
        EXPECT_EQ(c.on ? 1 : 0, plays(SET_SND_SP_FIELD) - sounds);
        EXPECT_EQ(c.on ? 1 : 0, screenCalls("hud superpowers on"));
        screen.calls.clear();
    }
}

TEST_F(Superpowers, SwitchingOnIsRefusedOnceTheLevelIsOverAndALostCandyLosesItFirst)
{
    GameScene* scene = twoCandies();
    scene->gameLoseIm();
    EXPECT_FALSE(scene->toggleSuperpowers());
    EXPECT_EQ(0, scene->getSuperpowerState());

    scene = twoCandies();
    // No update follows, so the toggle itself has to notice that the candy has left the 960 px
    // map.
    scene->getCandyMatPoint(0)->pos = Vector{300, 5000};
    EXPECT_FALSE(scene->toggleSuperpowers()) << "the candy off the screen breaks first";
    // Lying outside the margin would be enough to refuse the switch, so the locked input and the
    // emptied slot are what show that the candy was lost first.
    EXPECT_TRUE(levelCore(scene).inputLocked);
    EXPECT_EQ(nullptr, scene->getCandyMatPoint(0));
}

TEST_F(Superpowers, TheDimOverlayFadesInAndOutAndIsMadeOnce)
{
    GameScene* scene = twoCandies();
    ASSERT_TRUE(scene->toggleSuperpowers());
    auto* dim = dynamic_cast<RectangleElement*>(child(scene, "dim"));
    ASSERT_NE(nullptr, dim);
    EXPECT_EQ(BLENDING_NORMAL, dim->blendingMode);
    EXPECT_FLOAT_EQ(640.0f, dim->width);
    EXPECT_FLOAT_EQ(960.0f, dim->height);
    EXPECT_TRUE(dim->visible);
    EXPECT_FLOAT_EQ(0.0f, dim->color.a) << "it starts clear";
    // 0.3 s is the whole fade in, after which the colour is 45, 2, 43 of 255 at alpha 0.2.
    sceneSystem<SuperpowerSystem>(scene).layer()->update(0.3f);
    EXPECT_NEAR(45.0f / 255, dim->color.r, 1e-6);
    EXPECT_NEAR(2.0f / 255, dim->color.g, 1e-6);
    EXPECT_NEAR(43.0f / 255, dim->color.b, 1e-6);
    EXPECT_NEAR(0.2f, dim->color.a, 1e-6);

    ASSERT_TRUE(scene->toggleSuperpowers());
    EXPECT_TRUE(dim->visible) << "it fades out first";
    // Half of the 0.3 s fade out brings 0.2 down to 0.1.
    sceneSystem<SuperpowerSystem>(scene).layer()->update(0.15f);
    EXPECT_NEAR(0.1f, dim->color.a, 1e-3);
    EXPECT_TRUE(dim->visible);
    // 0.15 + 0.16 = 0.31 s ends just past the fade, so the result does not hang on rounding at
    // exactly 0.3.
    sceneSystem<SuperpowerSystem>(scene).layer()->update(0.16f);
    EXPECT_FALSE(dim->visible);

    ASSERT_TRUE(scene->toggleSuperpowers());
    EXPECT_EQ(dim, child(scene, "dim")) << "the second switch-on reuses it";
    int dims = 0;
    // Counted child by child, since a lookup by name returns one element and would hide a second.
    // Empty places and children without a name are skipped.
    for (int i = 0; i < sceneSystem<SuperpowerSystem>(scene).layer()->childrenCount(); i++)
        if (BaseElement* e = sceneSystem<SuperpowerSystem>(scene).layer()->getChild(i);
            e && e->name && e->name->asUtf8() == "dim")
            dims++;
    EXPECT_EQ(1, dims);
    EXPECT_TRUE(dim->visible);
}

TEST_F(Superpowers, TheFramePulsesSixTimesASecondAndGoesAtTheNextUpdate)
{
    GameScene* scene = twoCandies();
    ASSERT_TRUE(scene->toggleSuperpowers());
    BaseElement* bounds = child(scene, "bounds");
    ASSERT_NE(nullptr, bounds);
    // The frame spans the full screen, not just the map, and so begins at minus the screen offset.
    EXPECT_FLOAT_EQ(ScreenSizeMgr::FULL_SCREEN.x, bounds->width);
    EXPECT_FLOAT_EQ(-ScreenSizeMgr::SCREEN_OFFSET.x, bounds->x);
    ASSERT_EQ(6, bounds->childrenCount());
    for (int i = 0; i < 6; i++) {
        auto* frame = dynamic_cast<BoundsAnimations*>(bounds->getChild(i));
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(BLENDING_ADDITIVE, frame->blendingMode);
        EXPECT_EQ(LEFT | TOP, frame->parentAnchor);
        // A pulse lasts 1 s; with six frames started a sixth of a second apart, that makes six
        // pulses each second.
        EXPECT_FLOAT_EQ(1.0f, frame->getTimeline(0)->getLength());
    }
    // Frame i starts pulsing i/6 s after the switch.
    auto pulsing = [&] {
        int n = 0;
        for (int i = 0; i < 6; i++)
            n += bounds->getChild(i)->isTimelineAtIndexPlaying(0);
        return n;
    };
    EXPECT_EQ(1, pulsing());
    // Frame 1 is due at 1/6, about 0.167 s: at 0.1 s only frame 0 pulses, at 0.2 s two do, and at
    // 0.9 s all six, the last having started at 5/6, about 0.833 s.
    sceneSystem<SuperpowerSystem>(scene).layer()->update(0.1f);
    EXPECT_EQ(1, pulsing());
    sceneSystem<SuperpowerSystem>(scene).layer()->update(0.1f);
    EXPECT_EQ(2, pulsing());
    sceneSystem<SuperpowerSystem>(scene).layer()->update(0.7f);
    EXPECT_EQ(6, pulsing());
    // 2 s is twice the length of a pulse, so one that played only once would have stopped by now.
    sceneSystem<SuperpowerSystem>(scene).layer()->update(2.0f);
    EXPECT_EQ(6, pulsing()) << "the pulse repeats";

    ASSERT_TRUE(scene->toggleSuperpowers());
    EXPECT_EQ(bounds, child(scene, "bounds")) << "until the layer's next update";
    sceneSystem<SuperpowerSystem>(scene).layer()->update(0.01f);
    EXPECT_EQ(nullptr, child(scene, "bounds"));
}

TEST_F(Superpowers, AFrameSwitchedOnAndOffTwiceBeforeAnUpdateLeavesNone)
{
    GameScene* scene = twoCandies();
    // The toggles run on, off, on, off with no layer update between them, so whatever both rounds
    // left behind has to go in the single update that follows.
    for (int k = 0; k < 4; k++)
        ASSERT_TRUE(scene->toggleSuperpowers());
    sceneSystem<SuperpowerSystem>(scene).layer()->update(0.01f);
    EXPECT_EQ(nullptr, child(scene, "bounds"));
}

TEST_F(Superpowers, SpikesAndAxesAreOutlinedOnceAPulseWhenTheMapHoldsTenSpikes)
{
    // The two counts lie on either side of the limit of ten.
    for (int count : {9, 10}) {
        SCOPED_TRACE(std::to_string(count) + " spikes");
        std::vector<std::string> more = {"<axe x=\"150\" y=\"300\"/>"};
        // i % 4 cycles through spike1 to spike4, so the limit is tried with a mix of the four
        // kinds and not with one alone.
        for (int i = 0; i < count; i++)
            more.push_back("<spike" + std::to_string(1 + i % 4) + " x=\"" + std::to_string(20 + 25 * i) +
                           "\" y=\"400\" size=\"1\"/>");
        GameScene* scene = twoCandies(more);
        ASSERT_EQ(count, sceneSystem<SpikeSystem>(scene).list()->count());
        ASSERT_TRUE(scene->toggleSuperpowers());
        // The outline has three children below ten spikes and a single one from ten on. The axe
        // follows the number of spikes too, although the map holds just one axe.
        const int kind = count >= 10 ? 1 : 3;
        for (GameObject* o : {static_cast<GameObject*>(sceneSystem<SpikeSystem>(scene).list()->objectAtIndex(0)),
                              static_cast<GameObject*>(sceneSystem<AxeSystem>(scene).list()->objectAtIndex(0))}) {
            BaseElement* outline = o->getChildWithName(str("bounds"));
            ASSERT_NE(nullptr, outline);
            EXPECT_EQ(kind, outline->childrenCount());
            EXPECT_TRUE(outline->isEnabled());
        }
        // Switching off disables the outlines but leaves them attached, so they can still be
        // looked up by name.
        ASSERT_TRUE(scene->toggleSuperpowers());
        EXPECT_FALSE(sceneSystem<SpikeSystem>(scene).list()->objectAtIndex(0)->getChildWithName(str("bounds"))->isEnabled());
        EXPECT_FALSE(sceneSystem<AxeSystem>(scene).list()->objectAtIndex(0)->getChildWithName(str("bounds"))->isEnabled());
    }
}

TEST_F(Superpowers, SwitchingOnBreaksWingsUnsyncsMoversAndBringsTheAncestorInside)
{
    // The special target stands at 2, 470, which is 4, 940 in the scene, so close to the corner
    // that switching on has to move it.
    GameScene* scene = loaded(mapOf({MAP_SIZE, "<target targetType=\"basic\" x=\"160\" y=\"400\" followTheCandy=\"first\"/>",
                                     "<target targetType=\"special\" x=\"2\" y=\"470\"/>",
                                     "<candy candyNumber=\"first\" x=\"100\" y=\"200\" isDriven=\"true\"/>",
                                     "<candy candyNumber=\"second\" x=\"200\" y=\"200\"/>",
                                     "<hiddenElement x=\"100\" y=\"100\"/>"}));
    ASSERT_TRUE(levelCore(scene).candies->objectAtIndex(0)->isDriven);
    ASSERT_EQ(1, sceneSystem<Creatures>(scene).targetMovers()->count());
    ASSERT_NE(nullptr, sceneSystem<Creatures>(scene).ancestorWumpet());
    // The distance between the ancestor and its support, measured before the switch because both
    // positions change with it.
    const Vector offset{sceneSystem<Creatures>(scene).ancestorSupport()->x - sceneSystem<Creatures>(scene).ancestorWumpet()->x,
                        sceneSystem<Creatures>(scene).ancestorSupport()->y - sceneSystem<Creatures>(scene).ancestorWumpet()->y};
    // Set by hand, so that the switch has something to clear.
    sceneSystem<Creatures>(scene).targetMovers()->objectAtIndex(0)->setSync(true);

    ASSERT_TRUE(scene->toggleSuperpowers());
    EXPECT_FALSE(levelCore(scene).candies->objectAtIndex(0)->isDriven);
    EXPECT_EQ(1, testsupport::AchievementRecord::steps("acCandyDesyncro10"));
    EXPECT_FALSE(sceneSystem<Creatures>(scene).targetMovers()->objectAtIndex(0)->sync);
    // The margin is the width of the ancestor's box plus 15, and the same value serves for x and
    // for y; the box's height plays no part.
    const float m = sceneSystem<Creatures>(scene).ancestorWumpet()->bb.w + 15;
    EXPECT_FLOAT_EQ(m, sceneSystem<Creatures>(scene).ancestorWumpet()->x);
    EXPECT_FLOAT_EQ(ScreenSizeMgr::SCREEN.y - m, sceneSystem<Creatures>(scene).ancestorWumpet()->y);
    EXPECT_FLOAT_EQ(sceneSystem<Creatures>(scene).ancestorWumpet()->x + offset.x, sceneSystem<Creatures>(scene).ancestorSupport()->x)
        << "the support comes along";
    EXPECT_FLOAT_EQ(sceneSystem<Creatures>(scene).ancestorWumpet()->y + offset.y, sceneSystem<Creatures>(scene).ancestorSupport()->y);
    EXPECT_TRUE(sceneSystem<SuperpowerSystem>(scene).aura()->visible);
}

TEST_F(Superpowers, TheCreaturePutsItsHatOnAndASleeperGlowsFirst)
{
    struct Case {
        int playing;
        bool glows;
        bool sleepsAfter;
    };
    // An idle creature goes straight into the hat animation. A chewing one does too, but is marked
    // to sleep after it. A sleeping one keeps its own timeline and glows instead, with glowState
    // at 1.
    for (const Case& c : {Case{FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE, false, false},
                          Case{FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW, false, true},
                          Case{FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SLEEP, true, false}}) {
        SCOPED_TRACE("playing " + std::to_string(c.playing));
        GameScene* scene = twoCandies();
        playOnly(scene, c.playing);
        // Opened in each case, so that the chewing creature can be seen to shut its mouth while
        // the other two keep theirs open.
        CreaturesTestAccess::setBasicMouthOpen(sceneSystem<Creatures>(scene), true);
        ASSERT_TRUE(scene->toggleSuperpowers());
        EXPECT_EQ(c.glows, sceneSystem<Creatures>(scene).wumpetGlow()->isEnabled());
        EXPECT_EQ(c.glows ? 1 : 0, sceneSystem<Creatures>(scene).glowState());
        EXPECT_EQ(c.sleepsAfter, sceneSystem<Creatures>(scene).sleepAfterHat());
        EXPECT_EQ(!c.glows, basic(scene)->isTimelineAtIndexPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_HAT_ON_IDLE));
        EXPECT_EQ(c.glows, basic(scene)->isTimelineAtIndexPlaying(c.playing)) << "a sleeper is left alone";
        EXPECT_EQ(c.playing != FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW, sceneSystem<Creatures>(scene).basicMouthOpen())
            << "a chewing creature's mouth shuts under the hat";

        // Off: the glow stays as it is, the creature shows, and its idle script resumes.
        sceneSystem<Creatures>(scene).basicWumpet()->visible = false;
        // The creature was hidden just above, so finding it visible afterwards is the work of
        // switching off.
        ASSERT_TRUE(scene->toggleSuperpowers());
        EXPECT_EQ(c.glows, sceneSystem<Creatures>(scene).wumpetGlow()->isEnabled());
        EXPECT_TRUE(sceneSystem<Creatures>(scene).basicWumpet()->visible);
        EXPECT_GE(sceneSystem<Creatures>(scene).basicIdleCountdown(), 5);
        EXPECT_LE(sceneSystem<Creatures>(scene).basicIdleCountdown(), 20);
        EXPECT_FALSE(sceneSystem<SuperpowerSystem>(scene).aura()->visible);
        EXPECT_EQ(1, screenCalls("hud superpowers off"));
        screen.calls.clear();
    }
}

TEST_F(Superpowers, BlueStarsShowWhileSuperpowersAreOn)
{
    GameScene* scene = twoCandies({"<hiddenElement x=\"100\" y=\"100\"/>"});
    HiddenElement* flower = sceneSystem<HiddenElementSystem>(scene).list()->objectAtIndex(0);
    ASSERT_EQ(HIDDEN_STAR_HIDDEN, flower->starState);
    ASSERT_TRUE(scene->toggleSuperpowers());
    EXPECT_EQ(HIDDEN_STAR_SHOWN, flower->starState);
    ASSERT_TRUE(scene->toggleSuperpowers());
    EXPECT_EQ(HIDDEN_STAR_HIDDEN, flower->starState);
}

TEST_F(Superpowers, TheTipShowsOnTheFirstSwitchOnOfTheInstallOnly)
{
    GameScene* scene = twoCandies();
    ASSERT_FALSE(sceneSystem<SuperpowerSystem>(scene).tip()->isEnabled());
    ASSERT_TRUE(scene->toggleSuperpowers());
    EXPECT_TRUE(sceneSystem<SuperpowerSystem>(scene).tip()->isEnabled());
    // The first switch-on writes this preference. It outlives the scene, which is why the later
    // level below shows no tip.
    EXPECT_TRUE(prefs->getBooleanForKey(str("PREFS_SUPERPOWERS_USED")));

    GameScene* later = twoCandies();
    ASSERT_TRUE(later->toggleSuperpowers());
    EXPECT_FALSE(sceneSystem<SuperpowerSystem>(later).tip()->isEnabled()) << "a later level of the same install";
}

TEST_F(Superpowers, LoadingALevelSwitchesThemOff)
{
    GameScene* scene = twoCandies();
    ASSERT_TRUE(scene->toggleSuperpowers());
    // Loads over the scene while superpowers are still on, so the reset has to come from the load
    // itself.
    ASSERT_TRUE(load(scene, mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"100\" y=\"200\"/>"})));
    EXPECT_EQ(0, scene->getSuperpowerState());
    EXPECT_EQ(1, screenCalls("hud superpowers off"));
    EXPECT_FALSE(sceneSystem<SuperpowerSystem>(scene).used());
    EXPECT_EQ(nullptr, child(scene, "bounds"));
}

// ---- the bounce at the map's edges

class EdgeBounce : public Superpowers {
protected:
    // The scene with superpowers on (or only the bounce bit) and candy 0's point at `at`, moving
    // by `move` in the last step.
    ConstraintedPoint* candyAt(GameScene* scene, Vector at, Vector move, int bits = 5)
    {
        // An EXPECT because googletest's ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(scene->toggleSuperpowers());
        // The toggle flips the state, so a second call on the same scene switches off. The bits
        // written here replace the result either way, and they are what the bounce goes by.
        SuperpowerSystemTestAccess::setPowers(sceneSystem<SuperpowerSystem>(scene), bits);
        ConstraintedPoint* p = scene->getCandyMatPoint(0);
        p->pos = at;
        // Motion is the difference between pos and prevPos, so setting prevPos back by move gives
        // the candy that motion.
        p->prevPos = Vector{at.x - move.x, at.y - move.y};
        return p;
    }
    static constexpr float STEP = 1.0f / 60;
    float w() { return 640 + ScreenSizeMgr::SCREEN_OFFSET.x; }
    float h() { return 960 + ScreenSizeMgr::SCREEN_OFFSET.y; }
};

TEST_F(EdgeBounce, ACandyLeavingTheLeftEdgeIsPushedRightAndPutBack)
{
    // The motions fall on both sides of the least strength of 600: {-5, 3} is about 5.8 long and
    // 40 times that is only 233, while {-50, 3} gives about 2004. {-5, 0} has nothing along the
    // wall to keep.
    for (const Vector move : {Vector{-5, 3}, Vector{-50, 3}, Vector{-5, 0}}) {
        GameScene* scene = twoCandies();
        // 32 px inside the screen's left edge, which lies at minus the screen offset in scene
        // coordinates.
        const float left = 32 - ScreenSizeMgr::SCREEN_OFFSET.x;
        // With bit 0 alone the candy is pushed but not put back, so the bare push can be measured.
        ConstraintedPoint* p = candyAt(scene, Vector{left - 10, 500}, move, 1);
        sceneSystem<SuperpowerSystem>(scene).checkSPBounceForCandy(p, STEP);
        const float strength = std::max(600.0f, 40 * std::sqrt(move.x * move.x + move.y * move.y));
        // prevPos.x is moved up to where the candy stood, which drops the motion into the wall;
        // pos then lies strength * STEP further right, 600 / 60 = 10 px at the least strength.
        EXPECT_NEAR(left - 10, p->prevPos.x, 1e-3) << "no motion across the wall";
        EXPECT_NEAR(strength * STEP, p->pos.x - p->prevPos.x, 1e-3) << "pushed right";
        EXPECT_NEAR(500 - move.y, p->prevPos.y, 1e-3) << "the motion along the wall stays";

        p = candyAt(scene, Vector{left - 15, 500}, move, 5);
        sceneSystem<SuperpowerSystem>(scene).checkSPBounceForCandy(p, STEP);
        // Starting 15 px outside, a push of 10 falls 5 short and the candy is set on the edge. The
        // fast motion pushes it about 33.4, which ends 18.4 inside and is left as it is.
        EXPECT_NEAR(std::max(left, left - 15 + strength * STEP), p->pos.x, 1e-3) << "never left beyond the edge";
        ASSERT_NE(nullptr, sceneSystem<SuperpowerSystem>(scene).bounceFlash()->flashImage);
        EXPECT_FLOAT_EQ(left, sceneSystem<SuperpowerSystem>(scene).bounceFlash()->flashImage->x);
        EXPECT_FLOAT_EQ(500, sceneSystem<SuperpowerSystem>(scene).bounceFlash()->flashImage->y);
        EXPECT_FLOAT_EQ(90 - 0, sceneSystem<SuperpowerSystem>(scene).bounceFlash()->flashImage->rotation) << "angle 0";
    }
}

TEST_F(EdgeBounce, PastTheRightAndTheBottomEdgeTheCandyIsPushedRightThenHeldInside)
{
    GameScene* scene = twoCandies();
    const Vector off = ScreenSizeMgr::SCREEN_OFFSET;
    const float right = off.x + 640 - 32, bottom = off.y + 960 - 32;
    ConstraintedPoint* p = candyAt(scene, Vector{right + 5, bottom + 5}, Vector{1, 1}, 1);
    sceneSystem<SuperpowerSystem>(scene).checkSPBounceForCandy(p, STEP);
    // The push is 600 / 60 = 10 px, and 9.9 leaves room for rounding. It points right even past
    // the right edge, so it is the hold added by bit 2, tried next, that brings the candy back in.
    EXPECT_GT(p->pos.x - p->prevPos.x, 9.9f) << "beta pi/2, side -1: to the right";

    p = candyAt(scene, Vector{right + 5, bottom + 5}, Vector{1, 1}, 5);
    sceneSystem<SuperpowerSystem>(scene).checkSPBounceForCandy(p, STEP);
    EXPECT_FLOAT_EQ(right, p->pos.x);
    EXPECT_FLOAT_EQ(bottom, p->pos.y);
    // right + 5 is the candy's x from before it was held inside. Two edges were crossed, but the
    // flash ends up on the bottom one.
    EXPECT_FLOAT_EQ(right + 5, sceneSystem<SuperpowerSystem>(scene).bounceFlash()->flashImage->x)
        << "the bottom edge's flash, at the candy's x";
    EXPECT_FLOAT_EQ(bottom, sceneSystem<SuperpowerSystem>(scene).bounceFlash()->flashImage->y);
    EXPECT_FLOAT_EQ(90 - 90, sceneSystem<SuperpowerSystem>(scene).bounceFlash()->flashImage->rotation) << "angle 90";
}

TEST_F(EdgeBounce, TheTopEdgePushesDown)
{
    GameScene* scene = twoCandies();
    const float top = 32 - ScreenSizeMgr::SCREEN_OFFSET.y;
    ConstraintedPoint* p = candyAt(scene, Vector{300, top - 3}, Vector{2, -2}, 1);
    sceneSystem<SuperpowerSystem>(scene).checkSPBounceForCandy(p, STEP);
    // {2, -2} is about 2.8 long, far too slow to exceed the least strength, so the push is 600 /
    // 60 = 10 px down, and the 2 px along the wall are kept.
    EXPECT_NEAR(600 * STEP, p->pos.y - p->prevPos.y, 1e-3);
    EXPECT_NEAR(2, p->pos.x - p->prevPos.x, 1e-3);
    EXPECT_FLOAT_EQ(90 + 90, sceneSystem<SuperpowerSystem>(scene).bounceFlash()->flashImage->rotation) << "angle -90";
}

TEST_F(EdgeBounce, WithinAPixelOfTheMapsOuterLinesNothingBounces)
{
    struct Case {
        const char* what;
        Vector at;
        bool bounces;
    };
    const float off = ScreenSizeMgr::SCREEN_OFFSET.x;
    const Case cases[] = {
        {"x 0.5: its distance truncates to 0", {0.5f, 500}, false},
        {"x -0.5", {-0.5f, 500}, false},
        {"x 1", {1, 500}, true},
        {"x W + ox - 0.5", {640 + off - 0.5f, 500}, false},
        {"x W + ox - 1", {640 + off - 1, 500}, true},
        {"y 0.5", {300, 0.5f}, false},
        {"y H + oy - 0.5", {300, 960 + ScreenSizeMgr::SCREEN_OFFSET.y - 0.5f}, false},
        {"inside the edges", {300, 500}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* scene = twoCandies();
        ConstraintedPoint* p = candyAt(scene, c.at, Vector{0, 0}, 5);
        sceneSystem<SuperpowerSystem>(scene).checkSPBounceForCandy(p, STEP);
        // The candy was given no motion, so a changed position can only be the bounce.
        EXPECT_EQ(c.bounces, p->pos.x != c.at.x || p->pos.y != c.at.y);
    }
}

TEST_F(EdgeBounce, ACarryingRocketsHeadingIsMirroredAboutTheWall)
{
    struct Case {
        Vector at;
        float rotation;
        float turn; // added to the catch rotation
    };
    const Vector off = ScreenSizeMgr::SCREEN_OFFSET;
    // The turn is 180 minus twice what the rotation has beyond 0 at the left wall, 180 at the
    // right, 90 at the top and 270 at the bottom. At the right wall 200 is 20 past 180, so the
    // turn is 180 - 40 = 140.
    const Case cases[] = {
        {{10 - off.x, 500}, 30, 180 - 2 * 30},                  // left
        {{off.x + 640 - 10, 500}, 200, 180 - 2 * 20},           // right
        {{300, 10 - off.y}, 100, 180 - 2 * 10},                 // top
        {{300, off.y + 960 - 10}, 300, 180 - 2 * 30},           // bottom
    };
    for (const Case& c : cases) {
        GameScene* scene = twoCandies();
        Rocket* rocket = Rocket::createWithResIDQuad(138, 10);
        rocket->rotation = c.rotation;
        // A value other than 0 tells adding the turn from overwriting with it: at the left wall 7
        // + 120 = 127.
        rocket->startRotation = 7;
        levelCore(scene).candies->objectAtIndex(0)->rocket = rocket;
        ConstraintedPoint* p = candyAt(scene, c.at, Vector{0, 0}, 5);
        sceneSystem<SuperpowerSystem>(scene).checkSPBounceForCandy(p, STEP);
        EXPECT_FLOAT_EQ(7 + c.turn, rocket->startRotation) << c.at.x << ", " << c.at.y;
        // The rocket was made by the test and not by the level, so the candy is parted from it at
        // the end of the case.
        levelCore(scene).candies->objectAtIndex(0)->rocket = nullptr;
    }
}

TEST_F(EdgeBounce, TheStepBouncesCandiesButNotDiscoBallsWhileBitZeroIsSet)
{
    GameScene* scene = twoCandies({"<discoball ballNumber=\"first\" x=\"150\" y=\"300\"/>"});
    ASSERT_TRUE(scene->toggleSuperpowers());
    ConstraintedPoint* candy = scene->getCandyMatPoint(0);
    ConstraintedPoint* ball = scene->getCandyMatPoint(2);
    // Candy and ball start at the same spot, 22 px beyond the left line and without motion, so
    // what differs after the step comes from their kind.
    candy->pos = candy->prevPos = Vector{10 - ScreenSizeMgr::SCREEN_OFFSET.x, 500};
    ball->pos = ball->prevPos = Vector{10 - ScreenSizeMgr::SCREEN_OFFSET.x, 500};
    scene->update(1.0f / 60);
    EXPECT_GE(candy->pos.x, 32 - ScreenSizeMgr::SCREEN_OFFSET.x);
    EXPECT_LT(ball->pos.x, 32 - ScreenSizeMgr::SCREEN_OFFSET.x);
}

TEST_F(EdgeBounce, ARunWithSuperpowersPlaysTheSameTwice)
{
    // A candy on a long rope swings out past the left edge and back.
    auto play = [this](std::vector<std::string>* digests) {
        // The rope's 170 is the distance from x 30 to x 200, so the candy starts level with its
        // grab. Left alone it would swing across to 30 - 170 = -140, which is -280 in the scene.
        GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"200\" y=\"100\"/>",
                                         "<grab x=\"30\" y=\"100\" radius=\"-1\" length=\"170\" candyNumber=\"first\"/>"}));
        testsupport::SceneRun run(scene, &screen);
        // On at frame 5 and off at frame 200 of 260, so both switches and the time after them are
        // part of the compared run.
        run.at(5, [](GameScene* s) { EXPECT_TRUE(s->toggleSuperpowers()); });
        run.at(200, [](GameScene* s) { EXPECT_TRUE(s->toggleSuperpowers()); });
        float leftmost = 1e9f;
        for (int i = 0; i < 260; i++) {
            run.frame();
            // One digest a frame, so two runs that drift apart and meet again at the end still
            // count as different.
            digests->push_back(scene->stateDigest());
            // The slot gives null once its candy is gone. The start value of 1e9 lets the first
            // real x replace it.
            if (ConstraintedPoint* p = scene->getCandyMatPoint(0))
                leftmost = std::min(leftmost, p->pos.x);
        }
        // The countdown goes along with the leftmost x, so the creature's idle script is compared
        // between the runs as well.
        return std::make_pair(leftmost, sceneSystem<Creatures>(scene).basicIdleCountdown());
    };
    std::vector<std::string> first, second;
    const auto a = play(&first);
    const auto b = play(&second);
    // Two equal runs would say nothing about the bounce if the candy never came to the wall, so
    // its reach is checked from both sides.
    EXPECT_LT(a.first, 32 - ScreenSizeMgr::SCREEN_OFFSET.x) << "it reaches the edge";
    EXPECT_GT(a.first, 0) << "and is thrown back there, not swung out to x -280";
    EXPECT_EQ(first, second);
    EXPECT_EQ(a, b);
}

} // namespace
