#pragma once
// Rules that the kinds of weights a rope may hold share, and the one-shot effects of the gadgets.
// Internal to src/scene.
#include "framework/YArray.h"
#include "game/ResourceIds.h"
#include "math/ValueTypes.h"
#include "scene/SceneKit.h"

class AnimationsPool;
class BubbleSystem;
class ConstraintedPoint;
class FlashAnimation;
class GameObject;
class ParticlesSystem;

namespace weightrules {

// The bubble a weight floats in, made invisible: its child 3.
constexpr int BUBBLE_CHILD = 3;
void addBubble(GameObject* weight);
// A weight in a bubble floats up, damped by its own speed.
void liftInBubble(ConstraintedPoint* p, float step);
// Inline: asked for each weight at every step.
inline float squaredDistance(Vector a, Vector b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The side of the square about a weight in a bubble that a touch pops.
constexpr float BUBBLE_BOX = 120.0f;
// The bubble's picture hides and the bubble pops where the weight is.
void popBubbleOf(GameObject* weight, BubbleSystem& bubbles);

// A touch on a live weight in a bubble pops the bubble: the first in list order; true when one did.
template <class T> bool popBubbleAt(YArray<T>* weights, Vector w, BubbleSystem& bubbles)
{
    for (int i = 0; weights && i < weights->count(); i++) {
        T* weight = weights->objectAtIndex(i);
        if (!weight || !weight->live() || !weight->inBubble || !weight->point)
            continue;
        if (!scenekit::inBox(w, weight->point->pos, BUBBLE_BOX))
            continue;
        weight->inBubble = false;
        popBubbleOf(weight, bubbles);
        return true;
    }
    return false;
}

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

// A weight inside a sock is drawn by the sock, and stays where it went in.
template <class T> void drawOutsideSocks(YArray<T>* weights)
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
