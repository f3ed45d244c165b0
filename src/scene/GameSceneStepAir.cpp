// GameScene: the stages of the step that move things by air and water: the water's splash band,
// the fans' air streams, bubbles catching candies, bombs and axes and lifting them, the sinking
// water and its buoyancy, snails clinging to candies and the pumps' blow timers.
//
// What a fan's stream covers is marked anew every step (inFanStream) before any later stage reads
// it; candies are never marked. Walks read a list's count once and its entries by index.
#include "framework/media/SoundMgr.h"
#include "game/elements/Bubble.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/Snail.h"
#include "game/elements/Star.h"
#include "game/elements/WaterElement.h"
#include "game/elements/Wumpet.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Bouncer.h"
#include "game/gadgets/Fan.h"
#include "game/gadgets/Pump.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Sock.h"
#include "game/gadgets/Spike.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/Animation.h"
#include "math/MoveVariable.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using namespace scenekit;

namespace {

constexpr int SND_WATER_SPLASH = 154;
constexpr int SND_ROCKET_IN_WATER = 171;
constexpr float SPLASH_BAND = 4;
constexpr float SPLASH_BELOW = 6;
constexpr float WATER_BOTTOM = -50;
constexpr float BUOYANCY = -50;
constexpr float WATER_DAMPING = 14;
// A rocket-carried object is damped 24 times more and lifted 180 times less.
constexpr float ROCKET_WATER_DAMPING = WATER_DAMPING * 24;
constexpr float ROCKET_WATER_LIFT = 180;
constexpr float WATER_SIDE_MARGIN = 30;
constexpr float KICKED_GRAB_DAMPING = 80;
constexpr float KICKED_GRAB_LIFT = -80;
constexpr float BUBBLE_HALF = 60;
constexpr float BUBBLE_LIFT = -35;
constexpr float BUBBLE_DAMPING = 14;
constexpr float CANDY_BUBBLE_DAMPING = -1.5f;
constexpr float SNAIL_WEIGHT = 4.8f;
constexpr int BUBBLE_PICTURE = 3; // a bomb's or an axe's child

// The bubble's catch box: lower bounds in, upper bounds out.
bool inBubbleBox(Bubble* b, float x, float y)
{
    return x >= b->x - BUBBLE_HALF && x < b->x + BUBBLE_HALF && y >= b->y - BUBBLE_HALF && y < b->y + BUBBLE_HALF;
}

} // namespace

// ---- 4

void GameScene::stageWaterSplash(float dt)
{
    if (!water)
        return;
    water->update(dt);
    const float surface = mapSize.y - waterLevel;
    each(candies, [&](Candy* c) {
        if (rectInObject(0, surface - SPLASH_BAND, mapSize.x, surface + SPLASH_BAND, c)) {
            if (!c->inWater) {
                water->addWaterParticlesAtXY(c->x, surface + SPLASH_BELOW);
                playSound(SND_WATER_SPLASH);
            }
            c->inWater = true;
        } else {
            c->inWater = false;
        }
    });
}

// ---- 8

void GameScene::stageFans(float dt, float step)
{
    // The fan-sensitive elements, in the order the cones test them.
    auto visit = [this](auto f) {
        if (basicWumpet)
            f(basicWumpet);
        if (ancestorWumpet)
            f(ancestorWumpet);
        each(bubbles, f);
        each(spikeSystem_.spikes(), f);
        each(bouncerSystem_.bouncers(), f);
        each(socks, f);
        each(bombSystem_.bombs(), f);
        each(rockets, f);
        each(snails, f);
        each(axeSystem_.axes(), f);
        each(stars, f);
    };
    visit([](WendriftGameObject* e) { e->inFanStream = false; });
    each(fans, [&](Fan* fan) {
        fan->update(step, dt, timeStopped);
        visit([fan](WendriftGameObject* e) {
            if (fan->intersect(e->x, e->y))
                e->inFanStream = true;
        });
    });
}

// ---- 18

void GameScene::stageBubbles(float dt)
{
    each(bubbles, [&](Bubble* b) {
        b->update(dt, -1);
        if (b->taken || b->inFanStream)
            return;
        for (int i = 0, n = candies->count(); i < n && !b->taken; i++) {
            Candy* c = candies->objectAtIndex(i);
            if (!c || c->teleportSock || c->inFanStream || !inBubbleBox(b, c->x, c->y))
                continue;
            if (c->bubble)
                popBubbleAtXY(b->x, b->y);
            if (c->rocket) {
                // A rocket's load is not caught, but the bubble is spent.
                playSound(SET_SND_BUBBLE_BREAK);
            } else {
                c->bubble = b;
                if (c->bubbleAnimation)
                    c->bubbleAnimation->visible = true;
                playSound(SET_SND_BUBBLE);
            }
            b->taken = true;
        }
        auto catchWeight = [&](auto* w) {
            if (b->taken || !w->point || w->teleportTarget || !inBubbleBox(b, w->x, w->y))
                return;
            if (w->inBubble)
                popBubbleAtXY(b->x, b->y);
            if (BaseElement* picture = w->getChild(BUBBLE_PICTURE))
                picture->visible = true;
            w->inBubble = true;
            b->taken = true;
        };
        each(bombSystem_.bombs(), [&](Bomb* bomb) {
            if (!bomb->exploded)
                catchWeight(bomb);
        });
        each(axeSystem_.axes(), [&](Axe* axe) { catchWeight(axe); });
    });
}

// ---- 19

void GameScene::stageWater(float dt, float step)
{
    if (water && waterLevel > WATER_BOTTOM && waterSpeed > 0) {
        moveVariableToTarget(&waterLevel, WATER_BOTTOM, waterSpeed, dt);
        water->y = mapSize.y - waterLevel;
        water->height = waterLevel > 0 ? waterLevel : 0;
    }
    if (waterLevel > 0) {
        const float surface = mapSize.y - waterLevel;
        auto buoy = [&](ConstraintedPoint* p, Rocket* carrier) {
            if (!p || !(p->pos.y > surface) || p->pos.x + WATER_SIDE_MARGIN < 0 ||
                p->pos.x - WATER_SIDE_MARGIN > mapSize.x)
                return;
            float lift = BUOYANCY / p->weight;
            float damping = WATER_DAMPING;
            if (carrier) {
                damping = ROCKET_WATER_DAMPING;
                lift /= ROCKET_WATER_LIFT;
                // The water puts a flying rocket out.
                if (carrier->state == ROCKET_FLYING) {
                    playSound(SND_ROCKET_IN_WATER);
                    carrier->state = ROCKET_EXHAUSTED;
                    carrier->stopAnimation();
                }
            }
            p->applyImpulseDelta(Vector{-p->v.x / damping, lift - p->v.y / damping}, step);
        };
        for (int i = 0, n = candies->count(); i < n; i++)
            if (Candy* c = candies->objectAtIndex(i))
                buoy(getCandyMatPoint(i), c->rocket);
        each(bombSystem_.bombs(), [&](Bomb* b) {
            if (!b->exploded)
                buoy(b->point, b->rocket);
        });
    }
    if (!water)
        return;
    const float surface = mapSize.y - waterLevel;
    each(grabs, [&](Grab* g) {
        if (!g->kickable || !g->kicked || !(g->y > surface) || !g->rope || !g->rope->head)
            return;
        ConstraintedPoint* head = g->rope->head;
        head->applyImpulseDelta(
            Vector{-head->v.x / KICKED_GRAB_DAMPING, KICKED_GRAB_LIFT - head->v.y / KICKED_GRAB_DAMPING}, step);
    });
}

// ---- 20

void GameScene::stageSnails(float dt)
{
    for (int i = 0, n = snails ? snails->count() : 0; i < n; i++) {
        Snail* s = snails->objectAtIndex(i);
        if (!s)
            continue;
        s->update(dt);
        if (s->inFanStream)
            continue;
        if (s->state == 1 && s->candyIndex != -1) {
            Candy* c = candies->objectAtIndex(s->candyIndex);
            BaseElement* picture = c ? c->getChild(CANDY_CHILD_FIRST_HALF) : nullptr;
            if (picture)
                s->rotation = picture->rotation - s->rotationOffset;
            // A snail on a candy bursts its bubble.
            if (c && c->bubble) {
                c->bubble = nullptr;
                if (c->bubbleAnimation)
                    c->bubbleAnimation->visible = false;
                popBubbleAtXY(s->x, s->y);
            }
        }
        for (int k = 0, m = candies->count(); k < m && s->state == 0; k++) {
            Candy* c = candies->objectAtIndex(k);
            ConstraintedPoint* p = getCandyMatPoint(k);
            if (!c || !p || c->inFanStream || !objectsIntersect(c, s))
                continue;
            // The snail takes the candy from any other.
            detachActiveSnailsForCandy(k);
            s->candyIndex = k;
            if (BaseElement* picture = c->getChild(CANDY_CHILD_FIRST_HALF))
                s->rotationOffset += picture->rotation;
            s->attachToPoint(p);
            p->setWeight(p->weight + SNAIL_WEIGHT);
        }
        if (s->state == 3) {
            snails->removeObjectAtIndex(i);
            i--;
            n--;
        }
    }
}

// ---- 22

void GameScene::stagePumps(float dt, float step)
{
    each(pumps, [&](Pump* p) {
        p->update(step, dt);
        if (!p->inFanStream && moveVariableToTarget(&p->touchTimer, 0, 1.0f, step))
            operatePump(p, step);
    });
}

// ---- 25

void GameScene::stageBubbleLift(float step)
{
    for (int i = 0, n = candies->count(); i < n; i++) {
        Candy* c = candies->objectAtIndex(i);
        ConstraintedPoint* p = getCandyMatPoint(i);
        if (!c || !p || !c->bubble || c->isDriven)
            continue;
        p->applyImpulseDelta(Vector{(p->v.x / BUBBLE_DAMPING) / CANDY_BUBBLE_DAMPING,
                                    (p->v.y / BUBBLE_DAMPING) / CANDY_BUBBLE_DAMPING + BUBBLE_LIFT},
                             step);
    }
}
