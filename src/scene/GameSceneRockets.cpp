// GameScene: rockets, bombs and axes. A rocket catches the candy, bomb or axe its box meets, pulls
// it to its nozzle, then flies it under thrust until its burn time runs out; a bomb goes off and
// throws what is near away; an axe cuts the chains it comes close to. The step calls the handlers
// once per fixed step; the rocket tells the scene when it has shrunk away (exhausted).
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
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using namespace scenekit;

namespace {

// Three handlers wrap a list entry in a short-lived Cargo and pass it to handleRocketCargo, which
// runs one state machine for candies, bombs and axes: idle, capturing, flying, exhausted. The tie
// between rocket and cargo is the rocket pointer kept in the cargo object, which Cargo writes
// through. Gravity goes off at the catch and has to come back when the cargo is let go, at
// burn-out or through exhausted and releaseCargo. An explosion spends the bomb's rocket and leaves
// the bomb's removal to a delayed bombFX. Chain cutting works from the axe's point, carried or
// not.
constexpr float PULL_SPEED = 400.0f;      // px/s toward the nozzle
constexpr int PULL_PASSES = 30;           // extra relaxation passes a step while pulling
constexpr float STEER_SPEED = 90.0f;      // degrees/s
constexpr float BURN_SPEED = 1.0f;        // burn time used a second
constexpr float NEVER_BURNS_OUT = -1.0f;
constexpr float BLAST_REACH = 400.0f;
// Impulse for each pixel the target is inside the reach. The 400 repeats BLAST_REACH, so changing
// the reach alone also changes the strongest push, now just under 3 * 400 = 1200.
constexpr float BLAST_STRENGTH = 1200.0f / 400.0f;
constexpr float BOMB_FX_DELAY = 0.1f;
constexpr int BOMB_DEBRIS = 7;
constexpr float CHAIN_CUT_REACH = 64.0f;
constexpr int CHAIN_LINKS = 2;
constexpr int CHAIN_SPARKS = 10;

float degrees(double radians)
{
    return static_cast<float>(radians * 180.0 / M_PI);
}

// Still and weightless as far as the last step goes: no displacement, speed or acceleration.
void stopDead(ConstraintedPoint* p)
{
    // The position and prevPos are left alone; both callers also set prevPos to pos, so that no
    // motion is left between the two.
    p->posDelta = Vector{0, 0};
    p->v = Vector{0, 0};
    p->a = Vector{0, 0};
    p->aStep = Vector{0, 0};
}

void restoreGravity(ConstraintedPoint* p)
{
    p->disableGravity = false;
    // Clearing the flag alone is not enough, because flight sets the gravity vector to zero in
    // every step.
    p->gravity = Vector{0, MaterialPoint::kGravity * p->weight};
}

// A rocket that is spent never burns again: spending it twice would stop another rocket's sounds.
void spend(Rocket* r)
{
    if (!r || r->state == ROCKET_EXHAUSTED)
        return;
    r->state = ROCKET_EXHAUSTED;
    r->stopAnimation();
}

// A one-shot effect of an element file, ended by the pool; null when the file is not loaded.
FlashAnimation* oneShot(int resource, int scene, AnimationsPool* pool, Vector at)
{
    FlashAnimation* fx = FlashAnimation::createWithRes(resource);
    if (!fx)
        return nullptr;
    fx->setTimelineLoopType(scene, LOOP_NONE);
    fx->anchor = CENTER;
    fx->x = at.x;
    fx->y = at.y;
    fx->setDelegate(pool);
    fx->playTimeline(scene);
    pool->addChild(fx);
    return fx;
}

// The pool becomes both delegate and parent. The caller still owns the reference it got from alloc
// and has to release it afterwards.
void burst(ParticlesSystem* system, AnimationsPool* pool, Vector at, int n)
{
    system->delegate = pool;
    system->x = at.x;
    system->y = at.y;
    system->startSystem(n);
    pool->addChild(system);
}

} // namespace

// What a rocket carries: a candy, a bomb or an axe, seen the same way.
struct GameScene::Cargo {
    // The handlers set exactly one of candy, bomb and axe. exhausted sets none of them, only point
    // and carrier, so releaseCargo must not ask for a rotation: without a candy or bomb,
    // followedRotation reads the axe.
    Candy* candy = nullptr;
    Bomb* bomb = nullptr;
    Axe* axe = nullptr;
    GameObject* object = nullptr; // its box
    ConstraintedPoint* point = nullptr;
    // Address of the rocket pointer inside the candy, bomb or axe, so a write here changes the
    // object itself and outlasts this struct.
    Rocket** carrier = nullptr;

    // The rotation a carrying rocket turns with.
    float followedRotation(const Rocket* r) const
    {
        // The candy's rotation is read from its first-half child, not from the candy; without that
        // child it counts as 0.
        if (candy) {
            BaseElement* picture = candy->getChild(CANDY_CHILD_FIRST_HALF);
            return picture ? picture->rotation : 0;
        }
        if (bomb)
            return bomb->rotation;
        return r->isRotatable ? axe->rotation : axe->ropeAngle;
    }
    // The rotation kept at the catch: the axe's own, whatever the rocket.
    float rotationAtCatch(const Rocket* r) const { return axe ? axe->rotation : followedRotation(r); }
    void stopSpin() const
    {
        if (candy)
            candy->rotateDelta = 0;
        if (axe)
            axe->rotateDelta = 0;
    }
};

void GameScene::handleRocketAndCandy(Rocket* rocket, float frameDelta, float step)
{
    for (int i = 0; rocket && candies && i < candies->count(); i++) {
        Candy* candy = candies->objectAtIndex(i);
        ConstraintedPoint* point = candy ? getCandyMatPoint(candy->candyIndex) : nullptr;
        if (!point)
            continue;
        Cargo cargo;
        cargo.candy = candy;
        cargo.object = candy;
        cargo.point = point;
        cargo.carrier = &candy->rocket;
        // For a candy, step serves as both times, so its pull, steering and burn ignore
        // frameDelta, unlike those of bombs and axes.
        handleRocketCargo(rocket, cargo, step, step);
    }
}

void GameScene::handleRocketAndAxe(Rocket* rocket, float frameDelta, float step)
{
    for (int i = 0; rocket && axes && i < axes->count(); i++) {
        Axe* axe = axes->objectAtIndex(i);
        if (!axe || !axe->point)
            continue;
        Cargo cargo;
        cargo.axe = axe;
        cargo.object = axe;
        cargo.point = axe->point;
        cargo.carrier = &axe->rocket;
        handleRocketCargo(rocket, cargo, frameDelta, step);
    }
}

void GameScene::handleRocketAndBomb(Rocket* rocket, float frameDelta, float step)
{
    for (int i = 0; rocket && bombs && i < bombs->count(); i++) {
        Bomb* bomb = bombs->objectAtIndex(i);
        // An exploded bomb stays in the list until bombFX runs, and must not be caught or flown in
        // that time.
        if (!bomb || !bomb->point || bomb->exploded)
            continue;
        Cargo cargo;
        cargo.bomb = bomb;
        cargo.object = bomb;
        cargo.point = bomb->point;
        cargo.carrier = &bomb->rocket;
        handleRocketCargo(rocket, cargo, frameDelta, step);
    }
}

// Runs one step for one rocket and cargo pair. The blocks stand in such an order that a pair
// changes state at most once a call: a catch starts pulling in the next call, and an arrival
// starts thrust in the next.
void GameScene::handleRocketCargo(Rocket* r, Cargo& cargo, float delta, float step)
{
    ConstraintedPoint* p = cargo.point;
    float d = distance(p->pos, r->point->pos);

    if (*cargo.carrier == r) {
        if (r->state == ROCKET_CAPTURING) {
            // The constraint between the two points is relaxed repeatedly here, so that the
            // shortened rest length from the last step really draws them together.
            for (int k = 0; k < PULL_PASSES; k++) {
                p->satisfyConstraints();
                r->point->satisfyConstraints();
            }
        }
        // The rocket keeps the angle it had to its cargo at the catch. With startRotation 90,
        // capturedRotation 30 and the cargo now at 50, it turns to 50 + 90 - 30 = 110.
        if (r->state == ROCKET_CAPTURING || r->state == ROCKET_FLYING)
            r->rotation = angleTo0_360(cargo.followedRotation(r) + r->startRotation - r->capturedRotation);
        if (r->state == ROCKET_FLYING) {
            cargo.stopSpin();
            bool held = false;
            for (int i = 0; grabs && i < grabs->count(); i++) {
                Grab* g = grabs->objectAtIndex(i);
                Bungee* rope = g ? g->rope : nullptr;
                // Only an uncut, stretched rope that ends at this cargo steers the rocket. Each
                // such rope steers in turn, so two of them can move steerAngle twice in one step.
                if (rope && rope->tail == p && rope->cut == -1 && rope->stretchLevel > 0) {
                    steerRocketByRope(r, rope, delta);
                    held = true;
                }
            }
            if (cargo.candy && connectingRope && connectingRope->cut == -1 && connectingRope->parts &&
                connectingRope->parts->count() > 0) {
                ConstraintedPoint* last = connectingRope->parts->lastObject();
                const int length = connectingRope->getLength();
                const float span = distance(connectingRope->head->pos, last->pos);
                // The connecting rope counts as taut when its end-to-end span is within a quarter
                // of its length. For length 100, a span of 124 passes (24 < 25) and 125 does not;
                // a length below 4 never passes, as the integer quarter is 0.
                if (std::abs(static_cast<int>(span - static_cast<float>(length))) < length / 4) {
                    steerRocketByRope(r, connectingRope, delta);
                    held = true;
                }
            }
            // The rotation was rebuilt from the cargo above, so the steering is added once a step
            // and does not pile up. Without a taut rope, steerAngle keeps its last value and still
            // applies.
            r->rotation += r->steerAngle;
            r->updateRotation();
            const float strength = held ? r->impulse * r->impulseFactor : r->impulse;
            const Vector axis = vectRotate(Vector{-1, 0}, r->angleRadians);
            // Thrust acts on the cargo's point, and the rocket's point is then copied from it. At
            // angle 0 the push is to the left, along (-1, 0).
            p->applyImpulseDelta(Vector{axis.x * strength, axis.y * strength}, step);
            p->gravity = Vector{0, 0};
            r->point->pos = p->pos;
            // Burn time runs only in flight, not during the pull: a time of 3 gives three seconds
            // of thrust. The carrier is cleared here, so exhausted later finds nothing to release
            // for this cargo.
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
                // The limit shrinks by the pull speed: from d = 100 with a delta of 0.02 it
                // becomes 100 - 400 * 0.02 = 92.
                r->point->changeRestLengthToFor(d, p);
            } else {
                // Speed gained during the pull is wiped, so that flight starts from rest and only
                // thrust moves the cargo.
                r->state = ROCKET_FLYING;
                stopDead(p);
                p->prevPos = p->pos;
            }
        }
    }

    // Being idle is what limits a rocket to one cargo: the first catch changes the state, and
    // later cargoes in the same loop are refused. A fan stream blocks candies only.
    const bool mayCatch = r->state == ROCKET_IDLE && !(cargo.candy && r->inFanStream);
    if (!mayCatch || !objectsIntersectRotatedWithUnrotated(r, cargo.object))
        return;
    if (cargo.candy && cargo.candy->bubble)
        bubbles.popCandyBubble(cargo.candy->candyIndex);
    if (r->mover)
        r->mover->pause();
    // Must be saved before the next step overwrites the rotation; together with capturedRotation
    // it fixes the angle between rocket and cargo.
    r->startRotation = r->rotation;
    // Starts at the present distance, so the catch itself causes no jerk. The cargo may come
    // closer but not drift farther away.
    r->point->addConstraintwithRestLengthofType(p, d, Constraint::NOT_MORE_THAN);
    r->state = ROCKET_CAPTURING;
    cargo.stopSpin();
    p->prevPos = p->pos;
    // A cargo whose gravity is already off, such as one taken from another rocket, keeps its speed
    // and acceleration values; only its prevPos is reset.
    if (!p->disableGravity)
        stopDead(p);
    p->disableGravity = true;
    // The former rocket is spent before the new sounds start, since stopping it could silence
    // them. The carrier is then overwritten, so when the old rocket reports exhausted, this cargo
    // no longer matches and its gravity stays off.
    if (*cargo.carrier && *cargo.carrier != r)
        spend(*cargo.carrier);
    playSound(SET_SND_ROCKET_START);
    playSound(SET_SND_ROCKET_FLY, -1);
    *cargo.carrier = r;
    r->touchIndex = -1;
    r->capturedRotation = cargo.rotationAtCatch(r);

    RocketSparks* sparks = RocketSparks::alloc()->initWith(r->rotation);
    RocketClouds* clouds = RocketClouds::alloc()->initWith(r->rotation);
    for (ParticlesSystem* emitter : {static_cast<ParticlesSystem*>(sparks), static_cast<ParticlesSystem*>(clouds)})
        burst(emitter, lowerAnimations, Vector{r->x, r->y}, 0);
    r->setEmitters(sparks, clouds);
    sparks->release();
    clouds->release();
}

// Turns steerAngle, the offset added to the rotation taken from the cargo, toward the nearer of
// two directions across the rope. It expects r->rotation without that offset, as handleRocketCargo
// has it at this point.
void GameScene::steerRocketByRope(Rocket* r, Bungee* rope, float delta)
{
    ConstraintedPoint* last = rope->parts ? rope->parts->lastObject() : nullptr;
    if (!last || !rope->head)
        return;
    const double dx = static_cast<double>(rope->head->pos.x - last->pos.x);
    const double dy = static_cast<double>(rope->head->pos.y - last->pos.y);
    // With either of these the thrust points across the rope, one way or the other.
    const double a1 = std::atan2(dx, -dy);
    // For a head 100 straight above the last point, dx = 0 and dy = -100: a1 is 0, thrust to the
    // left, and a2 is half a turn away, thrust to the right.
    const double a2 = std::atan2(-dx, dy);
    const double rotation = static_cast<double>(r->rotation) * M_PI / 180.0;
    r->steerAngle = angleTo0_360(r->steerAngle);
    const float c1 = nearestAngleToFrom(r->steerAngle, degrees(a1 - rotation));
    const float c2 = nearestAngleToFrom(r->steerAngle, degrees(a2 - rotation));
    // With that rope, steerAngle 0 and the rocket at 30 degrees, the candidates lie 30 and 150
    // degrees away, so the first wins and brings the rocket back to 0. A tie goes to c2.
    const float target =
        minAngleBetweenAandB(r->steerAngle, c1) < minAngleBetweenAandB(r->steerAngle, c2) ? c1 : c2;
    // The turn is gradual: with a delta of 0.02, at most 1.8 degrees a call.
    moveVariableToTarget(&r->steerAngle, target, STEER_SPEED, delta);
}

void GameScene::releaseCargo(Cargo& cargo)
{
    *cargo.carrier = nullptr;
    // The point can be null for a candy, as getCandyMatPoint may find none.
    if (cargo.point)
        restoreGravity(cargo.point);
    stopSound(SET_SND_ROCKET_FLY);
}

// Frees whatever still names this rocket, which is the case when it was spent from outside rather
// than burned out in flight.
void GameScene::exhausted(Rocket* rocket)
{
    if (!rocket)
        return;
    for (int i = 0; candies && i < candies->count(); i++) {
        Candy* c = candies->objectAtIndex(i);
        if (!c || c->rocket != rocket)
            continue;
        Cargo cargo;
        cargo.point = getCandyMatPoint(c->candyIndex);
        cargo.carrier = &c->rocket;
        releaseCargo(cargo);
    }
    for (int i = 0; bombs && i < bombs->count(); i++) {
        Bomb* b = bombs->objectAtIndex(i);
        // An exploded bomb still names its rocket but is about to be removed, so it gets no
        // gravity back.
        if (!b || b->exploded || b->rocket != rocket)
            continue;
        Cargo cargo;
        cargo.point = b->point;
        cargo.carrier = &b->rocket;
        releaseCargo(cargo);
    }
    for (int i = 0; axes && i < axes->count(); i++) {
        Axe* a = axes->objectAtIndex(i);
        if (!a || a->rocket != rocket)
            continue;
        Cargo cargo;
        cargo.point = a->point;
        cargo.carrier = &a->rocket;
        releaseCargo(cargo);
    }
}

// Pushes everything near away at once, but only marks the bomb as exploded. It stays in the list
// until bombFX removes it, so callers looping over the bombs keep valid indexes.
void GameScene::boomBoomBomb(Bomb* bomb, float step)
{
    if (!bomb || !bomb->point)
        return;
    const Vector at = bomb->point->pos;
    oneShot(SET_FX_BOMB_EXPLOSION, FX_BOMB_EXPLOSION_SCENE1, animations, at);
    if (dispatcher)
        dispatcher->callObjectSelectorParamafterDelay(bomb, bombFX, this, BOMB_FX_DELAY);
    // The bomb keeps naming its rocket.
    spend(bomb->rocket);
    playSound(SET_SND_BOMB_EXPLOSION);

    // The push falls off linearly with distance and reaches 0 at the edge. At d = 100 straight to
    // the right, k is 300 and the impulse is (900, 0).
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
    for (int i = 0; candies && i < candies->count(); i++) {
        Candy* c = candies->objectAtIndex(i);
        ConstraintedPoint* p = c ? getCandyMatPoint(c->candyIndex) : nullptr;
        if (p && !c->isDriven)
            blast(p);
    }
    for (int i = 0; bombs && i < bombs->count(); i++)
        if (Bomb* other = bombs->objectAtIndex(i); other && other != bomb && !other->exploded && other->point)
            blast(other->point);
    for (int i = 0; axes && i < axes->count(); i++)
        if (Axe* a = axes->objectAtIndex(i); a && a->point)
            blast(a->point);

    releaseRopeForTheCandy(bomb->pointIndex, false);
    bomb->exploded = true;
    acBombExploded50->increment(1);
}

// Delayed half of the explosion: adds the debris and takes the bomb out of the list. The pointer
// is compared, not followed, until it is matched with a listed bomb.
void GameScene::bombFX(void* bomb, YObject* sceneObject)
{
    GameScene* scene = dynamic_cast<GameScene*>(sceneObject);
    if (!scene || !scene->bombs)
        return;
    // Found by address only: a bomb that has left the list may be gone.
    for (int i = 0; i < scene->bombs->count(); i++) {
        Bomb* b = scene->bombs->objectAtIndex(i);
        if (!b || static_cast<void*>(b) != bomb)
            continue;
        BombBreak* debris = BombBreak::alloc()->init();
        burst(debris, scene->animations, b->point ? b->point->pos : Vector{b->x, b->y}, BOMB_DEBRIS);
        debris->release();
        // Has to come before the removal, which may drop the last reference to the bomb.
        scene->sockSystem().cancelTeleport(b);
        scene->bombs->removeObjectAtIndex(i);
        return;
    }
}

void GameScene::cutTheUnbreakable(Axe* axe)
{
    if (!axe || !axe->point)
        return;
    const Vector at = axe->point->pos;
    // An axe inside a fan cuts nothing.
    if (fans.fanAt(at.x, at.y))
        return;

    // Gives the lowest index in reach, not the nearest point: distances of 90, 60 and 10 give 1.
    // It gives -1 when none is in reach.
    auto firstNear = [at](Bungee* rope, int count) {
        for (int k = 0; k < count; k++) {
            ConstraintedPoint* p = rope->parts->objectAtIndex(k);
            if (p && distance(p->pos, at) <= CHAIN_CUT_REACH)
                return k;
        }
        return -1;
    };
    auto cut = [this, axe](Bungee* rope, int k) {
        playSound(SET_SND_CHAIN_CUT);
        rope->setCut(k);
        chainsCut++;
        return rope->parts->objectAtIndex(k)->pos;
    };

    for (int i = 0; grabs && i < grabs->count(); i++) {
        Grab* g = grabs->objectAtIndex(i);
        Bungee* rope = g ? g->rope : nullptr;
        // A cut other than -1 means the chain is already severed, so it is cut and counted once.
        // One call can still cut several chains.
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

    Bungee* rope = connectingRope;
    if (!rope || connectingRopeBreakable || rope->cut != -1 || !rope->parts || rope->parts->count() < 2)
        return;
    // Its last point is the candy's, never cut.
    const int k = firstNear(rope, rope->parts->count() - 1);
    if (k >= 0)
        chainCutEffects(axe, cut(rope, k));
}

void GameScene::chainCutEffects(Axe* axe, Vector p)
{
    const Vector motion{axe->point->pos.x - axe->point->prevPos.x, axe->point->pos.y - axe->point->prevPos.y};
    // Debris and flash follow the axe's last movement: a motion of (3, 3) gives 45 degrees, and an
    // axe at rest gives 0.
    const float a = degrees(std::atan2(static_cast<double>(motion.y), static_cast<double>(motion.x)));
    ChainBreak* links = ChainBreak::alloc()->initWith(a);
    burst(links, animations, p, CHAIN_LINKS);
    links->release();
    if (FlashAnimation* flash = oneShot(SET_FX_CUT_CHAIN, FX_CUT_CHAIN_SCENE1, animations, p))
        flash->rotation = a;
    ChainFlashLight* sparks = ChainFlashLight::alloc()->init();
    burst(sparks, animations, p, CHAIN_SPARKS);
    sparks->release();
}
