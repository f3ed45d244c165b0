// GameScene: the stage of the step in which rockets fly and catch. What the catch does is the
// handlers'.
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

using namespace scenekit;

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
            each(bombSystem_.bombs(), [&](Bomb* b) {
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
