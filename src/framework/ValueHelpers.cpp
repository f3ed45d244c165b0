/*
 * Builds and turns vectors from table sine and cosine; a positive angle turns +x towards +y.
 */
#include "framework/ValueHelpers.h"

#include "math/FastMath.h"

Vector vectForAngle(float a)
{
    return vect(fmCos(a), fmSin(a));
}

Vector vectRotate(const Vector& v, double a)
{
    float c = fmCos(static_cast<float>(a));
    float s = fmSin(static_cast<float>(a));
    return vect(c * v.x - s * v.y, s * v.x + c * v.y);
}

Vector vectRotateAround(const Vector& v, double a, float cx, float cy)
{
    float c = fmCos(static_cast<float>(a));
    float s = fmSin(static_cast<float>(a));
    // The offset from the centre is turned and the centre added back, so (cx, cy) stays put.
    float dx = v.x - cx;
    float dy = v.y - cy;
    return vect(c * dx - s * dy + cx, c * dy + s * dx + cy);
}
