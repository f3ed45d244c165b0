/*
 * Turns a gadget's body points, one by one, about a common centre.
 */
#include "game/gadgets/GadgetMotion.h"

#include "framework/ValueHelpers.h"

void turnPoints(const Vector* points, Vector* turned, int n, double radians, float cx, float cy)
{
    for (int i = 0; i < n; i++)
        turned[i] = vectRotateAround(points[i], radians, cx, cy);
}
