/*
 * Runs the axes through a step: moves them, lets them act on candies and chains in reach, and
 * drops those that have left the screen. stage walks the inherited list and calls
 * cutTheUnbreakable for an axe that is not being teleported. That method picks at most one point
 * of a chain, cuts there and hands the spot to chainCutEffects, which turns the effects along the
 * axe's last move.
 */
#include "scene/AxeSystem.h"

#include <cmath>

#include "framework/XMLNode.h"
#include "game/effects/BreakParticles.h"
#include "game/effects/GadgetParticles.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/gadgets/Axe.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "resources/ElementScenes.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/StateWriter.h"
#include "scene/WeightRules.h"

using namespace sceneres;
using namespace scenekit;
using namespace weightrules;

AxeSystem::AxeSystem(GameScene& scene) : WeightListSystem(scene)
{
    // The raw pointer is stored with the scene's events, so this system must stay alive while they
    // use it.
    core(scene).events.outlinedKinds.push_back(this);
}

void AxeSystem::load(XMLNode* object)
{
    const Vector at = floatPosition(object);
    add(Axe::createWithParams(SET_IMG_OBJ_AXE, QUAD(SET_IMG_OBJ_AXE, 0), at.x, at.y), object, "axeNumber", 12);
}

// ---- the stage (9 to 23)

void AxeSystem::stage(float dt, float step)
{
    // A disco ball is bigger than a candy: the blade reaches it from farther off.
    constexpr float AXE_REACH = 64;
    constexpr float AXE_DISCO_REACH = 78.4f;
    GameScene& s = scene_;
    for (int i = 0, n = list_->count(); i < n; i++) {
        Axe* axe = list_->objectAtIndex(i);
        if (!axe || !axe->point)
            continue;
        // The update runs even when time is stopped; its last argument passes that on to the axe.
        axe->update(dt, step, !core(s).timeStopped);
        core(s).events.weightSteps(axe, step);
        // Tested after the update: a switched-off axe has been updated, but it breaks nothing,
        // cuts nothing and is not taken off the list.
        if (core(s).events.switchedOff(axe))
            continue;
        for (int k = 0, m = core(s).candies->count(); k < m && !axe->teleportTarget; k++) {
            Candy* c = core(s).candies->objectAtIndex(k);
            ConstraintedPoint* p = s.getCandyMatPoint(k);
            if (!c || !p)
                continue;
            const float reach = c->isDisco() ? AXE_DISCO_REACH : AXE_REACH;
            const float d = std::sqrt(squaredDistance(p->pos, axe->point->pos));
            // Written as a negation so that a NaN distance is skipped too; d > reach would let it
            // through.
            if (!(d <= reach))
                continue;
            // Without powers a disco ball in reach is left whole; with them, both kinds of candy
            // go to handleCandyIntersection.
            if (!core(s).powers.any()) {
                if (!c->isDisco())
                    s.breakCandy(k, true);
            } else {
                s.handleCandyIntersection(axe->point, p, reach);
            }
        }
        if (!axe->teleportTarget)
            cutTheUnbreakable(axe);
        if (s.pointOutOfScreen(axe->point->pos, false) && !axe->teleportTarget && list_->objectAtIndex(i) == axe) {
            leave(i, axe);
            // Steps back so the axe that moves into the freed slot is not missed: with three axes
            // and the second leaving, i goes from 1 to 0 and n to 2, and the next pass visits the
            // former third.
            i--;
            n--;
        }
    }
}

void AxeSystem::cutTheUnbreakable(Axe* axe)
{
    if (!axe || !axe->point)
        return;
    constexpr float CHAIN_CUT_REACH = 64.0f;
    GameScene& s = scene_;
    const Vector at = axe->point->pos;
    if (core(s).events.inAir(at))
        return;

    // Gives the first point in rope order within reach, not the nearest: distances of 70, 60 and
    // 10 give index 1. A result of -1 means no point is close enough.
    auto firstNear = [at](Bungee* rope, int count) {
        for (int k = 0; k < count; k++) {
            ConstraintedPoint* p = rope->parts->objectAtIndex(k);
            if (p && distance(p->pos, at) <= CHAIN_CUT_REACH)
                return k;
        }
        return -1;
    };
    auto cut = [&s](Bungee* rope, int k) {
        playSound(SET_SND_CHAIN_CUT);
        rope->setCut(k);
        core(s).chainsCut++;
        // Read after setCut, so this relies on part k keeping its index through the cut.
        return rope->parts->objectAtIndex(k)->pos;
    };

    for (int i = 0; core(s).grabs && i < core(s).grabs->count(); i++) {
        Grab* g = core(s).grabs->objectAtIndex(i);
        Bungee* rope = g ? g->rope : nullptr;
        // A cut of -1 marks a chain that is still whole; this test keeps a chain from being cut
        // again by another axe or in a later step.
        if (!rope || rope->cut != -1 || !rope->isUnBreakable() || !rope->parts)
            continue;
        const int k = firstNear(rope, rope->parts->count());
        if (k < 0)
            continue;
        const Vector p = cut(rope, k);
        if (g->gun && g->gunCup)
            g->gunCup->playTimeline(1);
        chainCutEffects(axe, p);
    }

    Bungee* rope = core(s).connectingRope;
    // Two points are the least that leave something to cut once the last is excluded; then only
    // point 0 can be hit.
    if (!rope || core(s).connectingRopeBreakable || rope->cut != -1 || !rope->parts || rope->parts->count() < 2)
        return;
    // Its last point is the candy's, never cut.
    const int k = firstNear(rope, rope->parts->count() - 1);
    if (k >= 0)
        chainCutEffects(axe, cut(rope, k));
}

void AxeSystem::chainCutEffects(Axe* axe, Vector p)
{
    constexpr int CHAIN_LINKS = 2;
    constexpr int CHAIN_SPARKS = 10;
    AnimationsPool* animations = core(scene_).animations;
    const Vector motion{axe->point->pos.x - axe->point->prevPos.x, axe->point->pos.y - axe->point->prevPos.y};
    // In degrees: a move of (1, 1) gives 45, and an axe that has not moved gives 0.
    const float a = static_cast<float>(std::atan2(static_cast<double>(motion.y), static_cast<double>(motion.x)) *
                                       180.0 / M_PI);
    ChainBreak* links = ChainBreak::alloc()->initWith(a);
    burst(links, animations, p, CHAIN_LINKS);
    links->release();
    if (FlashAnimation* flash = oneShot(SET_FX_CUT_CHAIN, FX_CUT_CHAIN_SCENE1, animations, p))
        flash->rotation = a;
    ChainFlashLight* sparks = ChainFlashLight::alloc()->init();
    burst(sparks, animations, p, CHAIN_SPARKS);
    sparks->release();
}

// ---- touches, loading's slots

// ---- outlines, sounds

void AxeSystem::showOutlines(int pulses)
{
    // The qualifier is needed: unqualified, the name would find this one-argument member and not
    // compile.
    scenekit::showOutlines(list_, pulses);
}

void AxeSystem::hideOutlines()
{
    scenekit::hideOutlines(list_);
}

// ---- digest

void AxeSystem::digest(StateWriter& w) const
{
    digestWeights(w, "axes", [&w](Axe* a) {
        w.f(a->ropeAngle);
        w.f(a->rotateDelta);
    });
}
