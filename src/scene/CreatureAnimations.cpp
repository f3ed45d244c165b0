// Creatures: the creatures' animations. The named delayed animations of the appearance and the
// farewell, the sleep effects, and the timeline callbacks that chain the creatures' animations
// into one another. Random numbers come from the level's stream, which every load seeds.
#include <cmath>
#include <string>

#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "game/DelayedDispatcher.h"
#include "game/LevelRandom.h"
#include "game/elements/Wumpet.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/BlackoutElement.h"
#include "graphics/element/Image.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/timeline/Timeline.h"
#include "resources/ElementScenes.h"
#include "scene/Creatures.h"
#include "scene/GameScene.h"
#include "scene/GameScreenDelegate.h"
#include "scene/SceneArt.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using scenekit::CLEAR_WHITE;
using scenekit::WHITE;

namespace {

// Seconds between one creature's chat and the other's answer.
constexpr float CHAT_ANSWER_DELAY = 1.0f;
constexpr float SLEEP_FX_DELAY = 0.9322034f;

// A negative id stands for a sound that the creature does not have.
void stopOne(int id)
{
    if (soundMgr && id >= 0)
        soundMgr->stop(id, 1);
}

// A null parameter or one that is not a string matches no name.
bool named(YObject* param, YString* name)
{
    YString* text = dynamic_cast<YString*>(param);
    return text && text->isEqualToString(name);
}

// Gives -1 for a direction without a chat scene, among them 0. Callers have to rule that out
// before they play the result.
int chatScene(int direction)
{
    switch (direction) {
    case 1:
        return FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHAT_LEFT;
    case 2:
        return FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHAT_RIGHT;
    case 3:
        return FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHAT_TOP;
    case 4:
        return FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHAT_DOWN;
    default:
        return -1;
    }
}

// A track's key frames: the first at once, the others linear, each time a delay after the last.
template <class Make, class Value>
void addTrack(Timeline* t, Make make, std::initializer_list<std::pair<float, Value>> frames)
{
    bool first = true;
    for (const auto& f : frames) {
        t->addKeyFrame(make(f.first, first ? TRANSITION_IMMEDIATE : TRANSITION_LINEAR, f.second));
        first = false;
    }
}

} // namespace

// False when the creature or its look is missing, so the conditions built on it need no null tests
// of their own.
bool Creatures::basicPlaying(int scene)
{
    FlashAnimation* look = basicWumpet_ ? basicWumpet_->currentPack : nullptr;
    return look && look->isTimelineAtIndexPlaying(scene);
}

// Takes a role, not a scene: ancestorAnims_ holds the scene number that the present ancestor's
// look uses for the role.
bool Creatures::ancestorPlaying(int role)
{
    FlashAnimation* look = ancestorWumpet_ ? ancestorWumpet_->currentPack : nullptr;
    return look && look->isTimelineAtIndexPlaying(ancestorAnims_[role]);
}

// Stops whatever runs first, so that two scenes never play over each other on one look. Does
// nothing without a look.
void Creatures::playBasic(int scene)
{
    if (FlashAnimation* look = basicWumpet_ ? basicWumpet_->currentPack : nullptr) {
        look->stopAllTimelines();
        look->playTimeline(scene);
    }
}

// Plays by role, through the table of the present look.
void Creatures::playAncestor(int role)
{
    playPrehistoric(ancestorAnims_[role]);
}

// Plays by scene number, for scenes that are not reached through a role. The number must belong to
// the ancestor's present look.
void Creatures::playPrehistoric(int scene)
{
    if (FlashAnimation* look = ancestorWumpet_ ? ancestorWumpet_->currentPack : nullptr) {
        look->stopAllTimelines();
        look->playTimeline(scene);
    }
}

// The dispatcher's callback for each named delay. The target must be the GameScene, since the cast
// is unchecked. Conditions are tested when the delay runs out, not when it was set, because the
// creatures may have begun something else meanwhile. An unknown name does nothing.
void Creatures::playDelayedAnimation(void* target, YObject* name)
{
    Creatures* s = &static_cast<GameScene*>(target)->system<Creatures>();
    FlashAnimation* basic = s->basicWumpet_ ? s->basicWumpet_->currentPack : nullptr;
    if (named(name, DELAYED_ANIM_WUMPET_APPEAR)) {
        if (basic) {
            basic->visible = true;
            s->playBasic(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_APPEAR);
        }
    } else if (named(name, DELAYED_ANIM_WUMPET_DISAPPEAR)) {
        // The buttons go off as the farewell begins; a scene without a controller still plays the
        // animation.
        if (s->scene_.gameController) {
            s->scene_.gameController->disableHintButton(true);
            s->scene_.gameController->disableSpButton(true);
        }
        s->playBasic(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_DISAPPEAR);
    } else if (named(name, DELAYED_ANIM_WUMPET_SPIRAL)) {
        s->spiralFlashAnimation();
    } else if (named(name, DELAYED_ANIM_WUMPET_SCREEN_FLASH)) {
        s->screenFlashAnimation();
        core(s->scene_).events.screenFlashed();
    } else if (named(name, DELAYED_ANIM_WUMPET_SOUND_APPEAR)) {
        scenekit::playIfSet(SET_SND_MONSTER_SPIRAL_OUT);
    } else if (named(name, DELAYED_ANIM_WUMPET_SOUND_DISAPPEAR)) {
        scenekit::playIfSet(SET_SND_MONSTER_SPIRAL_IN);
    } else if (named(name, DELAYED_ANIM_WUMPET_ANCESTOR_FAIL)) {
        // playAncestor would cope with a missing creature, but the sound would still be played.
        if (s->ancestorWumpet_) {
            s->playAncestor(ANCESTOR_ANIM_FAIL);
            scenekit::playIfSet(s->ancestorSounds_[ANCESTOR_SOUND_FAIL]);
        }
    } else if (named(name, DELAYED_ANIM_WUMPET_ANCESTOR_EXCITED)) {
        // Excitement starts from idling alone, so it cannot cut off chewing, sleep or a chat. In
        // coveredCreature, 0 means the basic creature and 1 the ancestor.
        if (s->ancestorPlaying(ANCESTOR_ANIM_IDLE) && core(s->scene_).events.coveredCreature() != 1) {
            s->playAncestor(ANCESTOR_ANIM_EXCITED);
            scenekit::playIfSet(s->ancestorSounds_[ANCESTOR_SOUND_EXCITED]);
        }
    } else if (named(name, DELAYED_ANIM_WUMPET_ANCESTOR_CHAT)) {
        // The answer to the basic creature's chat. The pending flag is cleared only when the
        // answer really plays; otherwise it stays set and keeps both creatures from starting
        // another chat.
        if (!core(s->scene_).powers.any() && s->chatPending_ && s->ancestorPlaying(ANCESTOR_ANIM_IDLE)) {
            s->chatPending_ = false;
            s->playAncestor(ANCESTOR_ANIM_CHAT);
            scenekit::playIfSet(s->ancestorSounds_[ANCESTOR_SOUND_CHAT]);
        }
    } else if (named(name, DELAYED_ANIM_WUMPET_SNOWFLAKE)) {
        // The hat just won shows.
        if (s->basicWumpet_)
            s->basicWumpet_->setAnimationPack(Wumpet::getAnimationPackId());
    } else if (named(name, DELAYED_ANIM_WUMPET_ORIGINAL_CHAT)) {
        // The opposite answer, from the basic creature to the ancestor. The scene depends on the
        // chat direction and may be -1, hence the last test of the condition.
        const int chat = chatScene(s->chatDirection_);
        if (!core(s->scene_).powers.any() && s->chatPending_ && s->basicPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE) &&
            chat >= 0) {
            s->chatPending_ = false;
            s->playBasic(chat);
            scenekit::playIfSet(SET_SND_MONSTER_GREETING);
        }
    }
}

// Runs two timelines at once: the spiral's own scene 0, which loops, and a scale track of about
// 2.83 seconds that plays once. The end of the scale track reaches the scene as its delegate and
// leads to the spiral's removal.
void Creatures::spiralFlashAnimation()
{
    if (!basicWumpet_)
        return;
    FlashAnimation* spiral = sceneart::element(SET_FX_SPIRAL);
    spiral->setTimelineLoopType(0, LOOP_REPLAY);
    spiral->playTimeline(0);
    spiral->setAnchors(CENTER);
    spiral->setPos(Vector{basicWumpet_->x - 15, basicWumpet_->y - 120});
    // The member is more than an owner: supportOrEffectFinished recognises the spiral by comparing
    // with it. The same holds for the flash elements below.
    retainInto(spiralFlash_, spiral);
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(8);
    addTrack(t, makeScaleKeyFrame,
             {std::pair<float, Vector>{0, {0.45f, 0.09f}}, {0.1333333f, {0.6f, 0.05f}}, {0.1f, {1.82f, 0.1f}},
              {0.1666667f, {1.4f, 0.41f}}, {2.0f, {1.4f, 0.41f}}, {0.1666667f, {1.63f, 0.48f}},
              {0.1333333f, {3.29f, 0.08f}}, {0.1333333f, {0.28f, 0.08f}}});
    t->setTimelineLoopType(LOOP_NONE);
    t->delegate = &scene_;
    spiral->playTimeline(spiral->addTimeline(t));
}

void Creatures::screenFlashAnimation()
{
    RectangleElement* flash = RectangleElement::create();
    flash->setSize(ScreenSizeMgr::FULL_SCREEN);
    // Starts at the negative screen offset, so that the rectangle also covers the part of the
    // screen outside the scene's origin.
    flash->setPos(Vector{-ScreenSizeMgr::SCREEN_OFFSET.x, -ScreenSizeMgr::SCREEN_OFFSET.y});
    flash->color = WHITE;
    retainInto(screenFlash_, static_cast<BaseElement*>(flash));
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(3);
    // All three keys switch without a fade: clear for 0.1 seconds, white for 0.1 seconds, then
    // clear again.
    t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, CLEAR_WHITE));
    t->addKeyFrame(makeColorKeyFrame(0.1f, TRANSITION_IMMEDIATE, WHITE));
    t->addKeyFrame(makeColorKeyFrame(0.1f, TRANSITION_IMMEDIATE, CLEAR_WHITE));
    t->setTimelineLoopType(LOOP_NONE);
    t->delegate = &scene_;
    flash->playTimeline(flash->addTimeline(t));
}

// Adds one sleep effect at a creature, called through the dispatcher a little after a key frame of
// its sleep. A level won in the meantime gets no more of them.
void Creatures::playSleepFXForGO(void* target, YObject* who)
{
    Creatures* s = &static_cast<GameScene*>(target)->system<Creatures>();
    if (s->scene_.levelWon)
        return;
    // Any other name is taken for the ancestor.
    const bool basic = named(who, STR_WUMPET_ORIGINAL);
    Wumpet* creature = basic ? s->basicWumpet_ : s->ancestorWumpet_;
    if (!creature)
        return;
    // The creature may have woken during the delay; the effect must not rise from one that is
    // awake.
    if (basic && !s->basicPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SLEEP) &&
        !s->basicPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP) &&
        !s->basicPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP2))
        return;
    FlashAnimation* sleep = sceneart::element(SET_FX_SLEEP);
    sleep->setTimelineLoopType(FX_SLEEP_SCENE1, LOOP_NONE);
    sleep->setScale(1.0f);
    sleep->setAnchors(CENTER);
    Vector at = creature->getPos();
    // The prehistoric look needs the effect 18 to the left and 30 higher.
    if (!basic && s->ancestorLook_ == PREHISTORIC)
        at = Vector{at.x - 18, at.y - 30};
    sleep->setPos(at);
    sleep->setDelegate(s->scene_.animations);
    sleep->playTimeline(FX_SLEEP_SCENE1);
    s->scene_.animations->addChild(sleep);
}

// Starts the farewell of the basic creature. The flash comes at once, the sound with no delay, the
// disappearing scene and the white screen after 0.3 seconds, the spiral after about 0.63. When the
// disappearing scene ends, basicFinished schedules the won result, so this sequence is what leads
// out of a won level.
void Creatures::disapperWumpet()
{
    if (!basicWumpet_)
        return;
    const Vector at = basicWumpet_->getPos();
    FlashAnimation* flash = sceneart::element(SET_FX_FLASH);
    flash->setDelegate(&scene_);
    flash->setTimelineLoopType(FX_FLASH_SCENE1, LOOP_NONE);
    flash->playTimeline(FX_FLASH_SCENE1);
    flash->setAnchors(CENTER);
    flash->setPos(Vector{at.x, at.y - 20});
    retainInto(farewellAnimation_, flash);

    scene_.dispatcher->callObjectSelectorParamafterDelay(&scene_, playDelayedAnimation, DELAYED_ANIM_WUMPET_DISAPPEAR,
                                                         0.3f);
    scene_.dispatcher->callObjectSelectorParamafterDelay(&scene_, playDelayedAnimation, DELAYED_ANIM_WUMPET_SPIRAL,
                                                         0.6333333f);
    scene_.dispatcher->callObjectSelectorParamafterDelay(&scene_, playDelayedAnimation,
                                                         DELAYED_ANIM_WUMPET_SCREEN_FLASH, 0.3f);
    scene_.dispatcher->callObjectSelectorParamafterDelay(&scene_, playDelayedAnimation,
                                                         DELAYED_ANIM_WUMPET_SOUND_DISAPPEAR, 0);

    // Both the support and its shadow may be missing; the farewell then goes on without this part.
    BaseElement* shadow =
        basicSupport_ ? basicSupport_->getChildWithName(YString::createWithAscii("shadow", -1)) : nullptr;
    if (shadow) {
        const bool prehistoric = ancestorLook_ == PREHISTORIC && ancestorWumpet_;
        const float y0 = prehistoric ? -5 : 0;
        const float y1 = prehistoric ? 13 : 18;
        const float y2 = prehistoric ? 45 : 50;
        const RGBAColor half{supportColor_.r, supportColor_.g, supportColor_.b, 0.5f};
        Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(5);
        // The three tracks share their key times so that colour, size and place change together:
        // unchanged to 1.9 seconds, smaller and half transparent at 2.1, held to 2.66, gone at
        // 2.83. Each track has five keys, the number the timeline was created for.
        addTrack(t, makeColorKeyFrame,
                 {std::pair<float, RGBAColor>{0, supportColor_}, {1.9f, supportColor_}, {0.2f, half}, {0.56f, half},
                  {0.17f, CLEAR_WHITE}});
        addTrack(t, makeScaleKeyFrame,
                 {std::pair<float, Vector>{0, {1, 1}}, {1.9f, {1, 1}}, {0.2f, {0.7f, 0.7f}}, {0.56f, {0.7f, 0.7f}},
                  {0.17f, {0, 0}}});
        addTrack(t, makePositionKeyFrame,
                 {std::pair<float, Vector>{0, {0, y0}}, {1.9f, {0, y0}}, {0.2f, {0, y1}}, {0.56f, {0, y1}},
                  {0.17f, {0, y2}}});
        t->setTimelineLoopType(LOOP_NONE);
        shadow->playTimeline(shadow->addTimeline(t));
    }
    // Lets go of an earlier effect before the pointer is overwritten; the new one is retained,
    // since the member keeps it beyond this call.
    releaseAndClear(farewellEffect_);
    farewellEffect_ = BlackoutElement::createWithPosition(at, false);
    farewellEffect_->retain();
}

// Gives 5 to 20, counted in key frames of the idle and sleep scenes, not in seconds.
void Creatures::resetBasicIdleCountdown()
{
    basicIdleCountdown_ = 5 + scene_.randomInt(16);
}

// Counts down through the quiet scenes and, at zero, picks something livelier to play; after that
// it handles the breaths of the sleeping scenes. The two parts are separate because the scenes
// overlap: the sleep scenes under the powers take part in both, the plain sleep only in the
// second.
void Creatures::basicKeyFrame(int scene)
{
    switch (scene) {
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE:
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE2:
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE3:
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_IDLE:
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_IDLE2:
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP:
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP2:
        basicIdleCountdown_ -= 1;
        if (basicIdleCountdown_ == 0) {
            // The powers come first, so a pending greeting waits until they are off.
            if (core(scene_).powers.any()) {
                playBasic(basicAte_ ? FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP2
                                   : FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_IDLE);
            } else if (greetingPending_) {
                greetingPending_ = false;
                playBasic(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_GREETING);
            } else {
                // A chat needs a partner that is free to answer, so an ancestor that eats or
                // sleeps rules it out.
                const bool ancestorBusy = ancestorPlaying(ANCESTOR_ANIM_CHEW) || ancestorPlaying(ANCESTOR_ANIM_SLEEP) ||
                                          ancestorPlaying(ANCESTOR_ANIM_MOUTH_OPEN) ||
                                          ancestorPlaying(ANCESTOR_ANIM_MOUTH_CLOSE);
                const bool chatAllowed = chatDirection_ != 0 && !core(scene_).powers.any() && !chatPending_ &&
                                         !ancestorBusy && !ancestorMouthOpen_;
                // The roll has a third outcome only when a chat is allowed, so 2 cannot come up
                // otherwise. The chat then has one chance in three, the same as each idle
                // variation.
                const int r = scene_.randomInt(chatAllowed ? 3 : 2);
                if (r == 2) {
                    // Set before the answer is scheduled, because the delayed callback answers
                    // only while the flag stands.
                    chatPending_ = true;
                    playBasic(chatScene(chatDirection_));
                    scenekit::playIfSet(SET_SND_MONSTER_GREETING);
                    scene_.dispatcher->callObjectSelectorParamafterDelay(
                        &scene_, playDelayedAnimation, DELAYED_ANIM_WUMPET_ANCESTOR_CHAT, CHAT_ANSWER_DELAY);
                } else {
                    playBasic(r == 1 ? FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE3
                                     : FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE2);
                }
            }
            // A new countdown follows whichever scene was chosen; without it the counter would run
            // below zero and not meet the test again.
            resetBasicIdleCountdown();
        }
        break;
    default:
        break;
    }
    const bool sleeping = scene == FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SLEEP ||
                          scene == FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP ||
                          scene == FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP2;
    // No effect and no snore while the support's cover hides this creature.
    if (sleeping && core(scene_).events.coveredCreature() != 0) {
        scene_.dispatcher->callObjectSelectorParamafterDelay(&scene_, playSleepFXForGO, STR_WUMPET_ORIGINAL,
                                                             SLEEP_FX_DELAY);
        // A snore on every second breath.
        if (!basicSnoreToggle_)
            scenekit::playIfSet(SET_SND_MONSTER_SLEEP01 + scene_.randomInt(3));
        // Flips on each breath, also on the silent ones. Breaths under a cover do not reach this
        // line and leave the rhythm as it was.
        basicSnoreToggle_ = !basicSnoreToggle_;
    }
}

// The ancestor's counterpart of basicKeyFrame. Scenes are compared with the role table instead of
// in a switch, because their numbers change with the look.
void Creatures::ancestorKeyFrame(int scene)
{
    const bool idle = scene == ancestorAnims_[ANCESTOR_ANIM_IDLE];
    const bool sleep = scene == ancestorAnims_[ANCESTOR_ANIM_SLEEP];
    if (idle || sleep) {
        // The count runs for each look, but only the pirate acts on it and sets it anew, to 1 to 3
        // key frames.
        ancestorBubblesCountdown_ -= 1;
        if (ancestorLook_ == PIRATE && ancestorBubblesCountdown_ == 0) {
            ancestorBubblesCountdown_ = 1 + scene_.randomInt(3);
            FlashAnimation* bubbles = sceneart::element(SET_FX_PIRATE_BUBBLES);
            bubbles->setTimelineLoopType(FX_PIRATE_BUBBLES_SCENE1, LOOP_NONE);
            bubbles->setAnchors(CENTER);
            bubbles->setPos(ancestorWumpet_->getPos());
            bubbles->setDelegate(scene_.animations);
            bubbles->playTimeline(FX_PIRATE_BUBBLES_SCENE1);
            scene_.animations->addChild(bubbles);
        }
    }
    if (idle) {
        ancestorIdleCountdown_ -= 1;
        if (ancestorIdleCountdown_ == 0) {
            // Set anew before the choice, so that each path below leaves a running countdown.
            ancestorIdleCountdown_ = 5 + scene_.randomInt(16);
            if (ancestorGreetingPending_) {
                ancestorGreetingPending_ = false;
                playPrehistoric(FX_WUMPET_PREHISTORIC_CHAR_PREHISTORIC_ANIMATION_GREETING);
            } else {
                // The basic creature must be free to answer, just as the ancestor must be for a
                // chat from the other side.
                const bool basicBusy = basicPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW) ||
                                       basicPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SLEEP) ||
                                       basicPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_MOUTH_OPEN) ||
                                       basicPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_MOUTH_CLOSE);
                // With one choice the roll is 0 and no chat starts. With two, the chat has an even
                // chance. An open mouth of the basic creature takes the second choice away again.
                const int choices = chatDirection_ == 0 || core(scene_).powers.any() || chatPending_ || basicBusy
                                        ? 1
                                        : 2 - (basicMouthOpen_ ? 1 : 0);
                const int r = scene_.randomInt(choices);
                if (r == 1) {
                    chatPending_ = true;
                    playAncestor(ANCESTOR_ANIM_CHAT);
                    scenekit::playIfSet(ancestorSounds_[ANCESTOR_SOUND_CHAT]);
                    scene_.dispatcher->callObjectSelectorParamafterDelay(
                        &scene_, playDelayedAnimation, DELAYED_ANIM_WUMPET_ORIGINAL_CHAT, CHAT_ANSWER_DELAY);
                } else if (ancestorLook_ == PREHISTORIC) {
                    // The roll answers nothing: no chat starts on this level again.
                    chatPending_ = true;
                    // When the roll ends, ancestorFinished brings the ancestor back to idling.
                    // Other looks have nothing to play here and simply go on idling.
                    playPrehistoric(FX_WUMPET_PREHISTORIC_CHAR_PREHISTORIC_ANIMATION_ROLL);
                }
            }
        }
    }
    if (sleep && core(scene_).events.coveredCreature() != 1) {
        scene_.dispatcher->callObjectSelectorParamafterDelay(&scene_, playSleepFXForGO, STR_WUMPET_ANCESTOR,
                                                             SLEEP_FX_DELAY);
        // The missing sound is tested before the random part is added: -1 + 2 would be 1, which
        // looks like a real sound.
        if (!ancestorSnoreToggle_ && ancestorSounds_[ANCESTOR_SOUND_SLEEP] >= 0)
            scenekit::playIfSet(ancestorSounds_[ANCESTOR_SOUND_SLEEP] + scene_.randomInt(3));
        ancestorSnoreToggle_ = !ancestorSnoreToggle_;
    }
}

// Chooses what follows a finished scene of the basic creature. Most one-time scenes lead back to
// idling, the eating scenes lead to sleep or to the farewell, and the end of the appearance also
// opens the level for play.
void Creatures::basicFinished(int scene)
{
    switch (scene) {
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_EXCITED:
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE2:
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE3:
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_PUZZLED:
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_GREETING:
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_ENVY:
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHAT_LEFT:
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHAT_RIGHT:
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHAT_DOWN:
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHAT_TOP:
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_APPEAR: {
        playBasic(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE);
        if (scene == FX_WUMPET_ORIGINAL_CHAR_ANIMATION_ENVY)
            basicMouthOpen_ = false;
        // Everything from here to the end of the case belongs to the appearance alone.
        if (scene != FX_WUMPET_ORIGINAL_CHAR_ANIMATION_APPEAR)
            break;
        // The ancestor greets the creature that has just come; it answers a second later.
        constexpr int PACK_WITHOUT_GREETING = 4;
        int pack = 0;
        int level = 0;
        scene_.currentPackAndLevel(pack, level);
        // The greeting is left out in one pack and on levels without an ancestor; play starts
        // either way.
        if (pack != PACK_WITHOUT_GREETING && ancestorWumpet_) {
            playAncestor(ANCESTOR_ANIM_CHAT);
            scenekit::playIfSet(ancestorSounds_[ANCESTOR_SOUND_CHAT]);
            basicMouthOpen_ = false;
            // The ancestor has opened the chat, so the basic creature owes the answer. It idles
            // since the call above, which the delayed callback requires.
            chatPending_ = true;
            scene_.dispatcher->callObjectSelectorParamafterDelay(&scene_, playDelayedAnimation,
                                                                 DELAYED_ANIM_WUMPET_ORIGINAL_CHAT, CHAT_ANSWER_DELAY);
        }
        if (scene_.sceneState == SceneState::Locked && core(scene_).events.lessonHoldsLock()) {
            // The lesson keeps the level locked until the player's powers are on; their button
            // must answer, the hint's stays off.
            if (scene_.gameController)
                scene_.gameController->disableSpButton(false);
        } else if (scene_.sceneState == SceneState::Locked) {
            // A finger that is already down must not act as the first touch of the game, so all
            // touches are looked through before play begins.
            bool touched = false;
            for (bool down : scene_.touchActive)
                touched = touched || down;
            if (touched) {
                // The play starts when the touch that was down at the appearance ends.
                scene_.sceneState = SceneState::WaitingForTouchEnd;
            } else {
                scene_.sceneState = SceneState::Play;
                if (scene_.gameController) {
                    scene_.gameController->disableHintButton(false);
                    scene_.gameController->disableSpButton(false);
                }
            }
        }
        break;
    }
    // A mouth that closes without food leads to the puzzled scene, whose own end leads back to
    // idling.
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_MOUTH_CLOSE:
        playBasic(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_PUZZLED);
        break;
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW_TO_SLEEP:
        playBasic(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SLEEP);
        break;
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW:
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_CHEW:
        // The farewell goes before the other two outcomes, and its flag is cleared at once so that
        // it starts only one time.
        if (farewellPending_) {
            stopOne(SET_SND_MONSTER_CHEWING);
            farewellPending_ = false;
            // The disappearing scene starts 0.3 seconds after disapperWumpet is called; chewing is
            // set to loop so that the creature keeps moving until then.
            if (basicWumpet_->currentPack)
                basicWumpet_->currentPack->setTimelineLoopType(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW, LOOP_REPLAY);
            playBasic(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW);
            disapperWumpet();
        } else if (scene_.levelWon) {
            // On a won level the same chewing scene starts over, and its sound is left running.
            playBasic(scene);
        } else {
            stopOne(SET_SND_MONSTER_CHEWING);
            playBasic(scene == FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW
                          ? FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW_TO_SLEEP
                          : FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_CHEW_TO_SLEEP);
        }
        break;
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_MOUTH_CLOSE:
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_IDLE:
        playBasic(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_IDLE2);
        break;
    // sleepAfterHat_ decides whether the creature goes on sleeping under its hat or idles.
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_HAT_ON_IDLE:
        playBasic(sleepAfterHat_ ? FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP
                                : FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_IDLE2);
        break;
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_CHEW_TO_SLEEP:
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP2:
        playBasic(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP);
        break;
    case FX_WUMPET_ORIGINAL_CHAR_ANIMATION_DISAPPEAR:
        // The last link of the farewell: the won result follows after its own delay, with the
        // controller as the target and the scene as the parameter.
        scene_.dispatcher->callObjectSelectorParamafterDelay(scene_.gameController, GameScene::gameWon, &scene_,
                                                             scenekit::RESULT_DELAY_WON);
        break;
    default:
        break;
    }
}

// Chooses what follows a finished scene of the ancestor, by role. Chewing is the one case with
// several outcomes; the closing mouth and the change to sleep lead on to a fixed next scene.
void Creatures::ancestorFinished(int scene)
{
    if (scene == ancestorAnims_[ANCESTOR_ANIM_EXCITED] || scene == ancestorAnims_[ANCESTOR_ANIM_PUZZLED] ||
        scene == ancestorAnims_[ANCESTOR_ANIM_CHAT]) {
        playAncestor(ANCESTOR_ANIM_IDLE);
    } else if (scene == ancestorAnims_[ANCESTOR_ANIM_MOUTH_CLOSE]) {
        playAncestor(ANCESTOR_ANIM_PUZZLED);
    } else if (scene == ancestorAnims_[ANCESTOR_ANIM_CHEW_TO_SLEEP]) {
        playAncestor(ANCESTOR_ANIM_SLEEP);
    } else if (scene == ancestorAnims_[ANCESTOR_ANIM_CHEW]) {
        // The farewell is the basic creature's even when the ancestor ate last. Whatever the basic
        // creature is playing is made to loop, so that it does not stop before the disappearing
        // scene takes over.
        if (farewellPending_) {
            farewellPending_ = false;
            FlashAnimation* basic = basicWumpet_ ? basicWumpet_->currentPack : nullptr;
            YArray<Timeline>* running = basic ? basic->getCurrentTimelines() : nullptr;
            if (Timeline* first = running ? running->objectAtIndex(0) : nullptr)
                first->setTimelineLoopType(LOOP_REPLAY);
            disapperWumpet();
        }
        // An ancestor that has not had its food goes back to idling; a fed one chews on if the
        // level is won and falls asleep if not.
        if (!ancestorAte_) {
            playAncestor(ANCESTOR_ANIM_IDLE);
        } else if (scene_.levelWon) {
            playAncestor(ANCESTOR_ANIM_CHEW);
        } else {
            playAncestor(ANCESTOR_ANIM_CHEW_TO_SLEEP);
        }
        // On a won level the sound goes on with the chewing.
        if (!scene_.levelWon)
            stopOne(ancestorSounds_[ANCESTOR_SOUND_CHEW]);
    } else if (ancestorLook_ == PREHISTORIC && (scene == FX_WUMPET_PREHISTORIC_CHAR_PREHISTORIC_ANIMATION_GREETING ||
                                               scene == FX_WUMPET_PREHISTORIC_CHAR_PREHISTORIC_ANIMATION_ROLL ||
                                               scene == FX_WUMPET_PREHISTORIC_CHAR_PREHISTORIC_ANIMATION_HUNGRY)) {
        // These scenes are known by number and not by role, so they are compared only under the
        // prehistoric look, where the numbers are valid.
        playAncestor(ANCESTOR_ANIM_IDLE);
        ancestorMouthOpen_ = false;
    }
}

// ---- the timeline callbacks

void Creatures::keyFrameReached(BaseElement* owner, int index)
{
    // Only the look a creature wears now is listened to; a call from a pack that has since been
    // replaced matches neither branch.
    if (basicWumpet_ && owner == basicWumpet_->currentPack)
        basicKeyFrame(index);
    else if (ancestorWumpet_ && owner == ancestorWumpet_->currentPack)
        ancestorKeyFrame(index);
}

// Handles the ends of the covers and of the farewell effects. True means that the owner was one of
// them, even if nothing had to change, so the caller can tell these elements from others.
bool Creatures::supportOrEffectFinished(BaseElement* owner, int index)
{
    // A support's cover opens and closes over its creature.
    const std::pair<Image*, Wumpet*> supports[2] = {{basicSupport_, basicWumpet_}, {ancestorSupport_, ancestorWumpet_}};
    for (const auto& s : supports) {
        // The cover is the support's child 0.
        if (!s.first || owner != s.first->getChild(0))
            continue;
        const bool open = index == FX_SUPPORT_05_ANI_OPEN;
        // Another scene of the cover is claimed as handled but changes nothing.
        if (index != FX_SUPPORT_05_ANI_CLOSE && !open)
            return true;
        if (s.second) {
            // Opening shows the creature together with its look, closing hides both.
            s.second->visible = open;
            if (s.second->currentPack)
                s.second->currentPack->visible = open;
        }
        if (open)
            if (BaseElement* shadow = s.first->getChildWithName(YString::createWithAscii("shadow", -1)))
                shadow->visible = true;
        return true;
    }
    if (owner == farewellAnimation_ || owner == spiralFlash_ || owner == farewellEffect_ || owner == screenFlash_) {
        // Only marked here: the element is still inside its own callback, so it is not taken out
        // on the spot.
        owner->removeOnNextUpdate = true;
        return true;
    }
    return false;
}

// Passes the scene's end to the creature whose present look reported it. basicFinished and
// ancestorFinished rely on this test when they use their creature without checking it.
void Creatures::animationFinished(BaseElement* owner, int index)
{
    if (basicWumpet_ && owner == basicWumpet_->currentPack)
        basicFinished(index);
    else if (ancestorWumpet_ && owner == ancestorWumpet_->currentPack)
        ancestorFinished(index);
}
