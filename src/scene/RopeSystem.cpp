// The ropes and the grabs: a rope's life, a grab's auto-rope, what a rope turns and the spin it
// leaves, and the rope that joins two candies. Walks read a list's count once and its entries by
// index: a handler may empty slots or remove entries on the way.
//
// The objects a rope turns keep their turn in fields of their own:
//   candy  picture rotation: child 0   spin: rotateDelta   turned this step: rotatedByRope
//   weight ropeRotation()              spin: ropeSpin()    turned this step: followsRope
//          (a bomb's picture rotation and ropeAngle, an axe's ropeAngle and rotateDelta)
#include "scene/RopeSystem.h"

#include <cmath>

#include "framework/media/SoundMgr.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/Weight.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/rockets/RocketSystem.h"

using namespace sceneres;
using namespace scenekit;

namespace {

BaseElement* candyPicture(Candy* candy)
{
    return candy->getChild(CANDY_CHILD_FIRST_HALF);
}

// The rope's last part: its tail, or whatever a cut left at the end of its list.
ConstraintedPoint* lastPart(Bungee* rope)
{
    return rope->parts ? rope->parts->lastObject() : nullptr;
}

} // namespace

void RopeSystem::followRope(Bungee* rope, float* rotation, float* spin, bool* turned)
{
    const Vector h = rope->head->pos;
    const Vector t = lastPart(rope)->pos;
    const float a = static_cast<float>(std::atan2(static_cast<double>(h.y - t.y), static_cast<double>(h.x - t.x)) *
                                       180.0 / M_PI);
    if (!rope->followLatched)
        rope->followOffset = *rotation - a;
    float turn = (a + rope->followOffset) - *rotation;
    GameScene::recalcCandyRotateDelta(&turn);
    *spin = turn;
    *rotation = a + rope->followOffset;
    *turned = true;
    rope->followLatched = true;
}

void RopeSystem::stageConnectingRopeTurn()
{
    LevelCore& level = core(scene_);
    for (int i = 0, n = level.candies ? level.candies->count() : 0; i < n; i++)
        if (Candy* c = level.candies->objectAtIndex(i))
            c->rotatedByRope = false;
    if (!level.connectingRope || !lastPart(level.connectingRope))
        return;
    ConstraintedPoint* tail = lastPart(level.connectingRope);
    const bool nearLength = level.connectingRope->liesNearItsLength();
    for (int i = 0; i < 2; i++) {
        Candy* c = level.candies->objectAtIndex(i);
        if (!c || c->isDriven || scene_.getCandyMatPoint(i) != tail)
            continue;
        BaseElement* picture = candyPicture(c);
        if (picture && nearLength && level.connectingRope->cut == -1 && !c->rotatedByRope)
            followRope(level.connectingRope, &picture->rotation, &c->rotateDelta, &c->rotatedByRope);
        else
            level.connectingRope->followLatched = false;
    }
}

void RopeSystem::tieRope(Grab* grab, ConstraintedPoint* point, int index, float length)
{
    LevelCore& level = core(scene_);
    Bungee* rope = Bungee::alloc();
    rope->initWithHeadAtXYTailAtTXTYandLength(nullptr, grab->x, grab->y, point, point->pos.x, point->pos.y, length);
    rope->head->pin = rope->head->pos;
    grab->circleFading = true;
    grab->setRope(rope);
    grab->targetIndex = index;
    rope->lineWidth = ROPE_WIDTH;
    if (soundMgr)
        soundMgr->play(SET_SND_ROPE_GET, 0, 1.0f);
    if (grab->unbreakable)
        rope->setUnBreakable();
    rope->release();

    // A rocket carrying the candy takes its steering into its heading.
    Candy* candy = index <= 6 && level.candies ? level.candies->objectAtIndex(index) : nullptr;
    if (candy)
        RocketSystem::ropeTiedToLoad(candy->rocket);
}

void RopeSystem::stageGrabs(float step)
{
    LevelCore& level = core(scene_);
    constexpr float SPIN_DECAY = 0.98f;
    constexpr float CANDY_ROPE_REACH = 32.0f;
    constexpr float WEIGHT_ROPE_REACH = 40.0f;
    if (!level.grabs || level.grabs->count() == 0)
        return;
    const WeightLists& weights = level.events.weights;
    weights.each([](Weight* w) {
        if (w->live())
            w->followsRope = false;
    });

    for (int g = 0, n = level.grabs->count(); g < n; g++) {
        Grab* grab = level.grabs->objectAtIndex(g);
        if (!grab)
            continue;
        grab->update(step);
        Bungee* rope = grab->rope;

        // The rope's life: a faded cut rope goes.
        if (rope && level.mapLoaded) {
            if (rope->cut == -1 || rope->cutTime != 0) {
                const Vector kept = rope->tail->pos;
                rope->update(step, true);
                for (int k = 0, m = level.candies->count(); k < m; k++) {
                    Candy* c = level.candies->objectAtIndex(k);
                    if (c && c->driveReleased && scene_.getCandyMatPoint(k) == rope->tail)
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
                    ConstraintedPoint* p = scene_.getCandyMatPoint(k);
                    if (p && distance(p->pos, grab->getPos()) <= reach)
                        tieRope(grab, p, k, reach);
                }
            };
            const float weightReach = grab->radius + WEIGHT_ROPE_REACH;
            // Kind by kind, the last offered first (the axes before the bombs): the nearest live
            // weight within reach, the later one on a tie.
            auto tryWeights = [&] {
                for (int kind = weights.kinds() - 1; kind >= 0 && !grab->rope; kind--) {
                    ConstraintedPoint* best = nullptr;
                    int bestIndex = -1;
                    float bestDistance = 0;
                    weights.eachOfKind(kind, [&](Weight* w) {
                        if (!w->point || !w->live())
                            return;
                        const float d = distance(w->point->pos, grab->getPos());
                        if (d <= weightReach && (!best || d <= bestDistance)) {
                            best = w->point;
                            bestIndex = w->pointIndex;
                            bestDistance = d;
                        }
                    });
                    if (best)
                        tieRope(grab, best, bestIndex, weightReach);
                }
            };
            if (grab->bombsHighPriority) {
                tryWeights();
                if (!grab->rope)
                    tryCandies();
            } else {
                tryCandies();
                tryWeights();
            }
        }

        // Turning with the rope the grab had before this step's auto-rope.
        if (!rope || grab->rope != rope)
            continue;
        ConstraintedPoint* end = lastPart(rope);
        auto follows = [rope](bool alreadyTurned) {
            return rope->stretchLevel != 0 && rope->cut == -1 && !alreadyTurned;
        };
        for (int k = 0, m = level.candies->count(); k < m; k++) {
            Candy* c = level.candies->objectAtIndex(k);
            if (!c || c->isDriven || scene_.getCandyMatPoint(k) != end)
                continue;
            BaseElement* picture = candyPicture(c);
            if (picture && follows(c->rotatedByRope))
                followRope(rope, &picture->rotation, &c->rotateDelta, &c->rotatedByRope);
            else
                rope->followLatched = false;
        }
        weights.each([&](Weight* w) {
            if (!w->live() || w->point != end)
                return;
            if (follows(w->followsRope))
                followRope(rope, &w->ropeRotation(), &w->ropeSpin(), &w->followsRope);
            else
                rope->followLatched = false;
        });
    }

    // Spin: what no rope turned keeps turning, slower each step.
    for (int k = 0, m = level.candies->count(); k < m; k++) {
        Candy* c = level.candies->objectAtIndex(k);
        BaseElement* picture = c ? candyPicture(c) : nullptr;
        if (!picture || c->rotatedByRope)
            continue;
        picture->rotation += c->rotateDelta;
        c->rotateDelta *= SPIN_DECAY;
    }
    weights.each([](Weight* w) {
        if (!w->live() || w->followsRope)
            return;
        w->ropeRotation() += w->ropeSpin();
        w->ropeSpin() *= SPIN_DECAY;
    });
}

void RopeSystem::stageConnectingRope(float step)
{
    LevelCore& level = core(scene_);
    constexpr float CONNECTING_ROPE_FADED = 0.000001f;
    if (!level.connectingRope)
        return;
    level.connectingRope->update(step, true);
    if (level.connectingRope->cut == -1)
        return;
    // The ends that are no longer candies fall by themselves.
    for (ConstraintedPoint* end : {level.connectingRope->tail, level.connectingRope->head})
        if (end && end != scene_.getCandyMatPoint(0) && end != scene_.getCandyMatPoint(1))
            end->update(step);
    if (level.connectingRope->cutTime <= CONNECTING_ROPE_FADED)
        releaseAndClear(level.connectingRope);
}
