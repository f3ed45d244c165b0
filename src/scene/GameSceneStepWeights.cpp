// GameScene: the stages of the step in which rockets fly and catch, axes and bombs meet candies,
// chains and each other and leave the level when they fall off the screen. What the meetings do
// (catching, exploding, cutting) is the handlers'.
//
// Walks read a list's count once and its entries by index; an axe or bomb that leaves its list
// here is walked past without skipping the next one.
#include <cmath>

#include "game/elements/Candy.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Rocket.h"
#include "game/physics/ConstraintedPoint.h"
#include "math/Geometry.h"
#include "scene/GameScene.h"
#include "scene/GameScreenDelegate.h"
#include "scene/SceneKit.h"
#include "scene/WeightRules.h"

using namespace scenekit;
using namespace weightrules;

namespace {

constexpr float BOMB_REACH_SQUARED = 5184;      // 72 px
constexpr float BOMB_PAIR_REACH_SQUARED = 6400; // 80 px

// Stops the point where it is: no speed, no pull, no last step.
void stopDead(ConstraintedPoint* p)
{
    p->v = Vector{0, 0};
    p->a = Vector{0, 0};
    p->posDelta = Vector{0, 0};
    p->prevPos = p->pos;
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
            each(axeSystem_.axes(), [&](Axe* a) {
                if (a->rocket == r && a->point)
                    r->point->pos = a->point->pos;
            });
        }
    });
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
        for (int k = 0, m = axeSystem_.axes()->count(); k < m && !setOff; k++) {
            Axe* a = axeSystem_.axes()->objectAtIndex(k);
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
            cancelTeleport(bomb);
            bombs->removeObjectAtIndex(i);
            i--;
            n--;
        }
        bomb->release();
    }
}
