#pragma once
// Rules that bombs and axes share as the weights a rope may hold, and the one-shot effects of the
// gadgets. Internal to src/scene.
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

// The bubble a weight floats in, made invisible: its child 3.
constexpr int BUBBLE_CHILD = 3;
void addBubble(GameObject* weight);
// A weight in a bubble floats up, damped by its own speed.
void liftInBubble(ConstraintedPoint* p, float step);
float squaredDistance(Vector a, Vector b);

// A one-shot effect of an element file, ended by the pool; null when the file is not loaded.
FlashAnimation* oneShot(int resource, int scene, AnimationsPool* pool, Vector at);
// n particles of the system at `at`, ended by the pool.
void burst(ParticlesSystem* system, AnimationsPool* pool, Vector at, int n);

// A rocket that carries a weight has its engine's sound stopped and resumed with the level's.
template <class T> void stopRocketSounds(YArray<T>* weights)
{
    scenekit::forEach(weights, [](T* w) {
        if (w->rocket)
            scenekit::stopSound(SET_SND_ROCKET_FLY, 1);
    });
}

template <class T> void resumeRocketSounds(YArray<T>* weights)
{
    scenekit::forEach(weights, [](T* w) {
        if (w->rocket)
            scenekit::playSound(SET_SND_ROCKET_FLY, -1);
    });
}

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
