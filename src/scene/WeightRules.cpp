#include "scene/WeightRules.h"

#include "game/GameObject.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/Animation.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/particles/ParticlesSystem.h"
#include "scene/SceneIds.h"

using namespace sceneres;

namespace weightrules {

namespace {

constexpr float BUBBLE_LIFT = -35;
constexpr float BUBBLE_DAMPING = 14;

} // namespace

void addBubble(GameObject* weight)
{
    Animation* bubble = Animation::createWithResID(SET_IMG_OBJ_BUBBLE_FLIGHT);
    bubble->playTimeline(bubble->addAnimationDelayLoopFirstLast(0.05f, LOOP_REPLAY, QUAD(SET_IMG_OBJ_BUBBLE_FLIGHT, 0),
                                                                QUAD(SET_IMG_OBJ_BUBBLE_FLIGHT, 12)));
    bubble->setPos(Vector{0, 0});
    bubble->setAnchors(CENTER);
    bubble->visible = false;
    weight->addChildwithID(bubble, BUBBLE_CHILD);
}

void liftInBubble(ConstraintedPoint* p, float step)
{
    p->applyImpulseDelta(Vector{-p->v.x / BUBBLE_DAMPING, BUBBLE_LIFT - p->v.y / BUBBLE_DAMPING}, step);
}

float squaredDistance(Vector a, Vector b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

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

void burst(ParticlesSystem* system, AnimationsPool* pool, Vector at, int n)
{
    system->delegate = pool;
    system->x = at.x;
    system->y = at.y;
    system->startSystem(n);
    pool->addChild(system);
}

} // namespace weightrules
