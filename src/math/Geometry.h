#pragma once
// Intersection tests, angle normalisation and rotation helpers shared by the game objects, the
// game scene and some widgets. Pure functions on logical-pixel values; angles in degrees unless
// the name says radians.
#include "math/ValueTypes.h"

// Segment (x1, y1)-(x2, y2) against segment (x3, y3)-(x4, y4); touching ends count, and two
// segments on one line count as crossing whether or not they overlap.
bool lineInLine(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);

// Separating-axis test of b against the two axes of a. Both boxes are four corners in order
// around the box: a[1] and a[3] are the neighbours of a[0].
bool overlaps1Way(const Vector* a, const Vector* b);

// Oriented boxes given by their corners in order (top-left, top-right, bottom-right, bottom-left).
bool obbInOBB(Vector a0, Vector a1, Vector a2, Vector a3, Vector b0, Vector b1, Vector b2, Vector b3);

// Segment against the rectangle [rx, rx + rw] x [ry, ry + rh]; the border is inside.
bool lineInRect(float x1, float y1, float x2, float y2, float rx, float ry, float rw, float rh);

// The part of `inner` inside `outer`, with x and y relative to outer's origin. When the two do
// not overlap the width or the height comes out zero or negative.
Rectangle rectInRectIntersection(Rectangle outer, Rectangle inner);

// Brings degrees into [0, 360]; positive multiples of 360 give 360.
float angleTo0_360(float degrees);

// p turned about c by the angle whose cosine and sine the caller computed once.
Vector rotatePreCalc(const Vector& p, const Vector& c, float cosA, float sinA);
