#pragma once
// Rotations of a Vector by the table sine and cosine (angles in radians), so results are
// quantised to one 1024th of a turn and match the rope physics bit for bit.
#include "math/ValueTypes.h"

// (cos a, sin a).
Vector vectForAngle(float a);
// The angle is narrowed to float before the table look-up.
Vector vectRotate(const Vector& v, double a);
Vector vectRotateAround(const Vector& v, double a, float cx, float cy);
