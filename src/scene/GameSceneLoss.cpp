// GameScene: candy loss, rope release and the small operations the step, the touch rules and the
// gadget handlers share: when a candy is off the screen, how it breaks and the loss starts, how
// the ropes on an object let go, wings, when a mouth may close, how a candy slot empties, how two candies push apart, and free fall.
#include <algorithm>
#include <cmath>

#include "framework/Preferences.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "game/DelayedDispatcher.h"
#include "game/effects/BreakParticles.h"
#include "game/TargetMover.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/Wumpet.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/Animation.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "math/Geometry.h"
#include "progress/Achievement.h"
#include "progress/MainPreferences.h"
#include "scene/Creatures.h"
#include "scene/GameScene.h"
#include "scene/GameScreenDelegate.h"
#include "scene/SceneArt.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using namespace scenekit;

namespace {

// The rope ends where a cut of `rope` next to `point` falls: the tail's segment, or the head's.
void cutNextTo(Bungee* rope, bool atTail, bool immediately)
{
    // A cut is numbered by the part before it: 5 parts have segments 0 to 3, so the tail's is n -
    // 2 = 3 and the head's is 0.
    const int n = rope->parts->count();
    rope->setCut(atTail ? n - 2 : 0);
    if (immediately) {
        rope->cutTime = 0;
        rope->removePart(0);
    }
}

} // namespace

// Strict halves the margins, unless the Antimagnet power is on. On a screen 1000 high, y 1300 is
// out when strict (limit 1200) and still in otherwise (limit 1400); sideways the margin is one
// screen width or two.
bool GameScene::pointOutOfScreen(Vector p, bool strict)
{
    constexpr float TOP_MARGIN = 140;
    constexpr float BOTTOM_MARGIN = 200;
    const float m = strict && !powers.has(PlayerPower::Antimagnet) ? 1.0f : 2.0f;
    const float w = ScreenSizeMgr::SCREEN.x;
    const float h = ScreenSizeMgr::SCREEN.y;
    return p.y < -TOP_MARGIN * m || p.y > h + BOTTOM_MARGIN * m || p.x < -w * m || p.x > w + w * m;
}

void GameScene::checkCandyIsOutOfScreen()
{
    for (int i = 0, n = candyPoints ? candyPoints->count() : 0; i < n && i <= 6; i++) {
        ConstraintedPoint* p = candyPoints->objectAtIndex(i);
        Candy* candy = candies->objectAtIndex(i);
        if (!p || !candy || !pointOutOfScreen(p->pos, true) || events.candyAway(i) || inputLocked)
            continue;
        // A disco ball may leave: it ends nothing.
        if (candy->isDisco())
            continue;
        // breakCandy releases the same ropes again; as they are cut by then, that second call
        // marks them as released.
        releaseRopeForTheCandy(i, false);
        if (candy->isDriven)
            breakWingsForCandy(candy, false);
        breakCandy(i, false);
        // Must follow breakCandy, which starts the loss only while input is unlocked. The lock
        // also makes the rest of the loop skip.
        inputLocked = true;
    }
}

// Lets go of the ropes whose grab targets this slot, then of the rope joining candies 0 and 1. An
// uncut rope is cut at the candy's end; one already cut is just marked as released there, so a
// repeated call makes no second cut.
void GameScene::releaseRopeForTheCandy(int index, bool immediately)
{
    for (int i = 0, n = grabs ? grabs->count() : 0; i < n; i++) {
        Grab* g = grabs->objectAtIndex(i);
        Bungee* rope = g ? g->rope : nullptr;
        if (!rope || g->targetIndex != index)
            continue;
        if (rope->cut != -1)
            rope->tailReleased = true;
        else
            cutNextTo(rope, true, immediately);
        if (g->gun && g->gunBarrel)
            g->gunBarrel->playTimeline(1);
    }

    if ((index == 0 || index == 1) && connectingRope) {
        const bool atHead = getCandyMatPoint(index) == connectingRope->head;
        if (connectingRope->cut != -1) {
            if (atHead)
                connectingRope->headReleased = true;
            else
                connectingRope->tailReleased = true;
        } else {
            cutNextTo(connectingRope, getCandyMatPoint(index) == connectingRope->tail, immediately);
        }
    }
}

// Ends the driven state and hides the wings by their alpha, leaving the child in place. Feathers,
// the end sound and the achievement step come only with effects.
void GameScene::breakWingsForCandy(Candy* candy, bool withEffects)
{
    if (!candy)
        return;
    stopSound(SET_SND_SYNCHRO_IDLE);
    if (withEffects)
        playSound(SET_SND_SYNCHRO_END);
    candy->isDriven = false;
    if (BaseElement* wings = candy->getChild(CANDY_CHILD_DRIVEN))
        wings->color = RGBAColor{1, 1, 1, 0};

    ConstraintedPoint* point = getCandyMatPoint(candy->candyIndex);
    if (withEffects) {
        // The feathers get a fifth of the candy's sideways speed, 60 for 300, or 0 without a
        // point.
        const float speed = point ? point->v.x / 5 : 0;
        const float angles[2] = {-135, -45};
        const float sides[2] = {-30, 30};
        for (int k = 0; k < 2; k++) {
            WingsBreak* feathers = WingsBreak::allocAndAutorelease()->initWith(angles[k], speed);
            feathers->delegate = this;
            feathers->x = candy->x + sides[k];
            feathers->y = candy->y - 30;
            feathers->startSystem(3);
            animations->addChild(feathers);
            wingsParticles[k] = feathers;
        }
        wingsParticlesActive = true;
        acCandyDesyncro10->increment(1);
    }
    events.wingsBroken(candy);
}

// Reached from the feathers through their delegate. The pointer is cleared before the pool is
// told, so no stale one stays behind, and the flag drops once both sides are done.
void GameScene::particlesFinished(ParticlesSystem* particles)
{
    for (ParticlesSystem*& feathers : wingsParticles) {
        if (feathers == particles) {
            feathers = nullptr;
            animations->particlesFinished(particles);
        }
    }
    if (!wingsParticles[0] && !wingsParticles[1])
        wingsParticlesActive = false;
}

// The order matters: candyLeaves is sent while the slot is still filled, the ropes go while the
// point can be looked up, and candyGone follows the emptying. An empty slot or one outside 0 to 6
// does nothing.
void GameScene::breakCandy(int slot, bool withEffects)
{
    Candy* candy = slot >= 0 && slot <= 6 && candies ? candies->objectAtIndex(slot) : nullptr;
    if (!candy)
        return;
    // Kept alive until its slot has been emptied.
    candy->retain();
    // Losing an ordinary candy takes the wings off whichever candy is driven; a disco ball leaves
    // them.
    if (!candy->isDisco()) {
        for (int i = 0, n = candies->count(); i < n; i++) {
            Candy* c = candies->objectAtIndex(i);
            if (c && c->isDriven)
                breakWingsForCandy(c, withEffects);
        }
    }
    if (withEffects) {
        if (candy->isDriven)
            stopSound(SET_SND_SYNCHRO_IDLE);
        CandyBreak* pieces = CandyBreak::allocAndAutorelease()->init();
        pieces->delegate = animations;
        pieces->x = candy->x;
        pieces->y = candy->y;
        pieces->startSystem(5);
        animations->addChild(pieces);
        playSound(SET_SND_CANDY_BREAK);
    }
    events.candyLeaves(slot);
    releaseRopeForTheCandy(slot, false);
    // The lock keeps a second broken candy from starting the loss again; a disco ball starts none.
    if (!inputLocked && !candy->isDisco()) {
        inputLocked = true;
        gameLoseIm();
    }
    removeCandyPoint(slot);
    events.candyGone(slot);
    candy->release();
}

void GameScene::handleCandyIntersection(ConstraintedPoint* a, ConstraintedPoint* b, float minDistance)
{
    constexpr float FAST_CONTACT = 1000;
    // Reported even when the two turn out too far apart to overlap.
    events.candyContact();
    const float dx0 = b->pos.x - a->pos.x;
    const float dy0 = b->pos.y - a->pos.y;
    const float d2 = dx0 * dx0 + dy0 * dy0;
    if (d2 >= minDistance * minDistance)
        return;
    const float d = std::sqrt(d2);
    const float overlap = minDistance - d;
    // Fast means overlap times speeds of at least 2000: at 400 together, an overlap of 5. A sum of
    // 0 is ruled out before the division.
    const float speeds = length(a->v) + length(b->v);
    // Pressing into each other fast enough, they bounce off along the line between them.
    const bool fast = speeds > 0 && overlap >= 2 * (FAST_CONTACT / speeds);

    // Candies pulled together in free fall skip the bounce but still count as fast, so the last
    // block applies to them.
    if (fast && !(events.candiesPulledTogether() && isCandyInFreeFall(a) && isCandyInFreeFall(b))) {
        // The parts along n are swapped, those along t kept; the four products are taken before
        // either velocity changes. n is the gap over minDistance, so at 40 of 50 it is 0.8 long
        // and the parts come back times 0.64.
        const Vector n{dx0 / minDistance, dy0 / minDistance};
        const Vector t{-n.y, n.x};
        const float an = dot(a->v, n), at = dot(a->v, t);
        const float bn = dot(b->v, n), bt = dot(b->v, t);
        a->v = Vector{bn * n.x + at * t.x, bn * n.y + at * t.y};
        b->v = Vector{an * n.x + bt * t.x, an * n.y + bt * t.y};
    }

    // Apart by half the overlap each. Coincident points part along x, the first to the left.
    const float adx = std::abs(dx0);
    // With a gap of (30, 40) and minDistance 60, overlap is 10 and each moves 3 along x and 4
    // along y. min keeps rounding from handing acos a value above 1.
    const float alpha = d > 0 ? std::acos(std::min(1.0f, adx / d)) : 0.0f;
    const float moveX = std::abs(overlap / 2 * std::cos(alpha));
    const float moveY = std::abs(overlap / 2 * std::sin(alpha));
    const bool aLeft = a->pos.x <= b->pos.x;
    const bool aUp = a->pos.y <= b->pos.y;
    a->pos.x += aLeft ? -moveX : moveX;
    b->pos.x += aLeft ? moveX : -moveX;
    a->pos.y += aUp ? -moveY : moveY;
    b->pos.y += aUp ? moveY : -moveY;

    // Rebuilds one 1/60 s step from the velocity, behind the corrected position, so it has to come
    // after the push; v.x 300 gives 5.
    if (fast) {
        for (ConstraintedPoint* p : {a, b}) {
            p->posDelta = Vector{p->v.x / 60, p->v.y / 60};
            p->prevPos = Vector{p->pos.x - p->posDelta.x, p->pos.y - p->posDelta.y};
        }
    }
}

// Empties both lists at the same index, leaving the other slots' numbers as they are. Movers aimed
// at either creature lose sync whichever candy goes, the others only for their own candy.
void GameScene::removeCandyPoint(int slot)
{
    if (slot < 0 || slot > 6 || !candies)
        return;
    events.elementLeaves(candies->objectAtIndex(slot));
    candies->unsetObjectAtIndex(slot);
    candyPoints->unsetObjectAtIndex(slot);
    for (int i = 0, n = system<Creatures>().targetMovers() ? system<Creatures>().targetMovers()->count() : 0; i < n; i++) {
        TargetMover* m = system<Creatures>().targetMovers()->objectAtIndex(i);
        if (m &&
            (m->target == system<Creatures>().basicWumpet() || m->target == system<Creatures>().ancestorWumpet() || m->candyNumber == slot))
            m->setSync(false);
    }
}

// True for a candy in slots 0 to 6 that is neither carried nor aloft and has no uncut rope from a
// grab. The rope joining the candies is not looked at; an unknown or null point gives false.
bool GameScene::isCandyInFreeFall(ConstraintedPoint* p)
{
    int slot = -1;
    for (int i = 0, n = candyPoints ? candyPoints->count() : 0; i < n && slot < 0; i++)
        if (p && candyPoints->objectAtIndex(i) == p)
            slot = i;
    if (slot < 0 || slot > 6)
        return false;
    Candy* candy = candies->objectAtIndex(slot);
    if (!candy || events.candyCarried(slot) || events.candyAloft(slot))
        return false;
    for (int i = 0, n = grabs ? grabs->count() : 0; i < n; i++) {
        Grab* g = grabs->objectAtIndex(i);
        if (g && g->targetIndex == slot && g->rope && g->rope->cut == -1)
            return false;
    }
    return true;
}
