#pragma once
// Rules that the kinds of weights a rope may hold share, and the one-shot effects of the gadgets.
// Internal to src/scene.
#include "framework/YArray.h"
#include "game/ResourceIds.h"
#include "math/ValueTypes.h"
#include "scene/SceneKit.h"

class AnimationsPool;
class ConstraintedPoint;
class FlashAnimation;
class GameObject;
class ParticlesSystem;

namespace weightrules {

float squaredDistance(Vector a, Vector b);

// The point of the live weight of held-object slot `slot`: of several, the last in list order.
template <class T> ConstraintedPoint* heldPoint(YArray<T>* weights, int slot)
{
    ConstraintedPoint* point = nullptr;
    scenekit::each(weights, [&](T* weight) {
        if (weight->pointIndex == slot && weight->live())
            point = weight->point;
    });
    return point;
}

// A one-shot effect of an element file, ended by the pool; null when the file is not loaded.
FlashAnimation* oneShot(int resource, int scene, AnimationsPool* pool, Vector at);
// Frames 0 to `last` of a picture played once about `at`, 20 a second, ended by the pool.
void playFramesOnce(int resource, int last, AnimationsPool* pool, Vector at);
// n particles of the system at `at`, ended by the pool.
void burst(ParticlesSystem* system, AnimationsPool* pool, Vector at, int n);

// A weight on its way through a teleport is drawn where it comes out, and stays where it went in.
template <class T> void drawUnlessAway(YArray<T>* weights)
{
    scenekit::forEach(weights, [](T* w) {
        if (!w->teleportTarget)
            w->draw();
    });
}

template <class T> void placeOnPoints(YArray<T>* weights)
{
    scenekit::forEach(weights, [](T* w) {
        if (w->point && !w->teleportTarget)
            w->setPos(w->point->pos);
    });
}

} // namespace weightrules
