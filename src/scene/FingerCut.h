#pragma once
// FingerCut: one straight piece of a finger's cut trail, from where the finger was to where it
// moved. The scene keeps the pieces of each finger in a list, fades them through the colour's
// alpha and draws the list as one ribbon; a piece has no behaviour of its own. Main thread only.
#include <vector>

#include "framework/YObject.h"
#include "math/ValueTypes.h"

class FingerCut : public YObject {
public:
    Y_OBJECT_ALLOC(FingerCut)

    // A piece with every field zero, autoreleased: the caller fills it.
    static FingerCut* create() { return allocAndAutorelease(); }

    Vector start; // world point: the finger's previous point
    Vector end;   // world point: the finger's point at this move
    RGBAColor color; // white when made; the alpha is the life left
};

// The ribbon drawn along a trail through its n + 1 points (the oldest piece's start, then every
// piece's end): a triangle strip of 4n vertices sampled on the curve through the points, white
// from a half-width of 1 at the old end, growing toward the finger and closing to 1 short of it.
// Empty for fewer than two points and for points that all coincide.
void cutRibbon(const std::vector<Vector>& points, std::vector<Vector>& vertices);
