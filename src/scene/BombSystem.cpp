#include "scene/BombSystem.h"

#include <cmath>

#include "framework/XMLNode.h"
#include "game/DelayedDispatcher.h"
#include "game/effects/BreakParticles.h"
#include "game/elements/Candy.h"
#include "game/gadgets/Bomb.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/AnimationsPool.h"
#include "progress/Achievement.h"
#include "resources/ElementScenes.h"
#include "scene/GameScene.h"
#include "scene/GameScreenDelegate.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/StateWriter.h"
#include "scene/WeightRules.h"

using namespace sceneres;
using namespace scenekit;
using namespace weightrules;

namespace {

constexpr int SET_FX_BOMB_EXPLOSION = 150;
constexpr int SET_SND_BOMB_EXPLOSION = 155;

// Stops the point where it is: no speed, no pull, no last step.
void stopDead(ConstraintedPoint* p)
{
    p->v = Vector{0, 0};
    p->a = Vector{0, 0};
    p->posDelta = Vector{0, 0};
    p->prevPos = p->pos;
}

} // namespace

BombSystem::BombSystem(GameScene& scene) : WeightListSystem(scene)
{
    core(scene).events.weightStruck.listen([this](Weight* w, float step) {
        if (Bomb* bomb = dynamic_cast<Bomb*>(w))
            boomBoomBomb(bomb, step);
    });
}

void BombSystem::load(XMLNode* object)
{
    const Vector at = floatPosition(object);
    add(Bomb::createWithParams(SET_IMG_OBJ_BOMB, 0, at.x, at.y), object, "bombNumber", 7);
}

// ---- the stage (9 to 23)

void BombSystem::stage(float dt, float step)
{
    // Two bombs set each other off from farther than a candy or a weight sets one off.
    constexpr float BOMB_REACH_SQUARED = 5184;      // 72 px
    constexpr float BOMB_PAIR_REACH_SQUARED = 6400; // 80 px
    GameScene& s = scene_;
    // A replay keeps its bombs: the recorded solution may need one that falls out of sight.
    const bool replaying = core(s).gameController && core(s).gameController->isReplaying();
    for (int i = 0, n = list_->count(); i < n; i++) {
        Bomb* bomb = list_->objectAtIndex(i);
        if (!bomb || !bomb->point || bomb->exploded)
            continue;
        bomb->update(dt, step, !core(s).timeStopped);
        const bool out = s.pointOutOfScreen(bomb->point->pos, false) && !bomb->teleportTarget && !replaying;
        core(s).events.weightSteps(bomb, step);
        if (core(s).events.switchedOff(bomb))
            continue;
        // The bomb may leave the list while it goes off: keep it for the walk.
        bomb->retainOwned();
        bool setOff = false;
        for (int k = 0, m = core(s).candies->count(); k < m && !setOff; k++) {
            ConstraintedPoint* p = s.getCandyMatPoint(k);
            if (p && squaredDistance(p->pos, bomb->point->pos) < BOMB_REACH_SQUARED) {
                stopDead(p);
                boomBoomBomb(bomb, step);
                setOff = true;
            }
        }
        // A weight that does not break stops dead where it sets the bomb off.
        if (!setOff)
            core(s).events.weights.each([&](Weight* w) {
                if (w->fragile() || !w->point ||
                    !(squaredDistance(w->point->pos, bomb->point->pos) < BOMB_REACH_SQUARED))
                    return WeightLists::Next::Go;
                stopDead(w->point);
                boomBoomBomb(bomb, step);
                setOff = true;
                return WeightLists::Next::Stop;
            });
        for (int k = 0, m = list_->count(); k < m && !setOff; k++) {
            Bomb* other = list_->objectAtIndex(k);
            if (!other || other == bomb || !other->point || other->exploded || core(s).events.switchedOff(other) ||
                !(squaredDistance(other->point->pos, bomb->point->pos) < BOMB_PAIR_REACH_SQUARED))
                continue;
            other->retainOwned();
            boomBoomBomb(bomb, step);
            boomBoomBomb(other, step);
            other->releaseOwned();
            setOff = true;
        }
        if (!setOff && out && list_->objectAtIndex(i) == bomb) {
            leave(i, bomb);
            i--;
            n--;
        }
        bomb->releaseOwned();
    }
}

void BombSystem::boomBoomBomb(Bomb* bomb, float step)
{
    // The push falls off in a straight line to nothing at the blast's reach.
    constexpr float BLAST_REACH = 400.0f;
    constexpr float BLAST_STRENGTH = 1200.0f / 400.0f;
    constexpr float BOMB_FX_DELAY = 0.1f;
    if (!bomb || !bomb->point)
        return;
    GameScene& s = scene_;
    const Vector at = bomb->point->pos;
    oneShot(SET_FX_BOMB_EXPLOSION, FX_BOMB_EXPLOSION_SCENE1, core(s).animations, at);
    if (core(s).dispatcher)
        core(s).dispatcher->callObjectSelectorParamafterDelay(bomb, bombFX, &s, BOMB_FX_DELAY);
    // The bomb keeps naming what carried it.
    core(s).events.weightWentOff(bomb);
    playSound(SET_SND_BOMB_EXPLOSION);

    auto blast = [at, step](ConstraintedPoint* p) {
        const Vector v{p->pos.x - at.x, p->pos.y - at.y};
        const float d2 = v.x * v.x + v.y * v.y;
        // Nothing exactly at the bomb: it has no direction to be thrown in.
        if (d2 >= BLAST_REACH * BLAST_REACH || d2 == 0)
            return;
        const float d = std::sqrt(d2);
        const float k = BLAST_REACH - d;
        p->applyImpulseDelta(Vector{k * (v.x / d) * BLAST_STRENGTH, k * (v.y / d) * BLAST_STRENGTH}, step);
    };
    for (int i = 0; core(s).candies && i < core(s).candies->count(); i++) {
        Candy* c = core(s).candies->objectAtIndex(i);
        ConstraintedPoint* p = c ? s.getCandyMatPoint(c->candyIndex) : nullptr;
        if (p && !c->isDriven)
            blast(p);
    }
    core(s).events.weights.each([&](Weight* w) {
        if (w != bomb && w->live() && w->point)
            blast(w->point);
    });

    s.releaseRopeForTheCandy(bomb->pointIndex, false);
    bomb->exploded = true;
    acBombExploded50->increment(1);
}

void BombSystem::bombFX(void* bomb, YObject* sceneObject)
{
    GameScene* scene = dynamic_cast<GameScene*>(sceneObject);
    YArray<Bomb>* bombs = scene ? scene->system<BombSystem>().list() : nullptr;
    if (!bombs)
        return;
    // Found by address only: a bomb that has left the list may be gone.
    for (int i = 0; i < bombs->count(); i++) {
        Bomb* b = bombs->objectAtIndex(i);
        if (!b || static_cast<void*>(b) != bomb)
            continue;
        constexpr int BOMB_DEBRIS = 7;
        BombBreak* debris = BombBreak::alloc()->init();
        burst(debris, core(*scene).animations, b->point ? b->point->pos : Vector{b->x, b->y}, BOMB_DEBRIS);
        debris->release();
        core(*scene).events.elementLeaves(b);
        bombs->removeObjectAtIndex(i);
        return;
    }
}

// ---- touches, loading's slots, the integration

void BombSystem::satisfyConstraints()
{
    for (int i = 0, n = list_->count(); i < n; i++) {
        Bomb* b = list_->objectAtIndex(i);
        if (b && !b->exploded && b->point)
            b->point->satisfyConstraints();
    }
}

// ---- digest

void BombSystem::digest(StateWriter& w) const
{
    digestWeights(w, "bombs", [&w](Bomb* b) {
        w.b(b->exploded);
        w.f(b->ropeAngle);
    });
}
