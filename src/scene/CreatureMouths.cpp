// Creatures: the stages of the step that open and close the creatures' mouths, let them eat and
// decide the win; the creatures' animation timers, the supports and the creature's glow.
//
// A level without an ancestor is won in the step the basic creature eats: no rule waits for, or
// touches, an ancestor the level does not have.
#include <cmath>

#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "game/DelayedDispatcher.h"
#include "game/LevelRandom.h"
#include "game/effects/AntimagnetFlash.h"
#include "game/effects/BounceFlash.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/Wumpet.h"
#include "game/Camera2D.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/Animation.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/timeline/Timeline.h"
#include "framework/ValueHelpers.h"
#include "math/Geometry.h"
#include "math/MoveVariable.h"
#include "progress/Achievement.h"
#include "progress/Challenge.h"
#include "resources/ElementScenes.h"
#include "scene/Creatures.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using namespace scenekit;

namespace {

// Both the opening test in mouthRule and the holding test in canCloseMouth use this one distance,
// so changing it moves both. The comparisons are strict: a candy exactly 140 away counts as out of
// reach.
constexpr float MOUTH_REACH = 140;

// A null look answers false, so callers can pass a creature's pack without checking it first.
bool anyPlaying(FlashAnimation* look, std::initializer_list<int> scenes)
{
    if (!look)
        return false;
    for (int s : scenes)
        if (look->isTimelineAtIndexPlaying(s))
            return true;
    return false;
}

} // namespace

// Runs one creature's mouth for one step. The flag and timer belong to the caller, so the same
// rule serves both creatures, and basic picks the looks, the sounds and the chat test. A closed
// mouth opens and starts the timer; on later steps the timer runs down, and at 0 the mouth closes
// or the wait starts over. A chat holds back opening but does not stop an open mouth from closing.
void Creatures::mouthRule(Wumpet* creature, bool* mouthOpen, float* mouthTimer, bool basic, float dt)
{
    constexpr float MOUTH_OPEN_TIME = 1.0f;
    const bool chatting = basic ? anyPlaying(creature->currentPack, {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHAT_DOWN,
                                                                     FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHAT_TOP,
                                                                     FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHAT_LEFT,
                                                                     FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHAT_RIGHT})
                                : ancestorPlaying(ANCESTOR_ANIM_CHAT);
    // Only candies 0 and 1 open a mouth.
    bool near = false;
    for (int k = 0; k < 2 && !near; k++) {
        ConstraintedPoint* p = scene_.getCandyMatPoint(k);
        near = p && length(minus(p->pos, creature->getPos())) < MOUTH_REACH;
    }
    // The powered looks exist for the basic creature alone, so for the ancestor this stays false
    // whatever powers are active.
    const bool powered = basic && core(scene_).powers.any();
    // Both creatures open and close alike, each with its own look and sound.
    auto setMouth = [&](bool open, int superLook, int look, int sound, int ancestorLook, int ancestorSound) {
        *mouthOpen = open;
        creature->visible = true;
        if (basic) {
            playBasic(powered ? superLook : look);
            playIfSet(sound);
        } else {
            playAncestor(ancestorLook);
            playIfSet(ancestorSounds_[ancestorSound]);
        }
    };
    // The flag is tested first so that a candy staying in reach does not restart the opening look
    // and sound on each step.
    if (!*mouthOpen && !chatPending_ && !chatting && near) {
        setMouth(true, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_MOUTH_OPEN, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_MOUTH_OPEN,
                 SET_SND_MONSTER_OPEN, ANCESTOR_ANIM_MOUTH_OPEN, ANCESTOR_SOUND_MOUTH_OPEN);
        *mouthTimer = MOUTH_OPEN_TIME;
    } else if (*mouthTimer > 0) {
        // The timer falls by one per second of dt: with dt 0.25 it goes 1, 0.75, 0.5, 0.25, 0, and
        // the closing test runs on the fourth step after opening. The comparison with exactly 0
        // below relies on the helper stopping on its target instead of stepping past it.
        moveVariableToTarget(mouthTimer, 0, 1, dt);
        if (*mouthTimer != 0)
            return;
        // Any candy near keeps it open: it looks again a second later.
        if (!canCloseMouth(creature)) {
            *mouthTimer = MOUTH_OPEN_TIME;
            return;
        }
        // The timer is at 0 here and the flag becomes false, so the opening branch is free to fire
        // again on the next step.
        setMouth(false, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_MOUTH_CLOSE, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_MOUTH_CLOSE,
                 SET_SND_MONSTER_CLOSE, ANCESTOR_ANIM_MOUTH_CLOSE, ANCESTOR_SOUND_MOUTH_CLOSE);
    }
}

// Feeds the creature at most one candy, because the loop ends as soon as *ate is set. Contact is
// tested with objectsIntersect, not with MOUTH_REACH, and the mouth flag plays no part. Returns
// false without touching *ate when neither candy 0 nor candy 1 touches the creature.
bool Creatures::eatCandy(Wumpet* creature, bool* ate, bool ancestor)
{
    constexpr float TIED_TOGETHER_WINDOW = 0.9f;
    // Candy 0 or 1 must be in the mouth; then the first candy there in slot order is eaten.
    bool inMouth = false;
    for (int k = 0; k < 2 && !inMouth; k++) {
        Candy* c = core(scene_).candies->objectAtIndex(k);
        inMouth = c && objectsIntersect(c, creature);
    }
    if (!inMouth)
        return false;
    for (int slot = 0; slot <= 6 && !*ate; slot++) {
        Candy* candy = core(scene_).candies->objectAtIndex(slot);
        if (!candy || !objectsIntersect(candy, creature))
            continue;
        // Holds a reference through the teardown below, so the candy stays valid while its rope,
        // its point and the event handlers let go of it. The release at the end of the loop body
        // balances this; an early exit added in between would leak the candy.
        candy->retain();
        if (candy->isDriven)
            scene_.breakWingsForCandy(candy, true);
        // The three candy events bracket the teardown: candyFreed comes before the ropes are
        // released, candyLeaves after that but while the point still exists, and candyGone once
        // the point is removed and *ate is set. Keep this order, as handlers may depend on what
        // still exists at each one.
        core(scene_).events.candyFreed(slot);
        Candy::createEatenCandy(scene_.animations, candy, creature->getPos());
        scene_.releaseRopeForTheCandy(slot, false);
        core(scene_).events.candyLeaves(slot);
        scene_.removeCandyPoint(slot);
        *ate = true;
        core(scene_).events.candyGone(slot);
        // The window lives on the scene, so both creatures share it. A candy eaten with no window
        // running opens one of 0.9, provided the level has a lasso and a connecting rope; another
        // candy eaten while it is still above 0 earns the achievement.
        if (scene_.tiedTogetherWindow <= 0) {
            if (scene_.hasLasso && scene_.connectingRope)
                scene_.tiedTogetherWindow = TIED_TOGETHER_WINDOW;
        } else {
            acTiedTogether->achieve();
        }
        scene_.candiesEaten += 1;
        if (ancestor && Rewards::sharedRewards()->isChallengeActive()) {
            int pack = 0;
            int level = 0;
            scene_.currentPackAndLevel(pack, level);
            Rewards::sharedRewards()->activeChallenge()->onChallengeAction(ChallengeAction{4, pack, level, 1});
        }
        candy->release();
    }
    return *ate;
}

// Runs the basic creature's mouth and meal, and returns true only in the step that wins the level.
// Once basicAte_ is set the first test leaves early, so mouthRule no longer runs and its closing
// look cannot cut off the chewing.
bool Creatures::stageBasicCreature(float dt)
{
    Wumpet* creature = basicWumpet_;
    if (!creature || basicAte_ || core(scene_).events.coveredCreature() == 0 || scene_.sceneState != SceneState::Play || core(scene_).events.switchedOff(creature))
        return false;
    mouthRule(creature, &basicMouthOpen_, &basicMouthTimer_, true, dt);
    // Stopped time blocks eating but not the mouth, which has already had its turn above. The stop
    // is tested first so that eatCandy, which changes the scene, is not called at all.
    if (core(scene_).timeStopped || !eatCandy(creature, &basicAte_, false))
        return false;

    if (ancestorWumpet_) {
        if (ancestorPlaying(ANCESTOR_ANIM_CHAT))
            acGreetingFeed->achieve();
        // The hungry look is skipped while the ancestor sleeps, chews or has its mouth open, since
        // starting it would break off what is being shown.
        if (ancestorLook_ == PREHISTORIC && !ancestorPlaying(ANCESTOR_ANIM_SLEEP) &&
            !ancestorPlaying(ANCESTOR_ANIM_CHEW) && !ancestorPlaying(ANCESTOR_ANIM_CHEW_TO_SLEEP) && !ancestorMouthOpen_)
            playPrehistoric(FX_WUMPET_PREHISTORIC_CHAR_PREHISTORIC_ANIMATION_HUNGRY);
    }
    playBasic(core(scene_).powers.any() ? FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_CHEW
                                     : FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW);
    playIfSet(SET_SND_MONSTER_CHEWING);
    // eatCandy took the wings off the eaten candy only; this takes them off the driven candies
    // that remain in the level.
    for (int k = 0, n = core(scene_).candies->count(); k < n; k++) {
        Candy* c = core(scene_).candies->objectAtIndex(k);
        if (c && c->isDriven)
            scene_.breakWingsForCandy(c, true);
    }
    // Whichever creature eats last declares the win: the first one to eat finds the other's flag
    // still false and returns false.
    if (ancestorAte_ || !ancestorWumpet_) {
        scene_.gameWonIm();
        return true;
    }
    return false;
}

// The ancestor's counterpart of stageBasicCreature, with the same guards but covered-creature
// number 1. It does not leave right after a failed eatCandy, because the first-pass block below
// has to run whether or not something was eaten.
bool Creatures::stageAncestor(float dt)
{
    Wumpet* creature = ancestorWumpet_;
    if (!creature || ancestorAte_ || core(scene_).events.coveredCreature() == 1 || scene_.sceneState != SceneState::Play || core(scene_).events.switchedOff(creature))
        return false;
    mouthRule(creature, &ancestorMouthOpen_, &ancestorMouthTimer_, false, dt);
    if (core(scene_).timeStopped)
        return false;
    eatCandy(creature, &ancestorAte_, true);

    if (ancestorAte_) {
        if (anyPlaying(basicWumpet_ ? basicWumpet_->currentPack : nullptr,
                       {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHAT_LEFT, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHAT_RIGHT,
                        FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHAT_TOP, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHAT_DOWN}))
            acGreetingFeed->achieve();
        // Envy is held back while the basic creature sleeps, chews, has powers active or has its
        // mouth open, so it does not replace those looks.
        if (basicWumpet_ &&
            !anyPlaying(basicWumpet_->currentPack,
                        {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SLEEP, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW,
                         FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW_TO_SLEEP}) &&
            !core(scene_).powers.any() && !basicMouthOpen_)
            playBasic(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_ENVY);
    }

    // The first pass of a level with three candy objects or more only starts the ancestor chewing.
    if (!ancestorStarted_) {
        ancestorStarted_ = true;
        ancestorAte_ = false;
        playAncestor(ANCESTOR_ANIM_CHEW);
        // Leaving here keeps the first pass away from the chewing sound and the win test.
        return false;
    }
    if (!ancestorAte_)
        return false;
    playAncestor(ANCESTOR_ANIM_CHEW);
    playIfSet(ancestorSounds_[ANCESTOR_SOUND_CHEW]);
    for (int k = 0, n = core(scene_).candies->count(); k < n; k++) {
        Candy* c = core(scene_).candies->objectAtIndex(k);
        if (c && c->isDriven)
            scene_.breakWingsForCandy(c, true);
    }
    if (basicAte_ && ancestorAte_) {
        scene_.gameWonIm();
        return true;
    }
    return false;
}

// Advances the looks of both creatures and the effects around them. The looks listed run at 0.6 of
// normal speed, so a dt of 0.05 becomes 0.03; others, such as chatting or sleeping, get the full
// dt. A new timeline that should match the slow ones has to be added to these lists.
void Creatures::stageCreatureAnimations(float dt)
{
    constexpr float SLOWED_ANIMATION = 0.6f;
    if (basicWumpet_) {
        const bool slowed = anyPlaying(
            basicWumpet_->currentPack,
            {FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE2,
             FX_WUMPET_ORIGINAL_CHAR_ANIMATION_EXCITED, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_MOUTH_OPEN,
             FX_WUMPET_ORIGINAL_CHAR_ANIMATION_MOUTH_CLOSE, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_PUZZLED,
             FX_WUMPET_ORIGINAL_CHAR_ANIMATION_FAIL, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW,
             FX_WUMPET_ORIGINAL_CHAR_ANIMATION_ENVY, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_GREETING,
             FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_IDLE, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_IDLE2,
             FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_CHEW, FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_MOUTH_OPEN,
             FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_MOUTH_CLOSE});
        basicWumpet_->update(slowed ? dt * SLOWED_ANIMATION : dt, -1);
    }
    // The casts give the list one element type. These effects get the unslowed dt, and those not
    // marked updateable stay frozen.
    for (BaseElement* e : {static_cast<BaseElement*>(spiralFlash_), static_cast<BaseElement*>(farewellAnimation_),
                           screenFlash_, farewellEffect_})
        if (e && e->updateable)
            e->update(dt);
    if (ancestorWumpet_) {
        bool slowed = false;
        for (int role : {ANCESTOR_ANIM_CHEW, ANCESTOR_ANIM_IDLE, ANCESTOR_ANIM_EXCITED, ANCESTOR_ANIM_MOUTH_CLOSE,
                         ANCESTOR_ANIM_MOUTH_OPEN, ANCESTOR_ANIM_PUZZLED, ANCESTOR_ANIM_FAIL})
            slowed = slowed || ancestorPlaying(role);
        // These three timelines are named by scene number and not by role, so they are checked
        // only when the ancestor wears the prehistoric look.
        if (ancestorLook_ == PREHISTORIC)
            slowed = slowed || anyPlaying(ancestorWumpet_->currentPack,
                                          {FX_WUMPET_PREHISTORIC_CHAR_PREHISTORIC_ANIMATION_GREETING,
                                           FX_WUMPET_PREHISTORIC_CHAR_PREHISTORIC_ANIMATION_HUNGRY,
                                           FX_WUMPET_PREHISTORIC_CHAR_PREHISTORIC_ANIMATION_ROLL});
        ancestorWumpet_->update(slowed ? dt * SLOWED_ANIMATION : dt, -1);
    }
}

void Creatures::stageSupports(float dt)
{
    for (BaseElement* e : {static_cast<BaseElement*>(basicSupport_), static_cast<BaseElement*>(ancestorSupport_)})
        if (e)
            e->update(dt);
}

// Steps the glow through its states: 1 widens it, 2 narrows it to 0, 3 widens it again in full
// colour, 4 holds it and 5 fades it out and returns to 0. Nothing here leaves state 0, so the
// sequence has to be started from elsewhere.
void Creatures::stageGlow(float dt)
{
    constexpr int GLOW_QUAD = 0x320078;
    constexpr float GLOW_SPEED = 300;
    constexpr float GLOW_HOLD = 0.5f;
    BaseElement* glow = wumpetGlow_;
    if (!glow || !glow->updateable)
        return;
    const float q = getQuadSize(GLOW_QUAD).x;
    BaseElement* glasses = glow->getChild(0);
    // Remembers the state at entry, because the switch may advance it. The step that completes
    // state 3 still gets its final placement below, although glowState_ is already 4 by then.
    const int state = glowState_;
    switch (glowState_) {
    case 1:
    case 2:
        // The glow itself is fully transparent in states 1 and 2; not passing its colour on keeps
        // the glasses visible while they move with its width.
        glow->color = RGBAColor{1, 1, 1, 0};
        glow->passColorToChildren = false;
        if (glasses)
            glasses->visible = true;
        // The helper reports arrival at the target, and that moves the state on. With a quad width
        // of 150, one pass at 300 per second would take half a second.
        if (moveVariableToTarget(&glow->width, glowState_ == 1 ? q : 0, GLOW_SPEED, dt))
            glowState_++;
        break;
    case 3:
        glow->color = RGBAColor{1, 1, 1, 1};
        glow->passColorToChildren = true;
        if (moveVariableToTarget(&glow->width, q, GLOW_SPEED, dt)) {
            glowState_ = 4;
            glowTimer_ = GLOW_HOLD;
            if (glasses)
                glasses->visible = false;
        }
        break;
    case 4:
        glow->width = q + 5;
        // The hold timer was set to 0.5 on leaving state 3 and falls by one per second. The
        // sleeping look starts as the fade begins.
        if (moveVariableToTarget(&glowTimer_, 0, 1, dt)) {
            glowState_ = 5;
            playBasic(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP);
        }
        break;
    case 5: {
        for (float* channel : {&glow->color.r, &glow->color.g, &glow->color.b, &glow->color.a})
            moveVariableToTarget(channel, 0, 2, dt);
        // The glow swells as red fades: red 1 gives scale 1, and red 0.5 gives scale 2. Red also
        // decides when the fade is over.
        const float scale = 1 + 2 * (1 - glow->color.r);
        glow->scaleX = scale;
        glow->scaleY = scale;
        moveVariableToTarget(&glow->color.r, 0, 2, dt);
        if (glow->color.r == 0) {
            glowState_ = 0;
            glow->setEnabled(false);
        }
        break;
    }
    default:
        break;
    }
    // States 1 to 3 grow and shrink the glow about the creature's head.
    if (state >= 1 && state <= 3 && basicWumpet_) {
        // f is the share of full width reached, and the test on q avoids dividing by zero. At f 0
        // the glow sits at offset (-60, -80) from the creature, at 0.5 at (-65, -65) and at 1 at
        // (-70, -50), while the glasses slide from 0 through 45 to 90.
        const float f = q > 0 ? glow->width / q : 0;
        glow->x = basicWumpet_->x - 60 - 10 * f;
        glow->y = basicWumpet_->y - 80 + 30 * f;
        if (glasses)
            glasses->x = 90 * f;
    }
    glow->update(dt);
}

// Tells mouthRule whether an open mouth may close. Unlike the opening test, which looks at candies
// 0 and 1, this goes through the whole list. Disco candies and slots without a candy or a point do
// not hold the mouth open, and a missing creature or candy list allows closing.
bool Creatures::canCloseMouth(GameObject* creature)
{
    if (!creature)
        return true;
    for (int i = 0, n = core(scene_).candies ? core(scene_).candies->count() : 0; i < n; i++) {
        Candy* c = core(scene_).candies->objectAtIndex(i);
        ConstraintedPoint* p = scene_.getCandyMatPoint(i);
        if (!c || c->isDisco() || !p)
            continue;
        // For example, an offset of (60, 80) is 100 away and keeps the mouth open, while (84, 112)
        // is exactly 140 away and does not.
        const Vector to{p->pos.x - creature->x, p->pos.y - creature->y};
        if (length(to) < MOUTH_REACH)
            return false;
    }
    return true;
}
