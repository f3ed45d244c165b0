// The air pumps. Walks read a list's count once and its entries by index.
#include "scene/PumpSystem.h"

#include <cmath>

#include "framework/ValueHelpers.h"
#include "game/LevelRandom.h"
#include "game/effects/GadgetParticles.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/Weight.h"
#include "game/gadgets/Pump.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/AnimationsPool.h"
#include "math/MoveVariable.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/StateWriter.h"

using namespace sceneres;
using namespace scenekit;

namespace {

// The first of a run of consecutive sound ids: operatePump adds a random offset to it.
constexpr int SET_SND_PUMP1 = 162;

} // namespace

void PumpSystem::load(XMLNode* object)
{
    Pump* pump = Pump::createWithResID(SET_IMG_OBJ_PUMP);
    pump->doRestoreCutTransparency();
    // Timeline 0 is the one operatePump plays at each puff.
    pump->addAnimationWithIDDelayLoopFirstLast(0, 0.05f, LOOP_NONE, QUAD(SET_IMG_OBJ_PUMP, 0), QUAD(SET_IMG_OBJ_PUMP, 5));
    // The width also sets the air column: handlePumpFlow takes half of 114, so the column reaches
    // 57 to each side of the pump's x.
    pump->bb = Rectangle{188, 190, 114, 114};
    const Vector at = floatPosition(object);
    placeAt(pump, at);
    // The pump's own reading: rotation and mover angle "angle" + 90.
    pump->parseMover(object);
    scene_.finishMover(pump->mover, object);
    pump->updateRotation();
    pump->anchor = CENTER;
    pump->showBB = false;
    list_->addObject(pump);
    calculateTopLeft(pump);
}

// Counts down the delay that touchDown set, at one unit per unit of step, and fires the puff when
// it runs out.
void PumpSystem::stage(float dt, float step)
{
    each(list_, [&](Pump* p) {
        p->update(step, dt);
        if (moveVariableToTarget(&p->touchTimer, 0, 1.0f, step))
            operatePump(p, step);
    });
}

// The first pump in list order under the finger takes the tap. Tapping an armed pump again
// restarts its delay and adds no second puff.
bool PumpSystem::touchDown(Vector w)
{
    // The puff follows the tap a little later, so that a swipe can still call it off.
    constexpr float PUMP_DELAY = 0.05f;
    for (int i = 0; i < list_->count(); i++) {
        Pump* pump = list_->objectAtIndex(i);
        if (pump && pointInObject(w, pump)) {
            pump->touchTimer = PUMP_DELAY;
            return true;
        }
    }
    return false;
}

// Disarms every armed pump, wherever the finger is. Only the distance of this one move counts, not
// the sum of several.
void PumpSystem::touchMove(Vector from, Vector to)
{
    // A finger on an armed pump that moves farther than this is swiping, not tapping.
    constexpr float PUMP_SLOP = 10.0f;
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // Compares squares to spare a root: a move of 6 by 8 gives exactly 100 and keeps the tap, 6 by
    // 9 gives 117 and cancels it.
    if (!(dx * dx + dy * dy > PUMP_SLOP * PUMP_SLOP))
        return;
    for (int i = 0; list_ && i < list_->count(); i++)
        if (Pump* pump = list_->objectAtIndex(i); pump && pump->touchTimer != 0)
            pump->touchTimer = 0;
}

void PumpSystem::digest(StateWriter& w) const
{
    w.list("pumps", list_, [&w](Pump* p) { w.f(p->touchTimer); });
}

void PumpSystem::operatePump(Pump* pump, float step)
{
    constexpr int PUMP_SOUNDS = 4;
    constexpr float DIRT_DISTANCE = 40.0f;
    constexpr int DIRT_BURST = 5;
    if (!pump)
        return;
    pump->playTimeline(0);
    // Draws from the level's random numbers at each puff, even once input is locked. Moving this
    // below the inputLocked return would shift the later draws.
    playSound(SET_SND_PUMP1 + static_cast<int>(core(scene_).levelRandom.uniform(PUMP_SOUNDS)));

    const double theta = pump->angleRadians;
    PumpDirt* dirt = PumpDirt::alloc()->initWithRotation(static_cast<float>(theta * 180.0 / M_PI) - 90);
    // At angle 0 the pump blows towards smaller y, so the offset (40, 0) turns to (0, -40); the
    // dirt's own angle is then -90 degrees.
    const Vector nozzle = vectRotate(Vector{DIRT_DISTANCE, 0}, theta - M_PI / 2);
    dirt->delegate = core(scene_).animations;
    dirt->x = pump->x + nozzle.x;
    dirt->y = pump->y + nozzle.y;
    dirt->startSystem(DIRT_BURST);
    core(scene_).animations->addChild(dirt);
    // Gives up the reference from alloc only after the pool has been handed the dirt.
    dirt->release();

    // Once the level is over the air moves nothing.
    if (core(scene_).inputLocked)
        return;
    for (int i = 0; core(scene_).candies && i < core(scene_).candies->count(); i++) {
        Candy* c = core(scene_).candies->objectAtIndex(i);
        ConstraintedPoint* p = c ? scene_.getCandyMatPoint(c->candyIndex) : nullptr;
        if (p && !c->isDriven)
            handlePumpFlow(pump, p, c, step);
    }
    core(scene_).events.weights.each([&](Weight* w) {
        if (w->live() && w->point)
            handlePumpFlow(pump, w->point, w, step);
    });
    // A kicked grab is tested by its own box, but the push goes to the head of its rope.
    for (int i = 0; core(scene_).grabs && i < core(scene_).grabs->count(); i++) {
        Grab* g = core(scene_).grabs->objectAtIndex(i);
        if (g && g->rope && g->rope->head && g->kickable && g->kicked)
            handlePumpFlow(pump, g->rope->head, g, step);
    }
}

// Turns the object's centre into the pump's frame, where the air blows straight towards smaller y,
// tests it against the column there and turns the push back. Returns true whether or not anything
// was pushed.
bool PumpSystem::handlePumpFlow(Pump* pump, ConstraintedPoint* point, GameObject* object, float step)
{
    // The air pushes hardest at the nozzle and fades to nothing at its reach.
    constexpr float PUMP_REACH = 290.0f;
    constexpr float PUMP_FORCE = 725.0f;
    if (!pump || !point || !object)
        return true;
    const float px = pump->x, py = pump->y;
    // A coarse test on the unrotated square around the pump, before any trigonometry.
    if (!rectInObject(px - PUMP_REACH, py - PUMP_REACH, px + PUMP_REACH, py + PUMP_REACH, object))
        return true;
    const double theta = pump->angleRadians;
    Vector q{object->x, object->y};
    if (theta != 0)
        q = vectRotateAround(q, -theta, px, py);
    const double halfPump = static_cast<double>(pump->bb.w) / 2;
    const double halfW = static_cast<double>(object->bb.w) / 2;
    const double halfH = static_cast<double>(object->bb.h) / 2;
    const double x = q.x, y = q.y;
    // The centre must lie in front of the pump, while the box need only touch the column. With the
    // pump at x 100 the column spans 43 to 157, so an object 40 wide at x 170 still counts, its
    // edge being at 150. The box itself is not turned with the centre.
    const bool inColumn = y < py && x - halfW <= px + halfPump && x + halfW >= px - halfPump && y - halfH <= py &&
                          y + halfH >= py - PUMP_REACH;
    if (!inColumn)
        return true;
    // Falls by 725 / 290 = 2.5 per unit of distance: 725 at 0, 362.5 at 145. A centre at 300 whose
    // box still touches the column gives -25, which fabs turns to 25, so the push keeps pointing
    // away from the pump.
    const float f = std::fabs((PUMP_REACH - (py - q.y)) * PUMP_FORCE / PUMP_REACH);
    point->applyImpulseDelta(vectRotate(Vector{0, -f}, theta), step);
    return true;
}
