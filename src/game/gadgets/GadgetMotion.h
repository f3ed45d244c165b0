#pragma once
// What several gadgets do alike: follow their path mover, and lay out points of their body about
// the unrotated position before turning them with the element.
#include "math/ValueTypes.h"

class GameObject;

// The mover's update by delta; the element takes its position, and its angle (through
// rotateWithBB once the bounding box has been turned). The element must have a mover.
void followMover(GameObject* element, float delta);

// Each of the n points turned by radians about (cx, cy) with the table sine and cosine.
void turnPoints(const Vector* points, Vector* turned, int n, double radians, float cx, float cy);
