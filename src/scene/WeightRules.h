#pragma once
// Rules that the kinds of weights a rope may hold share, and the one-shot effects of the gadgets.
// Internal to src/scene.
#include "framework/YArray.h"
#include "game/ResourceIds.h"
#include "math/ValueTypes.h"
#include "scene/ElementListSystem.h"
#include "scene/LevelCore.h"
#include "scene/SceneKit.h"
#include "scene/StateWriter.h"

class AnimationsPool;
class ConstraintedPoint;
class FlashAnimation;
class GameObject;
class ParticlesSystem;

namespace weightrules {

// Inline: asked for each weight at every step.
inline float squaredDistance(Vector a, Vector b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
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

// The common part of the systems of weights: loaded, drawn, placed and held the same way whatever
// the kind. Callers see the element's class (the calls are made where the weights are walked).
template <class T> class WeightListSystem : public ElementListSystem<T> {
public:
    // Weights ride streams of air.
    explicit WeightListSystem(GameScene& scene) : ElementListSystem<T>(scene)
    {
        SceneSystem::core(scene).events.airCarried.offer(&this->list_);
    }

    // The kind's weights join the level's weights, in the order of the kinds' table's Weights walk.
    void offerWeights() { SceneSystem::core(this->scene_).events.weights.offer(&this->list_); }

    // The point of the live weight of held-object slot `slot`: of several, the last in map order.
    ConstraintedPoint* heldPoint(int slot) const { return weightrules::heldPoint(this->list_, slot); }
    // A weight that went off shows until its debris replaces it; one on its way through a
    // teleport is drawn where it comes out.
    void draw() { weightrules::drawUnlessAway(this->list_); }
    // Weights stand where their points are, unless a teleport holds them; then their top-left.
    void placeOnPoints() { weightrules::placeOnPoints(this->list_); }

    // The list's digest under `name`: each weight's point, the kind's own fields, then what
    // carries it.
    template <class F> void digestWeights(StateWriter& w, const char* name, F kindFields) const
    {
        const LevelEvents& events = SceneSystem::core(this->scene_).events;
        w.list(name, this->list_, [&w, &events, &kindFields](T* weight) {
            w.point(weight->point);
            kindFields(weight);
            w.carriage(weight, events.weightAloft(weight), events.weightCarried(weight));
        });
    }

protected:
    ~WeightListSystem() = default;

    // A weight of the map joins the list at rest, numbered by its attribute `number` from
    // `firstSlot` on (an unnumbered one takes the first); the kinds that dress weights hear of it.
    void add(T* weight, XMLNode* object, const char* number, int firstSlot)
    {
        weight->update(0, 0, true);
        weight->showBB = false;
        const int n = scenekit::ordinal(object->stringAttr(ascii(number)));
        weight->pointIndex = firstSlot + (n < 0 ? 0 : n);
        this->list_->addObject(weight);
        SceneSystem::core(this->scene_).events.weightMade(weight);
        calculateTopLeft(weight);
    }

    // A weight that fell off the screen leaves the level: its rope lets go, the kinds that follow
    // weights hear of it, and it leaves the list at i.
    void leave(int i, T* weight)
    {
        LevelCore& core = SceneSystem::core(this->scene_);
        this->scene_.releaseRopeForTheCandy(weight->pointIndex, false);
        core.events.weightLeaves(weight);
        core.events.elementLeaves(weight);
        this->list_->removeObjectAtIndex(i);
    }
};
