/*
 * Starts the short effects of gadgets and hands their ending to a pool. Each function places an
 * element at a point, makes the pool its delegate, starts it and adds it to the pool as a child.
 * The delegate is set before the start, so that the pool can hear of the end however soon it
 * comes.
 */
#include "scene/WeightRules.h"

#include "game/GameObject.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/Animation.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/particles/ParticlesSystem.h"
#include "graphics/timeline/Timeline.h"
#include "progress/Achievement.h"
#include "scene/SceneIds.h"

using namespace sceneres;

namespace weightrules {

FlashAnimation* oneShot(int resource, int scene, AnimationsPool* pool, Vector at)
{
    FlashAnimation* fx = FlashAnimation::createWithRes(resource);
    if (!fx)
        return nullptr;
    fx->setTimelineLoopType(scene, LOOP_NONE);
    fx->anchor = CENTER;
    scenekit::placeAt(fx, at);
    fx->setDelegate(pool);
    fx->playTimeline(scene);
    pool->addChild(fx);
    return fx;
}

void playFramesOnce(int resource, int last, AnimationsPool* pool, Vector at)
{
    Animation* run = Animation::createWithResID(resource);
    Timeline* t = run->addAnimationWithIDDelayLoopFirstLast(0, 0.05f, LOOP_NONE, quadOf(resource, 0),
                                                            quadOf(resource, last));
    run->setAnchors(CENTER);
    run->setPos(at);
    if (t)
        t->delegate = pool;
    run->playTimeline(0);
    pool->addChild(run);
}

void burst(ParticlesSystem* system, AnimationsPool* pool, Vector at, int n)
{
    // The caller keeps its own reference and releases it afterwards, as the rocket's catch does
    // with its two emitters.
    system->delegate = pool;
    scenekit::placeAt(system, at);
    system->startSystem(n);
    pool->addChild(system);
}

} // namespace weightrules
