// GameScene: the stages of the step in which rockets fly and catch, axes and bombs meet candies,
// chains and each other and leave the level when they fall off the screen, and bouncers throw
// candies, bombs and axes back. What the meetings do (catching, exploding, cutting, bouncing) is
// the handlers'.
//
// Walks read a list's count once and its entries by index; an axe or bomb that leaves its list
// here is walked past without skipping the next one.
#include <cmath>

#include "game/elements/Candy.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Bouncer.h"
#include "game/gadgets/Rocket.h"
#include "game/physics/ConstraintedPoint.h"
#include "math/Geometry.h"
#include "scene/GameScene.h"
#include "scene/GameScreenDelegate.h"
#include "scene/SceneKit.h"

using namespace scenekit;

namespace {

constexpr float AXE_REACH = 64;
constexpr float AXE_DISCO_REACH = 78.4f;
constexpr float BOMB_REACH_SQUARED = 5184;      // 72 px
constexpr float BOMB_PAIR_REACH_SQUARED = 6400; // 80 px
constexpr float BUBBLE_LIFT = -35;
constexpr float BUBBLE_DAMPING = 14;
constexpr float BOUNCER_HALF = 40;
constexpr float BOUNCER_WINDOW = 0.5f;
constexpr int BOUNCER_RESTING_CONTACTS = 2;
constexpr float BOUNCER_SLIDE = 6;
constexpr float BOUNCER_SLIDE_SPEED_SQUARED = 360000; // 600 px/s

float squaredDistance(Vector a, Vector b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// A weight in a bubble floats up, damped by its own speed.
void liftInBubble(ConstraintedPoint* p, float step)
{
    p->applyImpulseDelta(Vector{-p->v.x / BUBBLE_DAMPING, BUBBLE_LIFT - p->v.y / BUBBLE_DAMPING}, step);
}

// Stops the point where it is: no speed, no pull, no last step.
void stopDead(ConstraintedPoint* p)
{
    p->v = Vector{0, 0};
    p->a = Vector{0, 0};
    p->posDelta = Vector{0, 0};
    p->prevPos = p->pos;
}

void spendRocket(Rocket* rocket)
{
    if (!rocket)
        return;
    rocket->state = ROCKET_EXHAUSTED;
    rocket->stopAnimation();
}

bool touchesBouncer(Bouncer* b, Vector p)
{
    const Vector* q = b->collisionQuad;
    const float side = 2 * BOUNCER_HALF;
    return lineInRect(q[0].x, q[0].y, q[1].x, q[1].y, p.x - BOUNCER_HALF, p.y - BOUNCER_HALF, side, side) ||
           lineInRect(q[2].x, q[2].y, q[3].x, q[3].y, p.x - BOUNCER_HALF, p.y - BOUNCER_HALF, side, side);
}

// Under superpowers, from the fourth contact step within the bouncer's half-second window on, an
// object that is not already fast slides toward the bouncer's upper end.
void superpowerSlide(Bouncer* b, ConstraintedPoint* p, float step)
{
    if (b->bounceWindow <= 0)
        b->bounceWindow = BOUNCER_WINDOW;
    const bool resting = b->bounceCount > BOUNCER_RESTING_CONTACTS;
    b->bounceCount += 1;
    if (!resting)
        return;
    const Vector a = b->collisionQuad[0];
    const Vector c = b->collisionQuad[1];
    const Vector up = a.y <= c.y ? Vector{a.x - c.x, a.y - c.y} : Vector{c.x - a.x, c.y - a.y};
    if (p->v.x * p->v.x + p->v.y * p->v.y < BOUNCER_SLIDE_SPEED_SQUARED)
        p->applyImpulseDelta(Vector{up.x * BOUNCER_SLIDE, up.y * BOUNCER_SLIDE}, step);
}

} // namespace

// ---- 15

void GameScene::stageRockets(float dt, float step)
{
    each(rockets, [&](Rocket* r) {
        r->update(step, dt, timeStopped);
        r->updateRotation();
        if (r->inFanStream) {
            handleRocketAndCandy(r, dt, step);
        } else if (!timeStopped) {
            if (r->bombsHighPriority) {
                handleRocketAndAxe(r, dt, step);
                handleRocketAndBomb(r, dt, step);
                handleRocketAndCandy(r, dt, step);
            } else {
                handleRocketAndCandy(r, dt, step);
                handleRocketAndAxe(r, dt, step);
                handleRocketAndBomb(r, dt, step);
            }
        } else if (r->state == ROCKET_FLYING && r->point) {
            // Paused: the rocket stays with what it carries.
            for (int k = 0, m = candies->count(); k < m; k++) {
                Candy* c = candies->objectAtIndex(k);
                ConstraintedPoint* p = getCandyMatPoint(k);
                if (c && p && c->rocket == r)
                    r->point->pos = p->pos;
            }
            each(bombs, [&](Bomb* b) {
                if (b->rocket == r && b->point)
                    r->point->pos = b->point->pos;
            });
            each(axes, [&](Axe* a) {
                if (a->rocket == r && a->point)
                    r->point->pos = a->point->pos;
            });
        }
    });
}

// ---- 16

void GameScene::stageAxes(float dt, float step)
{
    for (int i = 0, n = axes->count(); i < n; i++) {
        Axe* axe = axes->objectAtIndex(i);
        if (!axe || !axe->point)
            continue;
        axe->update(dt, step, !timeStopped);
        if (axe->inBubble)
            liftInBubble(axe->point, step);
        if (axe->inFanStream)
            continue;
        for (int k = 0, m = candies->count(); k < m && !axe->teleportTarget; k++) {
            Candy* c = candies->objectAtIndex(k);
            ConstraintedPoint* p = getCandyMatPoint(k);
            if (!c || !p || c->inFanStream)
                continue;
            const float reach = c->isDisco() ? AXE_DISCO_REACH : AXE_REACH;
            const float d = std::sqrt(squaredDistance(p->pos, axe->point->pos));
            if (!(d <= reach))
                continue;
            if (superpowers == 0) {
                if (!c->isDisco())
                    breakCandy(k, false, true);
            } else {
                handleCandyIntersection(axe->point, p, d, reach);
            }
        }
        if (!axe->teleportTarget)
            cutTheUnbreakable(axe);
        if (pointOutOfScreen(axe->point->pos, false) && !axe->teleportTarget && axes->objectAtIndex(i) == axe) {
            releaseRopeForTheCandy(axe->pointIndex, false);
            spendRocket(axe->rocket);
            socks.cancelTeleport(axe);
            axes->removeObjectAtIndex(i);
            i--;
            n--;
        }
    }
}

// ---- 17

void GameScene::stageBombs(float dt, float step)
{
    // A replay keeps its bombs: the recorded solution may need one that falls out of sight.
    const bool replaying = gameController && gameController->isReplaying();
    for (int i = 0, n = bombs->count(); i < n; i++) {
        Bomb* bomb = bombs->objectAtIndex(i);
        if (!bomb || !bomb->point || bomb->exploded)
            continue;
        bomb->update(dt, step, !timeStopped);
        const bool out = pointOutOfScreen(bomb->point->pos, false) && !bomb->teleportTarget && !replaying;
        if (bomb->inBubble)
            liftInBubble(bomb->point, step);
        if (bomb->inFanStream)
            continue;
        // The bomb may leave the list while it goes off: keep it for the walk.
        bomb->retain();
        bool setOff = false;
        for (int k = 0, m = candies->count(); k < m && !setOff; k++) {
            ConstraintedPoint* p = getCandyMatPoint(k);
            if (p && squaredDistance(p->pos, bomb->point->pos) < BOMB_REACH_SQUARED) {
                stopDead(p);
                boomBoomBomb(bomb, step);
                setOff = true;
            }
        }
        for (int k = 0, m = axes->count(); k < m && !setOff; k++) {
            Axe* a = axes->objectAtIndex(k);
            if (a && a->point && squaredDistance(a->point->pos, bomb->point->pos) < BOMB_REACH_SQUARED) {
                stopDead(a->point);
                boomBoomBomb(bomb, step);
                setOff = true;
            }
        }
        for (int k = 0, m = bombs->count(); k < m && !setOff; k++) {
            Bomb* other = bombs->objectAtIndex(k);
            if (!other || other == bomb || !other->point || other->exploded || other->inFanStream ||
                !(squaredDistance(other->point->pos, bomb->point->pos) < BOMB_PAIR_REACH_SQUARED))
                continue;
            other->retain();
            boomBoomBomb(bomb, step);
            boomBoomBomb(other, step);
            other->release();
            setOff = true;
        }
        if (!setOff && out && bombs->objectAtIndex(i) == bomb) {
            releaseRopeForTheCandy(bomb->pointIndex, false);
            spendRocket(bomb->rocket);
            socks.cancelTeleport(bomb);
            bombs->removeObjectAtIndex(i);
            i--;
            n--;
        }
        bomb->release();
    }
}

// ---- 21

void GameScene::stageBouncers(float dt, float step)
{
    const bool moversRun = !timeStopped && clocks->count() == 0;
    each(bouncers, [&](Bouncer* b) {
        b->update(step, dt, moversRun);
        if (b->inFanStream)
            return;
        bool touched = false;
        for (int k = 0, m = candies->count(); k < m; k++) {
            Candy* c = candies->objectAtIndex(k);
            ConstraintedPoint* p = getCandyMatPoint(k);
            if (!c || !p || c->inFanStream || !touchesBouncer(b, p->pos))
                continue;
            touched = true;
            if (timeStopped)
                continue;
            if (superpowers != 0)
                superpowerSlide(b, p, step);
            // Winged candies are set off bouncers later in the step.
            if (!c->isDriven)
                handleBounce(b, p, step);
        }
        if (touched)
            b->bounceLatch = 0;
        auto weight = [&](ConstraintedPoint* p) {
            if (!p || !touchesBouncer(b, p->pos))
                return;
            if (superpowers != 0)
                superpowerSlide(b, p, step);
            handleBounce(b, p, step);
            b->bounceLatch = 0;
        };
        each(bombs, [&](Bomb* bomb) {
            if (!bomb->exploded)
                weight(bomb->point);
        });
        each(axes, [&](Axe* axe) { weight(axe->point); });
    });
}
