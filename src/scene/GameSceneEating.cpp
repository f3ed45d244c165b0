// GameScene: the stages of the step that collect stars; the superpower forces; winged candies
// glued to their partner; snowflakes and the tutorial trigger. The creatures' own stages are
// theirs (Creatures).
#include <cmath>

#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "game/DelayedDispatcher.h"
#include "game/LevelRandom.h"
#include "game/effects/AntimagnetFlash.h"
#include "game/effects/BounceFlash.h"
#include "game/effects/SuperpowerTip.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/Snowflake.h"
#include "game/elements/Star.h"
#include "game/elements/Tutorials.h"
#include "game/elements/Wumpet.h"
#include "game/gadgets/Rocket.h"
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
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using namespace scenekit;

namespace {

constexpr float ANTIMAGNET_DELAY = 0.3f;
constexpr float ANTIMAGNET_REACH = 400;
constexpr float ANTIMAGNET_FALLOFF = 0.0025f;
constexpr float ANTIMAGNET_STRENGTH = 70;
constexpr float ANTIMAGNET_MAX_STEP = 6;
constexpr float WING_SLACK = 1.1f;
constexpr float TUTORIAL_TRIGGER_X = 400;
constexpr float TUTORIAL_TRIGGER_Y = 250;

void play(int id)
{
    if (id >= 0)
        playSound(id);
}

Vector minus(Vector a, Vector b)
{
    return Vector{a.x - b.x, a.y - b.y};
}

Vector plus(Vector a, Vector b)
{
    return Vector{a.x + b.x, a.y + b.y};
}

Vector times(Vector a, float k)
{
    return Vector{a.x * k, a.y * k};
}

// The unit vector of v; (0, 0) for a zero vector, which so pushes nothing.
Vector unit(Vector v)
{
    const float l = length(v);
    return l > 0 ? Vector{v.x / l, v.y / l} : Vector{0, 0};
}

} // namespace

// ---- 23, stars

void GameScene::stageStars(float step)
{
    const bool noClocks = !clockSystem_.drivesMovers();
    for (int i = 0, n = stars ? stars->count() : 0; i < n; i++) {
        Star* star = stars->objectAtIndex(i);
        if (!star)
            continue;
        star->update(step, step, noClocks, true);
        star->updateTimers(step);
        if (star->inFanStream)
            continue;

        // Timed out: it fades away in the effects, and the stars after it wait for the next step.
        if (star->timeout > 0 && star->timeLeft == 0) {
            star->retain();
            if (Timeline* fade = star->getTimeline(1))
                fade->delegate = animations;
            stars->removeObject(star);
            animations->addChild(star);
            if (star->countdown)
                star->countdown->playTimeline(1);
            star->playTimeline(1);
            star->release();
            break;
        }

        for (int k = 0; k <= 6 && !star->collected; k++) {
            Candy* candy = candies->objectAtIndex(k);
            if (!candy || candy->isDisco() || candy->inFanStream || !objectsIntersect(candy, star) ||
                star->color.a == 0)
                continue;
            if (BaseElement* blink = candy->getChild(CANDY_CHILD_BLINK))
                blink->playTimeline(1);
            if (starsCollected >= 0 && starsCollected < 4 && hudStars[starsCollected])
                hudStars[starsCollected]->playTimeline(FX_HUD_STAR_STARS);
            starsCollected += 1;
            Animation* burst = Animation::createWithResID(SET_IMG_OBJ_STAR_DISAPPEAR);
            Timeline* t = burst->addAnimationWithIDDelayLoopFirstLast(0, 0.05f, LOOP_NONE,
                                                                      quadOf(SET_IMG_OBJ_STAR_DISAPPEAR, 0),
                                                                      quadOf(SET_IMG_OBJ_STAR_DISAPPEAR, 12));
            burst->setAnchors(CENTER);
            burst->setPos(star->getPos());
            if (t)
                t->delegate = animations;
            burst->playTimeline(0);
            animations->addChild(burst);
            play(SET_SND_STAR1 - 1 + starsCollected);
            acStarsCollected200->increment(1);
            if (candy->isDriven)
                acFlyStars20->increment(1);
            if (!timeStopped) {
                if (creatures_.basicPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE) && superpowers == 0 &&
                    creatures_.shieldedTarget() != 0) {
                    creatures_.playBasic(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_EXCITED);
                    play(SET_SND_MONSTER_EXCITED);
                }
                if (creatures_.ancestorPlaying(ANCESTOR_ANIM_IDLE) && creatures_.shieldedTarget() != 1) {
                    const float r = static_cast<float>(levelRandom.uniform(1001));
                    dispatcher->callObjectSelectorParamafterDelay(this, Creatures::playDelayedAnimation,
                                                                  Creatures::DELAYED_ANIM_WUMPET_ANCESTOR_EXCITED,
                                                                  (3000 + r) / 1000 / 10);
                }
            }
            star->collected = true;
        }
    }
    for (int i = stars ? stars->count() - 1 : -1; i >= 0; i--) {
        Star* star = stars->objectAtIndex(i);
        if (star && star->collected)
            stars->removeObjectAtIndex(i);
    }
}

// ---- 28 to 30, the superpowers and the magnet

void GameScene::stageSuperpowerBounce(float step)
{
    if ((superpowers & 1) == 0)
        return;
    for (int k = 0; k <= 6; k++) {
        Candy* c = candies->objectAtIndex(k);
        ConstraintedPoint* p = getCandyMatPoint(k);
        if (c && p && !c->isDisco())
            checkSPBounceForCandy(p, step);
    }
}

void GameScene::stageAntimagnet(float dt, float step)
{
    if ((superpowers & 4) == 0)
        return;
    superpowerTimer += dt;
    if (!touchActive[0] || !superpowerDrag)
        return;
    if (antimagnetFlash && !antimagnetFlash->isActive)
        antimagnetFlash->setIsActive(true);
    if (superpowerTimer > ANTIMAGNET_DELAY && antimagnetFlash) {
        const Vector finger = plus(prevTouchPos[0], camera ? camera->pos : Vector{0, 0});
        const Vector flash = antimagnetFlash->getPos();
        for (int k = 0; k <= 6; k++) {
            ConstraintedPoint* p = getCandyMatPoint(k);
            if (!p)
                continue;
            const float d = length(minus(p->pos, flash));
            if (d > ANTIMAGNET_REACH)
                continue;
            // A candy at the finger's point has no direction to be pushed in.
            const Vector u = unit(minus(p->pos, finger));
            p->applyImpulseDelta(times(u, (1 - ANTIMAGNET_FALLOFF * d) * ANTIMAGNET_STRENGTH), step);
        }
    }
    for (int k = 0; k <= 6; k++) {
        ConstraintedPoint* p = getCandyMatPoint(k);
        if (!p || p->prevPos.x == ConstraintedPoint::kUnset)
            continue;
        const Vector moved = minus(p->pos, p->prevPos);
        const float l = length(moved);
        if (l > ANTIMAGNET_MAX_STEP)
            p->pos = plus(p->prevPos, times(moved, ANTIMAGNET_MAX_STEP / l));
    }
}

// ---- 36, 40

void GameScene::stageWingedGlue()
{
    Candy* candy0 = candies->objectAtIndex(0);
    Candy* candy1 = candies->objectAtIndex(1);
    ConstraintedPoint* p0 = getCandyMatPoint(0);
    ConstraintedPoint* p1 = getCandyMatPoint(1);
    // Cleared whether or not the partner is still there: a mark left from the last glued step
    // would keep the candy out of the integration for good.
    for (Candy* c : {candy0, candy1})
        if (c)
            c->driveReleased = false;
    if (!candy0 || !candy1 || !p0 || !p1)
        return;

    // The winged candy follows its partner at the offset, until its own rope is stretched more than
    // a tenth over its length or the place would lie on a bouncer.
    auto glue = [this](Candy* winged, ConstraintedPoint* own, ConstraintedPoint* partner) {
        if (!winged->isDriven)
            return;
        for (int g = 0, n = grabs ? grabs->count() : 0; g < n && !winged->driveReleased; g++) {
            Grab* grab = grabs->objectAtIndex(g);
            Bungee* rope = grab ? grab->rope : nullptr;
            if (!rope || rope->cut != -1 || rope->tail != own)
                continue;
            const Vector q = plus(partner->pos, candyPairOffset);
            const float reach = static_cast<float>(rope->parts->count() - 1) * Bungee::BUNGEE_REST_LEN * WING_SLACK;
            if (length(minus(rope->head->pos, q)) > reach) {
                winged->driveReleased = true;
                candyPairOffset = minus(own->pos, partner->pos);
            }
        }
        if (winged->driveReleased)
            return;
        if (bouncerSystem_.isPointIntersectBouncer(plus(partner->pos, candyPairOffset)))
            candyPairOffset = minus(own->pos, partner->pos);
        else
            own->pos = plus(partner->pos, candyPairOffset);
    };
    glue(candy0, p0, p1);
    glue(candy1, p1, p0);
}

void GameScene::stageFingerEffects(float dt)
{
    if (touchActive[0] && antimagnetFlash)
        antimagnetFlash->setPos(plus(prevTouchPos[0], camera ? camera->pos : Vector{0, 0}));
    if (antimagnetFlash && antimagnetFlash->updateable)
        antimagnetFlash->update(dt);
    if (bounceFlash)
        bounceFlash->update(dt);
    if (superpowerTip)
        superpowerTip->update(dt);
    if (hudStarsLayer)
        hudStarsLayer->update(dt);
}

// ---- 45, 47

void GameScene::stageSnowflakes(float dt)
{
    for (int i = 0, n = snowflakes ? snowflakes->count() : 0; i < n; i++) {
        Snowflake* flake = snowflakes->objectAtIndex(i);
        if (!flake || flake->inFanStream)
            continue;
        flake->BaseElement::update(dt);
        for (int k = 0; k <= 6; k++) {
            Candy* c = candies->objectAtIndex(k);
            if (c && !c->isDisco() && !c->inFanStream && flake->getState() == 0 && objectsIntersect(c, flake))
                collectSnowflake(flake);
        }
    }
    for (int i = snowflakes ? snowflakes->count() - 1 : -1; i >= 0; i--) {
        Snowflake* flake = snowflakes->objectAtIndex(i);
        if (flake && flake->getState() == 2)
            snowflakes->removeObjectAtIndex(i);
    }
}

void GameScene::stageTutorialSpecial()
{
    if (designSpecial != 1)
        return;
    for (int k = 0; k <= 6; k++) {
        Candy* c = candies->objectAtIndex(k);
        ConstraintedPoint* p = getCandyMatPoint(k);
        if (!c || !p || !c->bubble || p->pos.x <= TUTORIAL_TRIGGER_X || p->pos.y >= TUTORIAL_TRIGGER_Y)
            continue;
        for (int i = 0, n = tutorialTexts->count(); i < n; i++)
            if (TutorialText* t = tutorialTexts->objectAtIndex(i))
                if (t->special == 1)
                    t->playTimeline(0);
        for (int i = 0, n = backTutorialImages->count(); i < n; i++)
            if (TutorialImage* t = backTutorialImages->objectAtIndex(i))
                if (t->special == 1)
                    t->playTimeline(0);
        designSpecial = 0;
        return;
    }
}

