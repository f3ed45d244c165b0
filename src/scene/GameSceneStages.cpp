// GameScene: the level core's own stages, each at its place in the step's order
// (GameSceneStep.cpp, whose numbers the headings give): the timers, the decor, the wings, the
// paths, candy against candy, the candies, the layers, the integration of the candies' points,
// the delayed calls and the freeze.
//
// Walks read a list's count once and its entries by index: a handler may empty slots or remove
// entries on the way, and objectAtIndex answers null past the end.
#include <utility>

#include "game/AdEvents.h"
#include "game/DelayedDispatcher.h"
#include "game/PathDrawer.h"
#include "game/Weight.h"
#include "game/elements/Candy.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/AnimationsPool.h"
#include "scene/BombSystem.h"
#include "scene/GameScene.h"
#include "scene/SuperpowerSystem.h"
#include "scene/SwitchSystem.h"
#include "scene/TutorialSystem.h"

namespace {

BaseElement* wingsPicture(Candy* candy)
{
    return candy->getChild(CANDY_CHILD_FIRST_HALF);
}

} // namespace

// ---- 1 to 7

void GameScene::stageTimers(float dt, float step)
{
    constexpr float AD_EVENT_DELAY = 5.0f;
    constexpr int AD_EVENT_PLAY = 22;
    if (tiedTogetherWindow > 0)
        tiedTogetherWindow -= step;
    levelTime += step;
    stepCount += 1;
    // The ad timer counts the frames' time, the level time counts steps.
    if (adEventTimer <= AD_EVENT_DELAY) {
        adEventTimer += dt;
    } else if (!adEventSent) {
        adEventSent = true;
        reportAdEvent(AD_EVENT_PLAY);
    }
    lastStepDelta = step;
}

void GameScene::stageCutTrails(float dt)
{
    fadeCutTrails(dt);
}

void GameScene::stageDecor(float dt)
{
    constexpr float OVERLAY_SPEED = 1.5f;
    system<SwitchSystem>().updateWaves(dt);
    if (overlayAnimations)
        overlayAnimations->update(dt * OVERLAY_SPEED);
    system<TutorialSystem>().update(dt);
}


void GameScene::stageWings()
{
    for (int i = 0, n = candies ? candies->count() : 0; i < n; i++) {
        Candy* c = candies->objectAtIndex(i);
        BaseElement* wings = c ? c->getChild(CANDY_CHILD_DRIVEN) : nullptr;
        BaseElement* picture = c ? wingsPicture(c) : nullptr;
        if (wings && picture)
            wings->rotation = picture->rotation;
    }
}

// ---- 24

void GameScene::stagePathDrawers(float dt)
{
    for (int i = 0, n = pathDrawers ? pathDrawers->count() : 0; i < n; i++)
        if (PathDrawer* d = pathDrawers->objectAtIndex(i))
            d->update(dt);
}

// ---- 31 to 33, 35

void GameScene::stageCandyContacts()
{
    constexpr float CANDY_RADIUS = 32.0f;
    constexpr float DISCO_RADIUS = 46.4f;
    for (int i = 0; i <= 6; i++) {
        for (int j = i + 1; j <= 6; j++) {
            Candy* a = candies->objectAtIndex(i);
            Candy* b = candies->objectAtIndex(j);
            ConstraintedPoint* pa = getCandyMatPoint(i);
            ConstraintedPoint* pb = getCandyMatPoint(j);
            if (!a || !b || !pa || !pb || a->teleportSock || b->teleportSock)
                continue;
            const float reach = (a->isDisco() ? DISCO_RADIUS : CANDY_RADIUS) + (b->isDisco() ? DISCO_RADIUS : CANDY_RADIUS);
            const float dx = pa->pos.x - pb->pos.x;
            const float dy = pa->pos.y - pb->pos.y;
            const float d2 = dx * dx + dy * dy;
            if (d2 < reach * reach)
                handleCandyIntersection(pa, pb, reach);
        }
    }
}

void GameScene::stageCandies(float dt)
{
    if (!candiesEnabled)
        return;
    for (int i = 0, n = candies->count(); i < n; i++)
        if (Candy* c = candies->objectAtIndex(i))
            c->update(dt);
}

void GameScene::stageLayers(float dt)
{
    system<SuperpowerSystem>().stageLayer(dt);
    BaseElement::update(dt);
}

// ---- 38, 39, 42, 49

void GameScene::stageIntegration(float step)
{
    if (candiesEnabled) {
        for (int i = 0, n = candies->count(); i < n; i++) {
            Candy* c = candies->objectAtIndex(i);
            ConstraintedPoint* p = getCandyMatPoint(i);
            if (!c || !p || c->driveReleased)
                continue;
            if (!timeStopped)
                p->update(step);
            p->satisfyConstraints();
        }
    }
    if (connectingRope) {
        connectingRope->head->satisfyConstraints();
        connectingRope->tail->satisfyConstraints();
    }
    system<BombSystem>().satisfyConstraints();
}

void GameScene::stageDispatchers(float dt, float step)
{
    // A delayed call may reach the game screen, which may load the next level into the scene and
    // so replace the dispatchers: each is kept alive through its own update.
    for (std::pair<DelayedDispatcher*, float> d : {std::make_pair(dispatcher, dt), std::make_pair(elementDispatcher, step)}) {
        if (!d.first)
            continue;
        d.first->retainOwned();
        d.first->update(d.second);
        d.first->releaseOwned();
    }
}

void GameScene::stageFreeze()
{
    if (!timeStopped)
        return;
    auto freeze = [](ConstraintedPoint* p) {
        if (!p || p->prevPos.x == ConstraintedPoint::kUnset)
            return;
        p->posDelta = Vector{0, 0};
        p->v = Vector{0, 0};
        p->a = Vector{0, 0};
        p->pos = p->prevPos;
    };
    for (int i = 0; i <= 6; i++)
        freeze(getCandyMatPoint(i));
    events.weights.each([&](Weight* w) {
        if (w->live())
            freeze(w->point);
    });
}
