// GameScene: the stages of the step in which hidden elements give the blue star, spikes and lasers
// break candies, shield triggers move the creatures' shield and clocks turn the movers of the
// level.
//
// Walks read a list's count once and its entries by index: breaking a candy empties its slot on
// the way.
#include <cmath>

#include "framework/ValueHelpers.h"
#include "framework/media/SoundMgr.h"
#include "game/DelayedDispatcher.h"
#include "game/elements/Candy.h"
#include "game/elements/HiddenElement.h"
#include "game/elements/Laser.h"
#include "game/elements/ShieldTrigger.h"
#include "game/elements/Star.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Bouncer.h"
#include "game/gadgets/Clock.h"
#include "game/gadgets/Sock.h"
#include "game/gadgets/Spike.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "math/Geometry.h"
#include "math/MoveVariable.h"
#include "progress/Achievement.h"
#include "resources/ElementScenes.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using namespace scenekit;

namespace {

constexpr float BLUE_STAR_REACH = 52;
constexpr int HUD_BLUE_STAR = 3;
constexpr float SPIKE_HALF = 10;
constexpr float SHIELD_TRIGGER_REACH = 40;
constexpr float CLOCK_STEP_LIMIT = 160;
constexpr float CLOCK_STILL = 0.0001f;
constexpr float LASER_REACH = 32;

} // namespace

// ---- 10

void GameScene::stageHiddenElements(float dt, float step)
{
    const bool noClocks = clocks->count() == 0;
    each(hiddenElements, [&](HiddenElement* h) {
        h->update(step, dt, noClocks, true);
        for (int k = 0, m = candies->count(); k < m && !blueStarTaken; k++) {
            Candy* c = candies->objectAtIndex(k);
            ConstraintedPoint* p = getCandyMatPoint(k);
            if (!c || !p || c->isDisco() || superpowers == 0 || c->teleportSock ||
                !(distance(p->pos, h->getPos()) <= BLUE_STAR_REACH))
                continue;
            if (FlashAnimation* star = hudStars[HUD_BLUE_STAR]) {
                star->visible = true;
                star->playTimeline(FX_HUD_STAR_STARS);
            }
            h->collectBlueStar();
            blueStarTaken = true;
            acStarsCollected200->increment(1);
            if (c->isDriven)
                acFlyStars20->increment(1);
        }
        if (superpowers != 0)
            h->showBlueStar();
        else
            h->hideBlueStar();
    });
}

// ---- 11

bool GameScene::stageSpikes(float dt, float step)
{
    const bool moversRun = !timeStopped && clocks->count() == 0;
    bool broke = false;
    for (int i = 0, n = spikes->count(); i < n; i++) {
        Spike* spike = spikes->objectAtIndex(i);
        if (!spike)
            continue;
        spike->update(step, dt, moversRun);
        if (spike->inFanStream)
            continue;
        if ((superpowers & 1) == 0) {
            for (int k = 0, m = candies->count(); k < m; k++) {
                Candy* c = candies->objectAtIndex(k);
                ConstraintedPoint* p = getCandyMatPoint(k);
                if (!c || !p || c->teleportSock || c->isDisco() || c->inFanStream ||
                    !segmentsMeetSquare(spike->collisionQuad, p->pos, SPIKE_HALF))
                    continue;
                if (c->bubble)
                    bubbles.popCandyBubble(k);
                breakCandy(k, false, true);
                broke = true;
            }
            for (int k = 0, m = bombs->count(); k < m; k++) {
                Bomb* b = bombs->objectAtIndex(k);
                if (b && b->point && !b->exploded && !b->teleportTarget &&
                    segmentsMeetSquare(spike->collisionQuad, b->point->pos, SPIKE_HALF))
                    boomBoomBomb(b, step);
            }
        } else {
            auto bounce = [&](ConstraintedPoint* p) {
                if (segmentsMeetSquare(spike->collisionQuad, p->pos, SPIKE_HALF))
                    handleSpikeSuperPowerBounce(spike, p, step);
                else
                    spike->bounceLatch = false;
            };
            for (int k = 0; k < 7; k++)
                if (ConstraintedPoint* p = getCandyMatPoint(k))
                    bounce(p);
            for (int k = 0, m = bombs->count(); k < m; k++) {
                Bomb* b = bombs->objectAtIndex(k);
                if (b && b->point && !b->exploded)
                    bounce(b->point);
            }
        }
    }
    return broke;
}

// ---- 12

void GameScene::stageShieldTriggers(float dt, float step)
{
    if (shieldTriggers->count() == 0)
        return;
    shieldTimers[0] += step;
    shieldTimers[1] += step;
    each(shieldTriggers, [&](ShieldTrigger* t) {
        t->update(dt, -1);
        bool entered = false;
        for (int k = 0, m = candies->count(); k < m; k++) {
            Candy* c = candies->objectAtIndex(k);
            ConstraintedPoint* p = getCandyMatPoint(k);
            if (!c || !p)
                continue;
            const float d = distance(t->getPos(), p->pos);
            if (d > SHIELD_TRIGGER_REACH || c->inShieldTrigger) {
                if (d > SHIELD_TRIGGER_REACH)
                    c->inShieldTrigger = false;
                continue;
            }
            c->inShieldTrigger = true;
            entered = true;
            if (BaseElement* door = c->getChild(CANDY_CHILD_DOOR)) {
                // The door opens the way the candy came.
                const bool moved = p->prevPos.x != ConstraintedPoint::kUnset;
                const double dy = moved ? static_cast<double>(p->pos.y - p->prevPos.y) : 0;
                const double dx = moved ? static_cast<double>(p->pos.x - p->prevPos.x) : 0;
                door->visible = true;
                door->rotation = static_cast<float>(std::atan2(dy, dx) * 180.0 / M_PI) - 90;
                door->playTimeline(FX_CANDY_DOOR_TRIGGER_SCENE1);
            }
        }
        if (!entered)
            return;
        if (t->fx)
            t->fx->visible = true;
        switchWumpetShield();
        if (t->fx) {
            t->fx->stopAllTimelines();
            t->fx->playTimeline(FX_SHIELD_TRIGGER_ANI_ACTIVE);
        }
        playSound(SET_SND_SHIELD_TRIGGER);
    });
}

// ---- 14

void GameScene::stageClocks(float dt)
{
    each(clocks, [&](Clock* clock) {
        clock->update(dt, -1);
        if (!clockHeld) {
            if (clockSoundPlaying) {
                stopSound(SET_SND_CLOCK_ARROW);
                clockSoundPlaying = false;
            }
            return;
        }
        Image* hand = clock->hand;
        if (!hand)
            return;
        const float target = angleTo0_360(static_cast<float>(clock->lastAngle * 180.0 / M_PI) + 90);
        hand->rotation = angleTo0_360(hand->rotation);
        // The shorter way, at most 160 degrees a step.
        float turn = target - hand->rotation;
        const float size = std::abs(turn);
        if (size > CLOCK_STEP_LIMIT) {
            const float sign = turn > 0 ? 1.0f : -1.0f;
            if (size > 180)
                turn = -sign * std::min(360 - size, CLOCK_STEP_LIMIT);
            else
                turn = sign * CLOCK_STEP_LIMIT;
        }
        if (std::abs(turn) > CLOCK_STILL && !clockSoundPlaying) {
            playSound(SET_SND_CLOCK_ARROW, -1);
            clockSoundPlaying = true;
        } else if (std::abs(turn) < CLOCK_STILL && clockSoundPlaying) {
            stopSound(SET_SND_CLOCK_ARROW);
            clockSoundPlaying = false;
        }
        clockTurn += turn;
        if (clockTurn >= 360) {
            acFullClockCW20->increment(1);
            clockTurn -= 360;
        } else if (clockTurn <= -360) {
            acFullClockCCW20->increment(1);
            clockTurn += 360;
        }
        hand->rotation += turn;
        auto moveAll = [&](auto* list) {
            each(list, [&](GameObject* e) {
                if (e->mover)
                    handleClockMover(e, turn);
            });
        };
        moveAll(spikes);
        moveAll(bouncers);
        moveAll(stars);
        moveAll(socks.list());
        moveAll(hiddenElements);
    });
}

// ---- 44, 46

void GameScene::stageLasers(float dt, float step)
{
    Laser::prevDiscoMusicIsPlaying = Laser::discoMusicIsPlaying;
    Laser::discoMusicIsPlaying = false;
    laserBrokeCandy = false;
    each(lasers, [&](Laser* laser) {
        laser->update(step, dt);
        if (superpowers != 0)
            return;
        for (int k = 0, m = candies->count(); k < m; k++) {
            Candy* c = candies->objectAtIndex(k);
            ConstraintedPoint* p = getCandyMatPoint(k);
            if (!c || !p || c->teleportSock || c->isDisco() || c->inFanStream ||
                !laser->checkCollision(p->pos, LASER_REACH))
                continue;
            if (c->bubble)
                bubbles.popCandyBubble(k);
            breakCandy(k, false, true);
            laserBrokeCandy = true;
        }
    });
}

bool GameScene::stageLaserSound(float dt)
{
    Laser::updateSound(dt);
    return laserBrokeCandy;
}
