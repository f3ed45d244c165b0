#pragma once
// Rules that bombs and axes share as the weights a rope may hold, and the one-shot effects of the
// gadgets. Internal to src/scene.
#include "math/ValueTypes.h"

class AnimationsPool;
class ConstraintedPoint;
class FlashAnimation;
class GameObject;
class ParticlesSystem;

namespace weightrules {

// The hidden bubble a weight floats in: its child 3.
constexpr int BUBBLE_CHILD = 3;
void addBubble(GameObject* weight);
// A weight in a bubble floats up, damped by its own speed.
void liftInBubble(ConstraintedPoint* p, float step);
float squaredDistance(Vector a, Vector b);

// A one-shot effect of an element file, ended by the pool; null when the file is not loaded.
FlashAnimation* oneShot(int resource, int scene, AnimationsPool* pool, Vector at);
// n particles of the system at `at`, ended by the pool.
void burst(ParticlesSystem* system, AnimationsPool* pool, Vector at, int n);

} // namespace weightrules
