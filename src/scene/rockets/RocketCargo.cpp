// What a rocket does with what it carries. A rocket catches the candy or the weight its box meets,
// pulls it to its nozzle, then flies it under thrust until its burn time runs out; the step calls
// the handlers once per fixed step.
#include <GLES2/gl2.h>

#include <cfloat>
#include <cmath>

#include "framework/ValueHelpers.h"
#include "framework/media/SoundMgr.h"
#include "game/DelayedDispatcher.h"
#include "game/Mover.h"
#include "game/effects/BreakParticles.h"
#include "game/effects/GadgetParticles.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/Weight.h"
#include "game/gadgets/Rocket.h"
#include "game/physics/Bungee.h"
#include "game/physics/Constraint.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/Animation.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "math/Geometry.h"
#include "math/MoveVariable.h"
#include "progress/Achievement.h"
#include "scene/AxeSystem.h"
#include "scene/BombSystem.h"
#include "scene/GameScene.h"
#include "scene/rockets/RocketSystem.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/WeightRules.h"

using namespace sceneres;
using namespace scenekit;
using weightrules::burst;
using weightrules::oneShot;

namespace {

constexpr float PULL_SPEED = 400.0f;      // px/s toward the nozzle
constexpr int PULL_PASSES = 30;           // extra relaxation passes a step while pulling
constexpr float STEER_SPEED = 90.0f;      // degrees/s
constexpr float BURN_SPEED = 1.0f;        // burn time used a second
// A burn time of exactly -1 is not counted down.
constexpr float NEVER_BURNS_OUT = -1.0f;

float degrees(double radians)
{
    return static_cast<float>(radians * 180.0 / M_PI);
}

// Still and weightless as far as the last step goes: no displacement, speed or acceleration.
void stopDead(ConstraintedPoint* p)
{
    // prevPos is left to the callers, and both set it to pos: without that the last displacement
    // would still stand in the point.
    p->posDelta = Vector{0, 0};
    p->v = Vector{0, 0};
    p->a = Vector{0, 0};
    p->aStep = Vector{0, 0};
}

void restoreGravity(ConstraintedPoint* p)
{
    // Undoes both halves of weightlessness: the flag set at the catch and the gravity vector
    // zeroed during the flight. The vector is worked out again from the weight, since its old
    // value was not kept.
    p->disableGravity = false;
    p->gravity = Vector{0, MaterialPoint::kGravity * p->weight};
}

// The gadgets of a list that have a point for a rocket to pull.
template <class T, class Visit> void eachWithPoint(YArray<T>* list, Visit visit)
{
    for (int i = 0; list && i < list->count(); i++) {
        T* item = list->objectAtIndex(i);
        if (item && item->point)
            visit(item);
    }
}

} // namespace

// What a rocket carries: a candy or a weight, seen the same way.
struct RocketSystem::Cargo {
    // A cargo made by of() has one of candy and weight set, the other null. Those that exhausted()
    // fills by hand have neither, just the point and the carrier.
    Candy* candy = nullptr;
    Weight* weight = nullptr;
    GameObject* object = nullptr; // its box
    ConstraintedPoint* point = nullptr;
    // Points at the load's own rocket field, so writing through it changes who carries the load. A
    // Cargo must not outlive its load.
    Rocket** carrier = nullptr;

    // Any kind: its own slot, its box, the point the rocket pulls and the rocket it rides.
    template <class T, class S> static Cargo of(T* item, S* Cargo::*slot, ConstraintedPoint* point)
    {
        // The slot is a pointer to member: an Axe or a Bomb passed with &Cargo::weight is stored
        // as its Weight base.
        Cargo cargo;
        cargo.*slot = item;
        cargo.object = item;
        cargo.point = point;
        cargo.carrier = &item->rocket;
        return cargo;
    }

    // The rotation a carrying rocket turns with.
    float followedRotation(const Rocket* r) const
    {
        // A candy's turn is read from its first-half picture, not from the candy itself; without
        // that picture it counts as 0.
        if (candy) {
            BaseElement* picture = candy->getChild(CANDY_CHILD_FIRST_HALF);
            return picture ? picture->rotation : 0;
        }
        return weight->carriedRotation(r->isRotatable);
    }
    // The rotation kept at the catch: a weight's own, whatever the rocket.
    float rotationAtCatch(const Rocket* r) const { return weight ? weight->rotation : followedRotation(r); }
    void stopSpin() const
    {
        if (candy)
            candy->rotateDelta = 0;
        if (weight)
            weight->stopSpin();
    }
};

void RocketSystem::handleRocketAndCandy(Rocket* rocket, float frameDelta, float step)
{
    for (int i = 0; rocket && core(scene).candies && i < core(scene).candies->count(); i++) {
        Candy* candy = core(scene).candies->objectAtIndex(i);
        ConstraintedPoint* point = candy ? scene.getCandyMatPoint(candy->candyIndex) : nullptr;
        if (!point)
            continue;
        Cargo cargo = Cargo::of(candy, &Cargo::candy, point);
        // For candies the fixed step also serves as delta, so their pull, steering and burn time
        // run on step, while axes and bombs use frameDelta.
        handleRocketCargo(rocket, cargo, step, step);
    }
}

void RocketSystem::handleRocketAndAxe(Rocket* rocket, float frameDelta, float step)
{
    if (!rocket)
        return;
    eachWithPoint(scene.system<AxeSystem>().list(), [&](Axe* axe) {
        Cargo cargo = Cargo::of(axe, &Cargo::weight, axe->point);
        handleRocketCargo(rocket, cargo, frameDelta, step);
    });
}

void RocketSystem::handleRocketAndBomb(Rocket* rocket, float frameDelta, float step)
{
    if (!rocket)
        return;
    eachWithPoint(scene.system<BombSystem>().list(), [&](Bomb* bomb) {
        if (bomb->exploded)
            return; // nothing left to carry
        Cargo cargo = Cargo::of(bomb, &Cargo::weight, bomb->point);
        handleRocketCargo(rocket, cargo, frameDelta, step);
    });
}

// First moves a load this rocket already carries, then tests for a new catch. The rocket goes from
// idle to capturing, flying and exhausted. As the catch comes last, a load caught now is first
// pulled on the next call.
void RocketSystem::handleRocketCargo(Rocket* r, Cargo& cargo, float delta, float step)
{
    ConstraintedPoint* p = cargo.point;
    // Taken before the relaxation below. It is both the distance the pull shortens and the rest
    // length a new catch starts with.
    float d = distance(p->pos, r->point->pos);

    if (*cargo.carrier == r) {
        if (r->state == ROCKET_CAPTURING) {
            // The rest length shrinks at each step; the extra passes bring the two points to it
            // within the step instead of letting the load lag behind.
            for (int k = 0; k < PULL_PASSES; k++) {
                p->satisfyConstraints();
                r->point->satisfyConstraints();
            }
        }
        // The rocket turns by as much as its load has turned since the catch. Started at 90 with
        // the load at 30, it stands at 50 + 90 - 30 = 110 once the load is at 50.
        if (r->state == ROCKET_CAPTURING || r->state == ROCKET_FLYING)
            r->rotation = angleTo0_360(cargo.followedRotation(r) + r->startRotation - r->capturedRotation);
        if (r->state == ROCKET_FLYING) {
            cargo.stopSpin();
            bool held = false;
            for (int i = 0; core(scene).grabs && i < core(scene).grabs->count(); i++) {
                Grab* g = core(scene).grabs->objectAtIndex(i);
                Bungee* rope = g ? g->rope : nullptr;
                // Just an uncut rope that ends at this load and is stretched steers; a slack one
                // leaves the rocket its heading and full thrust.
                if (rope && rope->tail == p && rope->cut == -1 && rope->stretchLevel > 0) {
                    steerRocketByRope(r, rope, delta);
                    held = true;
                }
            }
            Bungee* joining = core(scene).connectingRope;
            if (cargo.candy && joining && joining->cut == -1 && joining->liesNearItsLength()) {
                steerRocketByRope(r, joining, delta);
                held = true;
            }
            // Adding is right here because the rotation was rebuilt above without the steering;
            // otherwise the angle would pile up step after step.
            r->rotation += r->steerAngle;
            r->updateRotation();
            // A rope that holds the load weakens the thrust: an impulse of 100 with a factor of
            // 0.6 pushes with 60.
            const float strength = held ? r->impulse * r->impulseFactor : r->impulse;
            // At rotation 0 the thrust points to -x, which is why load() takes 180 off the
            // design's angle.
            const Vector axis = vectRotate(Vector{-1, 0}, r->angleRadians);
            p->applyImpulseDelta(Vector{axis.x * strength, axis.y * strength}, step);
            p->gravity = Vector{0, 0};
            r->point->pos = p->pos;
            // The -1 test comes first, so an endless rocket's time is not touched. Otherwise a
            // time of 3 lasts three seconds of delta.
            if (r->time != NEVER_BURNS_OUT && moveVariableToTarget(&r->time, 0, BURN_SPEED, delta)) {
                *cargo.carrier = nullptr;
                r->state = ROCKET_EXHAUSTED;
                restoreGravity(p);
                r->stopAnimation();
            }
        }
        if (r->state == ROCKET_CAPTURING) {
            // A cargo already at the nozzle has arrived: moving a value at its target reports no
            // arrival, and the rocket would pull for ever.
            const bool arrived = d == 0 || moveVariableToTarget(&d, 0, PULL_SPEED, delta);
            if (!arrived) {
                // At 400 px/s a gap of 100 closes in a quarter of a second. The shorter length
                // takes effect through the relaxation passes of the next call.
                r->point->changeRestLengthToFor(d, p);
            } else {
                r->state = ROCKET_FLYING;
                stopDead(p);
                // With prevPos at pos the flight starts from rest, without the speed the pull
                // gave.
                p->prevPos = p->pos;
            }
        }
    }

    // A switched-off rocket catches no candy. Weights need no such test here, since stage() does
    // not call their handlers for a rocket that is switched off.
    const bool mayCatch = r->state == ROCKET_IDLE && !(cargo.candy && core(scene).events.switchedOff(r));
    if (!mayCatch || !objectsIntersectRotatedWithUnrotated(r, cargo.object))
        return;
    if (cargo.candy)
        core(scene).events.candyFreed(cargo.candy->candyIndex);
    // From here the load leads the rocket, so its own path must stop moving it.
    if (r->mover)
        r->mover->pause();
    r->startRotation = r->rotation;
    // The limit starts at the present distance, so the catch itself does not jerk either point.
    r->point->addConstraintwithRestLengthofType(p, d, Constraint::NOT_MORE_THAN);
    r->state = ROCKET_CAPTURING;
    cargo.stopSpin();
    p->prevPos = p->pos;
    // A load that is already weightless, such as one taken from another rocket, keeps its v and a;
    // its prevPos is reset either way.
    if (!p->disableGravity)
        stopDead(p);
    p->disableGravity = true;
    // The former rocket must be spent before the carrier is overwritten, as the load's field is
    // the way to reach it.
    if (*cargo.carrier && *cargo.carrier != r)
        burnOut(*cargo.carrier);
    playSound(SET_SND_ROCKET_START);
    playSound(SET_SND_ROCKET_FLY, -1);
    *cargo.carrier = r;
    // Lets go of a finger that was turning the rocket.
    r->touchIndex = -1;
    // The zero mark for the turning above: later steps add just the difference from this angle.
    r->capturedRotation = cargo.rotationAtCatch(r);

    RocketSparks* sparks = RocketSparks::alloc()->initWith(r->rotation);
    RocketClouds* clouds = RocketClouds::alloc()->initWith(r->rotation);
    for (ParticlesSystem* emitter : {static_cast<ParticlesSystem*>(sparks), static_cast<ParticlesSystem*>(clouds)})
        burst(emitter, core(scene).lowerAnimations, Vector{r->x, r->y}, 0);
    // The two references from alloc are dropped after the pool and the rocket have been given the
    // emitters, not before.
    r->setEmitters(sparks, clouds);
    sparks->release();
    clouds->release();
}

void RocketSystem::steerRocketByRope(Rocket* r, Bungee* rope, float delta)
{
    ConstraintedPoint* last = rope->parts ? rope->parts->lastObject() : nullptr;
    if (!last || !rope->head)
        return;
    // Runs from the rope's last part to its head. With the head 100 straight above, dx is 0 and dy
    // is -100: the two headings are 0 and -180 degrees, thrust to the left or to the right.
    const double dx = static_cast<double>(rope->head->pos.x - last->pos.x);
    const double dy = static_cast<double>(rope->head->pos.y - last->pos.y);
    // With either of these the thrust points across the rope, one way or the other.
    const double a1 = std::atan2(dx, -dy);
    const double a2 = std::atan2(-dx, dy);
    const double rotation = static_cast<double>(r->rotation) * M_PI / 180.0;
    r->steerAngle = angleTo0_360(r->steerAngle);
    // Both candidates are relative to the rocket's rotation, which does not yet hold the steering;
    // adding the chosen angle later gives the heading across the rope.
    const float c1 = GameScene::nearestAngleToFrom(r->steerAngle, degrees(a1 - rotation));
    const float c2 = GameScene::nearestAngleToFrom(r->steerAngle, degrees(a2 - rotation));
    // The nearer of the two is taken, so the rocket does not swing round through the rope; a tie
    // goes to c2.
    const float target =
        GameScene::minAngleBetweenAandB(r->steerAngle, c1) < GameScene::minAngleBetweenAandB(r->steerAngle, c2) ? c1 : c2;
    // The turn is gradual: 45 degrees take half a second of delta.
    moveVariableToTarget(&r->steerAngle, target, STEER_SPEED, delta);
}

void RocketSystem::releaseCargo(Cargo& cargo)
{
    *cargo.carrier = nullptr;
    if (cargo.point)
        restoreGravity(cargo.point);
    stopSound(SET_SND_ROCKET_FLY);
}

// Lets go of the loads that still name this rocket. Weights that are no longer live are passed
// over and keep their field.
void RocketSystem::exhausted(Rocket* rocket)
{
    if (!rocket)
        return;
    for (int i = 0; core(scene).candies && i < core(scene).candies->count(); i++) {
        Candy* c = core(scene).candies->objectAtIndex(i);
        if (!c || c->rocket != rocket)
            continue;
        // releaseCargo reads just the point and the carrier, so the rest may stay null.
        Cargo cargo;
        cargo.point = scene.getCandyMatPoint(c->candyIndex);
        cargo.carrier = &c->rocket;
        releaseCargo(cargo);
    }
    core(scene).events.weights.each([&](Weight* w) {
        if (!w->live() || w->rocket != rocket)
            return;
        Cargo cargo;
        cargo.point = w->point;
        cargo.carrier = &w->rocket;
        releaseCargo(cargo);
    });
}

// Ends the engine without touching the loads' rocket fields itself.
void RocketSystem::spendRocket(Rocket* rocket)
{
    if (!rocket)
        return;
    rocket->state = ROCKET_EXHAUSTED;
    rocket->stopAnimation();
}

void RocketSystem::burnOut(Rocket* rocket)
{
    // A rocket already exhausted is left alone, so its animation is not stopped a second time.
    if (!rocket || rocket->state == ROCKET_EXHAUSTED)
        return;
    spendRocket(rocket);
}

void RocketSystem::ropeTiedToLoad(Rocket* rocket)
{
    if (!rocket)
        return;
    // The steering reached so far moves into the base angle, so the heading does not jump: 90 with
    // a steer of 20 becomes 110 with a steer of 0.
    rocket->startRotation += rocket->steerAngle;
    rocket->steerAngle = 0;
    rocket->touchIndex = -1;
    rocket->rotating = false;
}
