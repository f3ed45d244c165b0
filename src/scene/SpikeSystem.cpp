/*
 * Loads the level's spikes and tests them each step against the candies and the fragile weights.
 * Without the edge bounce power, stage breaks a touching candy and reports a touching weight as
 * struck; with it, the same touch goes to handleSpikeSuperPowerBounce, which throws the point
 * back. A switched off spike is still updated but touches nothing. The system also joins the
 * outlined kinds, through which the powers ask whether the field is crowded before they show the
 * outlines.
 */
#include "scene/SpikeSystem.h"

#include <cmath>
#include <string>

#include "framework/ValueHelpers.h"
#include "framework/XMLNode.h"
#include "game/elements/Candy.h"
#include "game/Weight.h"
#include "game/gadgets/Spike.h"
#include "game/physics/ConstraintedPoint.h"
#include "platform/Invariant.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/SegmentRules.h"
#include "scene/StateWriter.h"

using namespace sceneres;
using namespace scenekit;
using segmentrules::bounceOffSegment;
using segmentrules::segmentsMeetSquare;

namespace {

// Spike objects of the map, in every layer.
int spikeObjects(XMLNode* root)
{
    // A missing map counts as no spikes, so it never crowds the outlines.
    if (!root)
        return 0;
    int n = 0;
    YArray<XMLNode>* layers = root->children();
    for (int i = 0; i < layers->count(); i++) {
        XMLNode* layer = layers->objectAtIndex(i);
        YArray<XMLNode>* objects = layer ? layer->children() : nullptr;
        for (int j = 0; objects && j < objects->count(); j++) {
            XMLNode* o = objects->objectAtIndex(j);
            if (!o || !o->name)
                continue;
            const std::string tag = o->name->asUtf8();
            if (tag == "spike1" || tag == "spike2" || tag == "spike3" || tag == "spike4")
                n++;
        }
    }
    return n;
}

} // namespace

SpikeSystem::SpikeSystem(GameScene& scene) : ElementListSystem(scene)
{
    core(scene).events.pathRiders.offer(&list_);
    core(scene).events.airCarried.offer(&list_);
    // SuperpowerSystem walks this list when the powers go on or off; that is how the outline
    // methods below get called.
    core(scene).events.outlinedKinds.push_back(this);
}

void SpikeSystem::load(XMLNode* object)
{
    // The map check refuses sizes without art, so a spike is always made here.
    Spike* spike = segmentrules::segmentFromMap<Spike>(object);
    WUMPET_INVARIANT(spike != nullptr);
    scene_.finishMover(spike->mover, object);
    list_->addObject(spike);
    calculateTopLeft(spike);
}

// ---- the stage (9 to 23)

bool SpikeSystem::stage(float dt, float step)
{
    constexpr float SPIKE_HALF = 10;
    GameScene& s = scene_;
    // Stopped time or driven riders hold the movers still, but update is called all the same.
    const bool moversRun = !core(s).timeStopped && !core(s).events.ridersDriven();
    bool broke = false;
    for (int i = 0, n = list_->count(); i < n; i++) {
        Spike* spike = list_->objectAtIndex(i);
        if (!spike)
            continue;
        spike->update(step, dt, moversRun);
        // Tested after the update, so a switched off spike keeps its own state going while it can
        // neither break nor bounce.
        if (core(s).events.switchedOff(spike))
            continue;
        if (!core(s).powers.has(PlayerPower::EdgeBounce)) {
            for (int k = 0, m = core(s).candies->count(); k < m; k++) {
                Candy* c = core(s).candies->objectAtIndex(k);
                ConstraintedPoint* p = s.getCandyMatPoint(k);
                if (!c || !p || core(s).events.candyAway(k) || c->isDisco() ||
                    !segmentsMeetSquare(spike->collisionQuad, p->pos, SPIKE_HALF))
                    continue;
                // The listeners hear that the candy is freed before it is broken.
                core(s).events.candyFreed(k);
                s.breakCandy(k, true);
                // The loops go on, so one step can break several candies; the caller gets a single
                // true for all of them.
                broke = true;
            }
            core(s).events.weights.each([&](Weight* w) {
                // A weight on its way through a teleport is passed over.
                if (w->fragile() && w->point && w->live() && !w->teleportTarget &&
                    segmentsMeetSquare(spike->collisionQuad, w->point->pos, SPIKE_HALF))
                    core(s).events.weightStruck(w, step);
            });
        } else {
            auto bounce = [&](ConstraintedPoint* p) {
                if (segmentsMeetSquare(spike->collisionQuad, p->pos, SPIKE_HALF))
                    handleSpikeSuperPowerBounce(spike, p, step);
                else
                    spike->bounceLatch = false;
            };
            // All seven candy slots are tried; a slot without a point is skipped.
            for (int k = 0; k < 7; k++)
                if (ConstraintedPoint* p = s.getCandyMatPoint(k))
                    bounce(p);
            core(s).events.weights.each([&](Weight* w) {
                if (w->fragile() && w->point && w->live())
                    bounce(w->point);
            });
        }
    }
    return broke;
}

void SpikeSystem::handleSpikeSuperPowerBounce(Spike* spike, ConstraintedPoint* point, float step)
{
    // The flash stands off the candy, on the side it bounced to.
    constexpr float FLASH_OFFSET = 32.0f;
    if (!spike || !point || spike->bounceLatch)
        return;
    spike->bounceLatch = true;

    YArray<ConstraintedPoint>* candyPoints = core(scene_).candyPoints;
    // A point not found among the candy points, such as a weight's, keeps -1. It then never asks
    // for the flash below and goes straight to the sound.
    int slot = -1;
    for (int i = 0; candyPoints && i <= 6; i++)
        if (candyPoints->objectAtIndex(i) == point)
            slot = i;
    core(scene_).events.candyBouncedOffLine(slot, spike->rotation);

    const int side = bounceOffSegment(Vector{spike->x, spike->y}, spike->angleRadians, point, step);
    // A spike at angle 0 gives 90, or 270 when the side is 1, so the flash's offset points the
    // opposite way, 32 units long in both cases.
    float angle = -static_cast<float>(spike->angleRadians * 180.0 / M_PI) + 90;
    if (side == 1)
        angle += 180;
    const Vector offset = vectRotate(Vector{FLASH_OFFSET, 0}, -static_cast<double>(angle) * M_PI / 180.0);
    const Vector at{point->pos.x + offset.x, point->pos.y + offset.y};
    // The flash plays the bounce sound itself: candies 0 and 1 hear it once, not twice.
    if (!((slot == 0 || slot == 1) && core(scene_).events.candyBounceFlashed(slot, at, angle)))
        playSound(SET_SND_SP_FIELD_BOUNCE);
}

// ---- the powers' outlines

bool SpikeSystem::crowdsOutlines() const
{
    // Outlines of many spikes would crowd the field.
    constexpr int MANY_SPIKES = 10;
    // Counted from the map and not from the list: 9 spike objects leave the pulses alone, 10
    // reduce them for every kind.
    return spikeObjects(core(scene_).mapNode) >= MANY_SPIKES;
}

void SpikeSystem::showOutlines(int pulses)
{
    // The namespace is needed: a bare showOutlines would find this method and not the helper.
    scenekit::showOutlines(list_, pulses);
}

void SpikeSystem::hideOutlines()
{
    scenekit::hideOutlines(list_);
}

// ---- drawing, digest

void SpikeSystem::digest(StateWriter& w) const
{
    // The writer puts each spike's common fields first, then its bounce state and whether it is
    // switched off.
    w.list("spikes", list_, [&w, this](Spike* s) { w.bounce(s, core(scene_).events.switchedOff(s)); });
}
