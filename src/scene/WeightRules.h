#pragma once
// Rules that bombs and axes share as the weights a rope may hold, and the one-shot effects of the
// gadgets. Internal to src/scene.
#include "math/ValueTypes.h"

class AnimationsPool;
class ConstraintedPoint;
class FlashAnimation;
class GameObject;
class ParticlesSystem;
class Rocket;

namespace weightrules {

// The hidden bubble a weight floats in: its child 3.
constexpr int BUBBLE_CHILD = 3;
void addBubble(GameObject* weight);
// A weight in a bubble floats up, damped by its own speed.
void liftInBubble(ConstraintedPoint* p, float step);
// The rocket of a weight that leaves the level burns out with it.
void spendRocket(Rocket* rocket);
// A rocket that is spent never burns again: spending it twice would stop another rocket's sounds.
void burnOut(Rocket* rocket);
float squaredDistance(Vector a, Vector b);

// A one-shot effect of an element file, ended by the pool; null when the file is not loaded.
FlashAnimation* oneShot(int resource, int scene, AnimationsPool* pool, Vector at);
// n particles of the system at `at`, ended by the pool.
void burst(ParticlesSystem* system, AnimationsPool* pool, Vector at, int n);

} // namespace weightrules
