#pragma once
// What several gadgets do alike: lay out points of their body about the unrotated position before
// turning them with the element.
#include "math/ValueTypes.h"

// Each of the n points turned by radians about (cx, cy) with the table sine and cosine.
void turnPoints(const Vector* points, Vector* turned, int n, double radians, float cx, float cy);
