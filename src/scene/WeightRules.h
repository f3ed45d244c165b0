#pragma once
// Rules that the kinds of weights a rope may hold share, and the one-shot effects of the gadgets.
// Internal to src/scene.
#include "framework/YArray.h"
#include "game/ResourceIds.h"
#include "math/ValueTypes.h"
#include "scene/ElementListSystem.h"
#include "scene/LevelCore.h"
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
float squaredDistance(Vector a, Vector b);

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

// The common part of the systems of weights: loaded, drawn, placed and held the same way whatever
// the kind. Callers see the element's class (the calls are made where the weights are walked).
template <class T> class WeightListSystem : public ElementListSystem<T> {
public:
    // Weights ride streams of air.
    explicit WeightListSystem(GameScene& scene) : ElementListSystem<T>(scene)
    {
        SceneSystem::core(scene).events.airCarried.offer(&this->list_);
    }

    // The kind's weights join the level's weights, in the stage table's order of kinds.
    void offerWeights() { SceneSystem::core(this->scene_).events.weights.offer(&this->list_); }

    // The point of the live weight of held-object slot `slot`: of several, the last in map order.
    ConstraintedPoint* heldPoint(int slot) const { return weightrules::heldPoint(this->list_, slot); }
    // A weight that went off shows until its debris replaces it; one inside a sock is the sock's.
    void draw() { weightrules::drawOutsideSocks(this->list_); }
    // Weights stand where their points are, unless a sock holds them; then their top-left.
    void placeOnPoints() { weightrules::placeOnPoints(this->list_); }

protected:
    ~WeightListSystem() = default;

    // A weight of the map joins the list at rest, numbered by its attribute `number` from
    // `firstSlot` on (an unnumbered one takes the first), its bubble out of sight until it floats.
    void add(T* weight, XMLNode* object, const char* number, int firstSlot)
    {
        weight->update(0, 0, true);
        weight->showBB = false;
        const int n = scenekit::ordinal(object->stringAttr(scenekit::attr(number)));
        weight->pointIndex = firstSlot + (n < 0 ? 0 : n);
        this->list_->addObject(weight);
        weightrules::addBubble(weight);
        calculateTopLeft(weight);
    }
};
