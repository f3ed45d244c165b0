// GameScene: the fixed step. simulationStep runs the level's stages in their one order, each on
// its clock: the fixed step (ropes, points, paths, level time) or the frame's dt (fades,
// animations, timers, delayed calls). Here: the order and its exits, the timers, the decor, the
// ropes and grabs (rope life, auto-ropes, turning with the rope, spin), candy against candy, the
// connecting rope, the integration of the candies' points and the freeze. The creatures and
// late stages are in GameSceneEating.cpp; the gadgets' stages are hooks in GameScene.h.
//
// Walks read a list's count once and its entries by index: a handler may empty slots or remove
// entries on the way, and objectAtIndex answers null past the end.
//
// The objects a rope turns keep their turn in fields of their own:
//   candy  picture rotation: child 0   spin: rotateDelta   turned this step: rotatedByRope
//   bomb   picture rotation: rotation  spin: ropeAngle     turned this step: followsRope
//   axe    logical rotation: ropeAngle spin: rotateDelta   turned this step: followsRope
#include <cmath>

#include "framework/media/SoundMgr.h"
#include "game/DelayedDispatcher.h"
#include "game/AdEvents.h"
#include "game/PathDrawer.h"
#include "game/TargetMover.h"
#include "game/elements/Bubble.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/Snail.h"
#include "game/elements/Star.h"
#include "game/elements/Wumpet.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Bouncer.h"
#include "game/gadgets/Fan.h"
#include "game/gadgets/Sock.h"
#include "game/gadgets/Spike.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/AnimationsPool.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using namespace scenekit;

namespace {

constexpr float AD_EVENT_DELAY = 5.0f;
constexpr int AD_EVENT_PLAY = 22;
constexpr float SPIN_DECAY = 0.98f;
constexpr float CANDY_ROPE_REACH = 32.0f;
constexpr float WEIGHT_ROPE_REACH = 40.0f;
constexpr float AUTO_ROPE_WIDTH = 4;
constexpr float CANDY_RADIUS = 32.0f;
constexpr float DISCO_RADIUS = 46.4f;
constexpr float OVERLAY_SPEED = 1.5f;
constexpr float CONNECTING_ROPE_FADED = 0.000001f;

BaseElement* candyPicture(Candy* candy)
{
    return candy->getChild(CANDY_CHILD_FIRST_HALF);
}

// The rope's last part: its tail, or whatever a cut left at the end of its list.
ConstraintedPoint* lastPart(Bungee* rope)
{
    return rope->parts ? rope->parts->lastObject() : nullptr;
}

bool usableWeight(Bomb* bomb)
{
    return !bomb->exploded;
}

bool usableWeight(Axe*)
{
    return true;
}

} // namespace

void GameScene::simulationStep(float dt, float step, bool checkCandyPairs)
{
    stageTimers(dt, step);         // 1
    stageCutTrails(dt);            // 2
    stageDecor(dt);                // 3
    water.stageSplash(dt);         // 4
    stageConnectingRopeTurn();     // 5
    stageGrabs(step);              // 6
    stageWings();                  // 7
    if (!mapLoaded)
        return;
    fans.stage(dt, step);          // 8
    fans.markStreams();
    socks.stage(dt, step);         // 9
    hiddenElementSystem_.stage(dt, step); // 10
    if (spikeSystem_.stage(dt, step)) // 11
        return;
    shieldTriggerSystem_.stage(dt, step); // 12
    switchSystem_.stage(dt);       // 13
    clockSystem_.stage(dt);        // 14
    rocketSystem_.stage(dt, step); // 15
    axeSystem_.stage(dt, step);    // 16
    bombSystem_.stage(dt, step);   // 17
    bubbles.stage(dt);             // 18
    water.stage(dt, step);         // 19
    snails.stage(dt);              // 20
    bouncerSystem_.stage(dt, step); // 21
    pumps.stage(dt, step);         // 22
    stars_.stage(step);            // 23
    stagePathDrawers(dt);          // 24
    bubbles.stageLift(step);       // 25
    if (!inputLocked && creatures_.stageBasicCreature(dt)) // 26
        return;
    if (!inputLocked && creatures_.stageAncestor(dt)) // 27
        return;
    superpowerSystem_.stageSuperpowerBounce(step); // 28
    if (!inputLocked)
        switchSystem_.stageMagnet(step); // 29
    superpowerSystem_.stageAntimagnet(dt, step); // 30
    if (checkCandyPairs)
        stageCandyContacts();      // 31
    stageCandies(dt);              // 32
    stageConnectingRope(step);     // 33
    if (!timeStopped)
        creatures_.stageCreatureAnimations(dt); // 34
    stageLayers(dt);               // 35
    stageWingedGlue();             // 36
    checkCandyIsOutOfScreen();     // 37
    stageIntegration(step);        // 38
    stageDispatchers(dt, step);    // 39
    stageFingerEffects(dt);        // 40
    bouncerSystem_.stageWinged();  // 41
    stageFreeze();                 // 42
    creatures_.stageSupports(dt);  // 43
    laserSystem.stageLasers(dt, step); // 44
    snowflakes_.stage(dt);         // 45
    if (laserSystem.stageLaserSound(dt)) // 46
        return;
    tutorials_.stageTutorialSpecial(); // 47
    creatures_.stageGlow(dt);      // 48
    creatures_.stageTargetMovers(dt); // 49
}

// ---- 1 to 7

void GameScene::stageTimers(float dt, float step)
{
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
    switchSystem_.updateWaves(dt);
    if (overlayAnimations)
        overlayAnimations->update(dt * OVERLAY_SPEED);
    tutorials_.update(dt);
}

void GameScene::followRope(Bungee* rope, float* rotation, float* spin, bool* turned)
{
    const Vector h = rope->head->pos;
    const Vector t = lastPart(rope)->pos;
    const float a = static_cast<float>(std::atan2(static_cast<double>(h.y - t.y), static_cast<double>(h.x - t.x)) *
                                       180.0 / M_PI);
    if (!rope->followLatched)
        rope->followOffset = *rotation - a;
    float turn = (a + rope->followOffset) - *rotation;
    recalcCandyRotateDelta(&turn);
    *spin = turn;
    *rotation = a + rope->followOffset;
    *turned = true;
    rope->followLatched = true;
}

void GameScene::stageConnectingRopeTurn()
{
    for (int i = 0, n = candies ? candies->count() : 0; i < n; i++)
        if (Candy* c = candies->objectAtIndex(i))
            c->rotatedByRope = false;
    if (!connectingRope || !lastPart(connectingRope))
        return;
    ConstraintedPoint* tail = lastPart(connectingRope);
    const int length = connectingRope->getLength();
    const float span = distance(connectingRope->head->pos, tail->pos);
    for (int i = 0; i < 2; i++) {
        Candy* c = candies->objectAtIndex(i);
        if (!c || c->isDriven || getCandyMatPoint(i) != tail)
            continue;
        BaseElement* picture = candyPicture(c);
        const bool nearLength = std::abs(static_cast<int>(span - static_cast<float>(length))) < length / 4;
        if (picture && nearLength && connectingRope->cut == -1 && !c->rotatedByRope)
            followRope(connectingRope, &picture->rotation, &c->rotateDelta, &c->rotatedByRope);
        else
            connectingRope->followLatched = false;
    }
}

void GameScene::tieRope(Grab* grab, ConstraintedPoint* point, int index, float length)
{
    Bungee* rope = Bungee::alloc();
    rope->initWithHeadAtXYTailAtTXTYandLength(nullptr, grab->x, grab->y, point, point->pos.x, point->pos.y, length);
    rope->head->pin = rope->head->pos;
    grab->circleFading = true;
    grab->setRope(rope);
    grab->targetIndex = index;
    rope->lineWidth = AUTO_ROPE_WIDTH;
    if (soundMgr)
        soundMgr->play(SET_SND_ROPE_GET, 0, 1.0f);
    if (grab->unbreakable)
        rope->setUnBreakable();
    rope->release();

    // A rocket carrying the candy takes its steering into its heading.
    Candy* candy = index <= 6 && candies ? candies->objectAtIndex(index) : nullptr;
    if (candy)
        RocketSystem::ropeTiedToLoad(candy->rocket);
}

void GameScene::stageGrabs(float step)
{
    if (!grabs || grabs->count() == 0)
        return;
    for (int i = 0, n = bombSystem_.bombs() ? bombSystem_.bombs()->count() : 0; i < n; i++)
        if (Bomb* b = bombSystem_.bombs()->objectAtIndex(i))
            if (!b->exploded)
                b->followsRope = false;
    for (int i = 0, n = axeSystem_.axes() ? axeSystem_.axes()->count() : 0; i < n; i++)
        if (Axe* a = axeSystem_.axes()->objectAtIndex(i))
            a->followsRope = false;

    for (int g = 0, n = grabs->count(); g < n; g++) {
        Grab* grab = grabs->objectAtIndex(g);
        if (!grab)
            continue;
        grab->update(step);
        Bungee* rope = grab->rope;

        // The rope's life: a faded cut rope goes.
        if (rope && mapLoaded) {
            if (rope->cut == -1 || rope->cutTime != 0) {
                const Vector kept = rope->tail->pos;
                rope->update(step, true);
                for (int k = 0, m = candies->count(); k < m; k++) {
                    Candy* c = candies->objectAtIndex(k);
                    if (c && c->driveReleased && getCandyMatPoint(k) == rope->tail)
                        rope->tail->pos = kept;
                }
            } else {
                grab->destroyRope();
                continue;
            }
        }

        // Auto-rope: the grab's one rope of its own.
        if (grab->radius != -1 && !grab->rope) {
            auto tryCandies = [&] {
                const float reach = grab->radius + CANDY_ROPE_REACH;
                for (int k = 0; k <= 6 && !grab->rope; k++) {
                    ConstraintedPoint* p = getCandyMatPoint(k);
                    if (p && distance(p->pos, grab->getPos()) <= reach)
                        tieRope(grab, p, k, reach);
                }
            };
            const float weightReach = grab->radius + WEIGHT_ROPE_REACH;
            // The nearest within reach; the later one on a tie.
            auto tryWeights = [&](auto* list) {
                if (grab->rope || !list)
                    return;
                ConstraintedPoint* best = nullptr;
                int bestIndex = -1;
                float bestDistance = 0;
                for (int k = 0, m = list->count(); k < m; k++) {
                    auto* w = list->objectAtIndex(k);
                    if (!w || !w->point || !usableWeight(w))
                        continue;
                    const float d = distance(w->point->pos, grab->getPos());
                    if (d <= weightReach && (!best || d <= bestDistance)) {
                        best = w->point;
                        bestIndex = w->pointIndex;
                        bestDistance = d;
                    }
                }
                if (best)
                    tieRope(grab, best, bestIndex, weightReach);
            };
            if (grab->bombsHighPriority) {
                tryWeights(axeSystem_.axes());
                tryWeights(bombSystem_.bombs());
                if (!grab->rope)
                    tryCandies();
            } else {
                tryCandies();
                tryWeights(axeSystem_.axes());
                tryWeights(bombSystem_.bombs());
            }
        }

        // Turning with the rope the grab had before this step's auto-rope.
        if (!rope || grab->rope != rope)
            continue;
        ConstraintedPoint* end = lastPart(rope);
        auto follows = [rope](bool alreadyTurned) {
            return rope->stretchLevel != 0 && rope->cut == -1 && !alreadyTurned;
        };
        for (int k = 0, m = candies->count(); k < m; k++) {
            Candy* c = candies->objectAtIndex(k);
            if (!c || c->isDriven || getCandyMatPoint(k) != end)
                continue;
            BaseElement* picture = candyPicture(c);
            if (picture && follows(c->rotatedByRope))
                followRope(rope, &picture->rotation, &c->rotateDelta, &c->rotatedByRope);
            else
                rope->followLatched = false;
        }
        for (int k = 0, m = bombSystem_.bombs()->count(); k < m; k++) {
            Bomb* b = bombSystem_.bombs()->objectAtIndex(k);
            if (!b || b->exploded || b->point != end)
                continue;
            if (follows(b->followsRope))
                followRope(rope, &b->rotation, &b->ropeAngle, &b->followsRope);
            else
                rope->followLatched = false;
        }
        for (int k = 0, m = axeSystem_.axes()->count(); k < m; k++) {
            Axe* a = axeSystem_.axes()->objectAtIndex(k);
            if (!a || a->point != end)
                continue;
            if (follows(a->followsRope))
                followRope(rope, &a->ropeAngle, &a->rotateDelta, &a->followsRope);
            else
                rope->followLatched = false;
        }
    }

    // Spin: what no rope turned keeps turning, slower each step.
    for (int k = 0, m = candies->count(); k < m; k++) {
        Candy* c = candies->objectAtIndex(k);
        BaseElement* picture = c ? candyPicture(c) : nullptr;
        if (!picture || c->rotatedByRope)
            continue;
        picture->rotation += c->rotateDelta;
        c->rotateDelta *= SPIN_DECAY;
    }
    for (int k = 0, m = bombSystem_.bombs()->count(); k < m; k++) {
        Bomb* b = bombSystem_.bombs()->objectAtIndex(k);
        if (!b || b->exploded || b->followsRope)
            continue;
        b->rotation += b->ropeAngle;
        b->ropeAngle *= SPIN_DECAY;
    }
    for (int k = 0, m = axeSystem_.axes()->count(); k < m; k++) {
        Axe* a = axeSystem_.axes()->objectAtIndex(k);
        if (!a || a->followsRope)
            continue;
        a->ropeAngle += a->rotateDelta;
        a->rotateDelta *= SPIN_DECAY;
    }
}

void GameScene::stageWings()
{
    for (int i = 0, n = candies ? candies->count() : 0; i < n; i++) {
        Candy* c = candies->objectAtIndex(i);
        BaseElement* wings = c ? c->getChild(CANDY_CHILD_DRIVEN) : nullptr;
        BaseElement* picture = c ? candyPicture(c) : nullptr;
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

void GameScene::stageConnectingRope(float step)
{
    if (!connectingRope)
        return;
    connectingRope->update(step, true);
    if (connectingRope->cut == -1)
        return;
    // The ends that are no longer candies fall by themselves.
    for (ConstraintedPoint* end : {connectingRope->tail, connectingRope->head})
        if (end && end != getCandyMatPoint(0) && end != getCandyMatPoint(1))
            end->update(step);
    if (connectingRope->cutTime <= CONNECTING_ROPE_FADED)
        releaseAndClear(connectingRope);
}

void GameScene::stageLayers(float dt)
{
    superpowerSystem_.stageLayer(dt);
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
    bombSystem_.satisfyConstraints();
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
    for (int i = 0, n = bombSystem_.bombs()->count(); i < n; i++)
        if (Bomb* b = bombSystem_.bombs()->objectAtIndex(i))
            if (!b->exploded)
                freeze(b->point);
    for (int i = 0, n = axeSystem_.axes()->count(); i < n; i++)
        if (Axe* a = axeSystem_.axes()->objectAtIndex(i))
            freeze(a->point);
}

