/*
 * Keeps the level's stars and the counter that shows how many were taken. Each step, stage updates
 * the stars, fades out one whose time has run out, and gives a touched star to the first candy
 * that meets it, which lights the next counter star and may make the creatures cheer. Taken stars
 * are only marked during the loop and leave the list after it. The count is shared: the events
 * answer with it, the win bonus is worked out from it, and it picks the counter star to light. The
 * counter's stars belong to their layer, so makeHud and releaseHud handle both together.
 */
#include "scene/Creatures.h"
#include "scene/StarSystem.h"

#include "framework/XMLNode.h"
#include "game/DelayedDispatcher.h"
#include "game/LevelRandom.h"
#include "game/elements/Candy.h"
#include "game/elements/Star.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/Animation.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/timeline/Timeline.h"
#include "progress/Achievement.h"
#include "resources/ElementScenes.h"
#include "scene/GameScene.h"
#include "scene/SceneArt.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/StateWriter.h"
#include "scene/WeightRules.h"

using namespace sceneres;
using namespace scenekit;

namespace {

// The counter's stars before the blue one.
constexpr int HUD_PLAIN_STARS = 3;

// The countdown ring goes under its star.
void drawStar(Star* star)
{
    // Only a star with a countdown has a ring to draw.
    if (star->countdown)
        star->countdown->draw();
    star->draw();
}

} // namespace

StarSystem::StarSystem(GameScene& scene) : ElementListSystem(scene)
{
    core(scene).events.pathRiders.offer(&list_);
    core(scene).events.airCarried.offer(&list_);
    core(scene).events.collected.listen([this] { return starsCollected_; });
    // Three stars give 3000. The bonus is stored as well as returned, so that starBonus can still
    // tell it after the win.
    core(scene).events.wonBonus.listen([this] {
        starBonus_ = static_cast<float>(starsCollected_) * 1000;
        return starBonus_;
    });
    // The blue star, the counter's last, lights when a flower gives it.
    core(scene).events.bonusTaken.listen([this] {
        // hudStar gives null while no counter has been made, and then nothing lights.
        if (FlashAnimation* star = hudStar(HUD_PLAIN_STARS)) {
            star->visible = true;
            star->playTimeline(FX_HUD_STAR_STARS);
        }
    });
}

void StarSystem::load(XMLNode* object)
{
    Star* star = Star::createWithResID(SET_IMG_STAR_IDLE);
    // A star whose timeout is 0 never times out: stage asks for a timeout above 0 first.
    star->timeout = object->floatAttr(ascii("timeout"));
    const Vector at = floatPosition(object);
    placeAt(star, at);
    star->parseMover(object);
    scene_.finishMover(star->mover, object);
    star->createAnimations(core(scene_).levelRandom);
    star->bb = Rectangle{44, 40, 55, 55};
    star->update(0, 0, true, true);
    star->showBB = false;
    list_->addObject(star);
    calculateTopLeft(star);
}

void StarSystem::stopHovering()
{
    // Stars without a mover keep their timeline 0 running.
    for (int i = 0; i < list_->count(); i++) {
        Star* star = list_->objectAtIndex(i);
        if (star && star->mover)
            star->stopTimeline(0);
    }
}

// ---- the stage (9 to 23)

void StarSystem::stage(float, float step)
{
    GameScene& s = scene_;
    const bool moversRun = !core(s).events.ridersDriven();
    // The count is read once. It stays right because the loop takes out a star only where it also
    // ends.
    for (int i = 0, n = list_ ? list_->count() : 0; i < n; i++) {
        Star* star = list_->objectAtIndex(i);
        if (!star)
            continue;
        // The step serves as both times; the frame's own time is not used.
        star->update(step, step, moversRun, true);
        star->updateTimers(step);
        // Its timers have already run, but a switched off star can neither fade nor be taken in
        // this step.
        if (core(s).events.switchedOff(star))
            continue;

        // Timed out: it fades away in the effects, and the stars after it wait for the next step.
        if (star->timeout > 0 && star->timeLeft == 0) {
            // The list may hold the last reference, so the star is kept alive here until the
            // effects have it; releaseOwned below gives this reference back.
            star->retainOwned();
            // The effects' pool is the one told about the fade's progress, since the star now
            // belongs there.
            if (Timeline* fade = star->getTimeline(1))
                fade->delegate = core(s).animations;
            list_->removeObject(star);
            core(s).animations->addChild(star);
            if (star->countdown)
                star->countdown->playTimeline(1);
            star->playTimeline(1);
            star->releaseOwned();
            break;
        }

        // The loop ends once the star is taken, so two candies touching it count it once and the
        // lower slot gets it.
        for (int k = 0; k <= 6 && !star->collected; k++) {
            Candy* candy = core(s).candies->objectAtIndex(k);
            if (!candy || candy->isDisco() || !objectsIntersect(candy, star) ||
                star->color.a == 0)
                continue;
            if (BaseElement* blink = candy->getChild(CANDY_CHILD_BLINK))
                blink->playTimeline(1);
            // Read before the count goes up: with two stars taken, index 2 is the next to light. A
            // count past the last counter star lights nothing but still goes up.
            if (starsCollected_ >= 0 && starsCollected_ < HUD_STARS && hudStars_[starsCollected_])
                hudStars_[starsCollected_]->playTimeline(FX_HUD_STAR_STARS);
            starsCollected_ += 1;
            weightrules::playFramesOnce(SET_IMG_OBJ_STAR_DISAPPEAR, 12, core(s).animations, star->getPos());
            // Uses the raised count: the first star plays SET_SND_STAR1 itself, the second the
            // sound after it.
            playIfSet(SET_SND_STAR1 - 1 + starsCollected_);
            acStarsCollected200->increment(1);
            if (candy->isDriven)
                acFlyStars20->increment(1);
            // While time is stopped the star still counts, but no creature reacts.
            if (!core(s).timeStopped) {
                // The creature cheers only out of its idle animation, so no other scene is cut
                // short, and not while powers are on or it is covered.
                if (s.system<Creatures>().basicPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE) && !core(s).powers.any() &&
                    core(s).events.coveredCreature() != 0) {
                    s.system<Creatures>().playBasic(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_EXCITED);
                    playIfSet(SET_SND_MONSTER_EXCITED);
                }
                if (s.system<Creatures>().ancestorPlaying(ANCESTOR_ANIM_IDLE) && core(s).events.coveredCreature() != 1) {
                    // The ancestor cheers a little later: a draw of 0 gives 3000 / 1000 / 10 = 0.3
                    // seconds, a draw of 1000 gives 0.4.
                    const float r = static_cast<float>(core(s).levelRandom.uniform(1001));
                    core(s).dispatcher->callObjectSelectorParamafterDelay(&s, Creatures::playDelayedAnimation,
                                                                    Creatures::DELAYED_ANIM_WUMPET_ANCESTOR_EXCITED,
                                                                    (3000 + r) / 1000 / 10);
                }
            }
            star->collected = true;
        }
    }
    // Backwards, so that a removal does not shift the stars still to be looked at. This also runs
    // after a time-out ended the loop above, so stars taken earlier in the step still go.
    for (int i = list_ ? list_->count() - 1 : -1; i >= 0; i--) {
        Star* star = list_->objectAtIndex(i);
        if (star && star->collected)
            list_->removeObjectAtIndex(i);
    }
}

// ---- drawing, digest

void StarSystem::drawInFanStreams()
{
    // This and drawOutOfFanStreams split the list by the same test, so a star is drawn by exactly
    // one of them.
    for (int i = 0; list_ && i < list_->count(); i++)
        if (Star* s = list_->objectAtIndex(i); s && core(scene_).events.switchedOff(s))
            drawStar(s);
}

void StarSystem::drawOutOfFanStreams()
{
    for (int i = 0; list_ && i < list_->count(); i++)
        if (Star* s = list_->objectAtIndex(i); s && !core(scene_).events.switchedOff(s))
            drawStar(s);
}

void StarSystem::digestCount(StateWriter& w) const
{
    w.i(starsCollected_);
}

void StarSystem::digest(StateWriter& w) const
{
    w.list("stars", list_, [&w, this](Star* s) {
        // These follow the common fields that the writer puts first for each star.
        w.fields(s->collected, s->timeLeft, core(scene_).events.switchedOff(s));
        w.timelines(s);
    });
}

// ---- the counter

void StarSystem::makeHud()
{
    // Makes the method repeatable: an earlier counter goes before the new one is built.
    releaseHud();
    hudStarsLayer_ = BaseElement::alloc()->init();
    // Four stars in a row from the slot of quad 39:7, a quad 6-to-7 step apart.
    const float step = getRelativeQuadOffset(QUAD(SET_IMG_HUD, 7), QUAD(SET_IMG_HUD, 6)).x;
    for (int i = 0; i < HUD_STARS; i++) {
        FlashAnimation* star = sceneart::element(SET_FX_HUD_STAR);
        setElementPositionWithQuadCenter(star, QUAD(SET_IMG_HUD, 7));
        star->anchor = LEFT | TOP;
        // Star 0 stays on the quad's place, star 3 stands three steps along.
        star->x += static_cast<float>(i) * step;
        ScreenSizeMgr::attach(star, ATTACH_LEFT | ATTACH_TOP);
        hudStarsLayer_->addChild(star);
        hudStars_[i] = star;
    }
}

void StarSystem::releaseHud()
{
    releaseAndClear(hudStarsLayer_);
    // The layer held the stars, so these pointers must not outlive it.
    for (FlashAnimation*& star : hudStars_)
        star = nullptr;
}

void StarSystem::resetHud()
{
    for (int i = 0; i < HUD_STARS; i++) {
        if (!hudStars_[i])
            continue;
        hudStars_[i]->setToInitialStateOfTimeline(FX_HUD_STAR_STARS);
        // Stars 0 to 2 show from the start; star 3 stays hidden until bonusTaken shows it.
        hudStars_[i]->visible = i < HUD_PLAIN_STARS;
    }
    // The next star taken lights index 0 again. The bonus is left as it is; resetCount clears it.
    starsCollected_ = 0;
}

void StarSystem::updateHud(float dt)
{
    if (hudStarsLayer_)
        hudStarsLayer_->update(dt);
}

void StarSystem::drawHud()
{
    if (hudStarsLayer_ && hudStarsLayer_->visible)
        hudStarsLayer_->draw();
}
