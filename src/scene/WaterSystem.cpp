// The water of a level. Its height is counted up from the map's bottom; a speed sinks it to below
// the bottom, where it stays. Walks read a list's count once and its entries by index.
#include "scene/WaterSystem.h"

#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/WaterElement.h"
#include "game/Weight.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "math/MoveVariable.h"
#include "scene/GameScene.h"
#include "scene/SceneKit.h"
#include "scene/StateWriter.h"

using namespace scenekit;

namespace {

// Played once per candy entering the surface's band, not for water that a finger stirs.
constexpr int SND_WATER_SPLASH = 154;
// Half the band's height: it reaches 4 above and 4 below the surface, 8 in all.
constexpr float SPLASH_BAND = 4;
constexpr float SPLASH_BELOW = 6;
// Below zero, so a sinking body keeps moving down after the height has passed 0, where the
// buoyancy ends.
constexpr float WATER_BOTTOM = -50;
// Negative is upward, since y grows downward here.
constexpr float BUOYANCY = -50;
constexpr float WATER_DAMPING = 14;
// A carried object is damped 24 times more and lifted 180 times less.
constexpr float CARRIED_WATER_DAMPING = WATER_DAMPING * 24;
constexpr float CARRIED_WATER_LIFT = 180;
constexpr float WATER_SIDE_MARGIN = 30;
constexpr float KICKED_GRAB_DAMPING = 80;
constexpr float KICKED_GRAB_LIFT = -80;

} // namespace

void WaterSystem::load(XMLNode* design, XMLNode* root)
{
    // Design units are doubled: a "water" of 100 gives a height of 200.
    height = 2 * design->floatAttr(ascii("water"));
    sinkSpeed = 2 * design->floatAttr(ascii("waterSpeed"));
    if (height == 0)
        return;
    // The water is as wide as this level's map, its top the design's height above the bottom.
    const Vector size = LevelBuilder::mapSizeOf(scene, root);
    releaseAndClear(body);
    body = WaterElement::alloc();
    body->initWithWidthAndHeight(size.x, height);
    // The body is placed by its top edge: on a map 1000 high, water of 200 has its y at 800.
    body->y = size.y - height;
}

void WaterSystem::stageSplash(float dt)
{
    if (!body)
        return;
    body->update(dt);
    const Vector mapSize = core(scene).mapSize;
    const float surface = mapSize.y - height;
    each(core(scene).candies, [&](Candy* c) {
        if (rectInObject(0, surface - SPLASH_BAND, mapSize.x, surface + SPLASH_BAND, c)) {
            // The flag means "touches the band", not "is under water". It keeps a candy resting at
            // the surface from splashing at each step; one that has sunk clear of the band loses
            // the flag and splashes again when it rises into it.
            if (!c->inWater) {
                body->addWaterParticlesAtXY(c->x, surface + SPLASH_BELOW);
                playSound(SND_WATER_SPLASH);
            }
            c->inWater = true;
        } else {
            c->inWater = false;
        }
    });
}

void WaterSystem::stage(float dt, float step)
{
    const Vector mapSize = core(scene).mapSize;
    // A speed of 0 leaves the level's water standing, and at the bottom the movement ends.
    if (body && height > WATER_BOTTOM && sinkSpeed > 0) {
        moveVariableToTarget(&height, WATER_BOTTOM, sinkSpeed, dt);
        body->y = mapSize.y - height;
        // The drawn height stops at 0 while the top edge goes on down with the negative height.
        body->height = height > 0 ? height : 0;
    }
    if (height > 0) {
        const float surface = mapSize.y - height;
        auto buoy = [&](ConstraintedPoint* p, bool carried, auto wet) {
            // Sideways the water reaches 30 past both edges of the map, so a load just off the
            // side still floats.
            if (!p || !(p->pos.y > surface) || p->pos.x + WATER_SIDE_MARGIN < 0 ||
                p->pos.x - WATER_SIDE_MARGIN > mapSize.x)
                return;
            // Heavier points are lifted less: weight 1 gives -50, weight 2 gives -25.
            float lift = BUOYANCY / p->weight;
            float damping = WATER_DAMPING;
            if (carried) {
                damping = CARRIED_WATER_DAMPING;
                // At weight 1 the lift falls from -50 to about -0.28, and the damping divisor
                // grows from 14 to 336, so the water hardly disturbs what carries the load.
                lift /= CARRIED_WATER_LIFT;
                // Told at every step the load stays under, so listeners must bear repeats.
                wet();
            }
            // The drag grows with speed and cancels the lift at v.y = lift * damping: -50 * 14 =
            // -700 for a free point of weight 1.
            p->applyImpulseDelta(Vector{-p->v.x / damping, lift - p->v.y / damping}, step);
        };
        YArray<Candy>* candies = core(scene).candies;
        LevelEvents& events = core(scene).events;
        // The index i serves both as the place in the list and as the slot that the point and the
        // events are asked for.
        for (int i = 0, n = candies->count(); i < n; i++)
            if (candies->objectAtIndex(i))
                buoy(scene.getCandyMatPoint(i), events.candyCarried(i), [&] { events.candyDrenched(i); });
        core(scene).events.weights.each([&](Weight* w) {
            if (w->buoyant() && w->live())
                buoy(w->point, events.weightCarried(w), [&] { events.weightDrenched(w); });
        });
    }
    if (!body)
        return;
    const float surface = mapSize.y - height;
    each(core(scene).grabs, [&](Grab* g) {
        // A grab counts as under water by its own y, but the push goes to the head of its rope.
        if (!g->kickable || !g->kicked || !(g->y > surface) || !g->rope || !g->rope->head)
            return;
        ConstraintedPoint* head = g->rope->head;
        head->applyImpulseDelta(
            Vector{-head->v.x / KICKED_GRAB_DAMPING, KICKED_GRAB_LIFT - head->v.y / KICKED_GRAB_DAMPING}, step);
    });
}

void WaterSystem::touch(Vector w)
{
    if (body)
        body->addParticlesAtXY(w.x, w.y);
}

void WaterSystem::drawBack()
{
    if (body)
        body->drawBack();
}

void WaterSystem::draw()
{
    if (body)
        body->draw();
}

void WaterSystem::syncDrawState()
{
    if (body)
        calculateTopLeft(body);
}

void WaterSystem::digest(StateWriter& w) const
{
    w.f(height);
    w.f(sinkSpeed);
}

void WaterSystem::reset()
{
    // The body is left alone here; clear() is what lets it go.
    height = 0;
    sinkSpeed = 0;
}

void WaterSystem::clear()
{
    releaseAndClear(body);
}
