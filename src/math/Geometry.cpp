#include "math/Geometry.h"

#include <cmath>

bool lineInLine(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
{
    // Worked about the midpoints: A/D and B/D are the crossing's places along each segment in
    // half-lengths from its midpoint, so both must lie in [-1, 1].
    float sx = (x3 - x1) + x4 - x2;
    float sy = (y3 - y1) + y4 - y2;
    float d = (y2 - y1) * (x4 - x3) - (x2 - x1) * (y4 - y3);
    float a = (x4 - x3) * sy - (y4 - y3) * sx;
    if (std::fabs(a) > std::fabs(d))
        return false;
    float b = (x2 - x1) * sy - (y2 - y1) * sx;
    return std::fabs(b) <= std::fabs(d);
}

bool overlaps1Way(const Vector* a, const Vector* b)
{
    Vector axis[2] = {{a[1].x - a[0].x, a[1].y - a[0].y}, {a[3].x - a[0].x, a[3].y - a[0].y}};
    float origin[2];
    for (int k = 0; k < 2; ++k) {
        float lengthSq = axis[k].x * axis[k].x + axis[k].y * axis[k].y;
        // A box with no extent along this axis cannot separate anything on it; dividing by zero
        // would only turn every projection into NaN.
        if (lengthSq != 0.0f) {
            axis[k].x /= lengthSq;
            axis[k].y /= lengthSq;
        }
        origin[k] = a[0].x * axis[k].x + a[0].y * axis[k].y;
    }
    for (int k = 0; k < 2; ++k) {
        float t = b[0].x * axis[k].x + b[0].y * axis[k].y;
        float tMin = t;
        float tMax = t;
        for (int i = 1; i < 4; ++i) {
            t = b[i].x * axis[k].x + b[i].y * axis[k].y;
            if (t < tMin)
                tMin = t;
            else if (t > tMax)
                tMax = t;
        }
        if (tMin > origin[k] + 1.0f || tMax < origin[k])
            return false;
    }
    return true;
}

bool obbInOBB(Vector a0, Vector a1, Vector a2, Vector a3, Vector b0, Vector b1, Vector b2, Vector b3)
{
    const Vector a[4] = {a0, a1, a2, a3};
    const Vector b[4] = {b0, b1, b2, b3};
    return overlaps1Way(a, b) && overlaps1Way(b, a);
}

namespace {

enum Outcode { kLeft = 1, kRight = 2, kAbove = 4, kBelow = 8 };

int outcode(float x, float y, float rx, float ry, float rw, float rh)
{
    int code = 0;
    if (x < rx)
        code |= kLeft;
    else if (x > rx + rw)
        code |= kRight;
    if (y < ry)
        code |= kAbove;
    else if (y > ry + rh)
        code |= kBelow;
    return code;
}

} // namespace

bool lineInRect(float x1, float y1, float x2, float y2, float rx, float ry, float rw, float rh)
{
    int code1 = outcode(x1, y1, rx, ry, rw, rh);
    int code2 = outcode(x2, y2, rx, ry, rw, rh);
    if (code1 == 0 && code2 == 0)
        return true;
    const float dx = x1 - x2;
    const float dy = y1 - y2;
    // Each pass moves one outside end onto a border line (both lines when it is outside on both
    // axes); a segment wholly beyond a border line is rejected first, so dx or dy is never zero
    // where it divides.
    for (;;) {
        if (code1 & code2)
            return false;
        bool first = code1 != 0;
        int code = first ? code1 : code2;
        float& x = first ? x1 : x2;
        float& y = first ? y1 : y2;
        if (code & kLeft) {
            y += dy * (rx - x) / dx;
            x = rx;
        } else if (code & kRight) {
            y += dy * (rx + rw - x) / dx;
            x = rx + rw;
        }
        if (code & kAbove) {
            x += dx * (ry - y) / dy;
            y = ry;
        } else if (code & kBelow) {
            x += dx * (ry + rh - y) / dy;
            y = ry + rh;
        }
        (first ? code1 : code2) = outcode(x, y, rx, ry, rw, rh);
        if (code1 == 0 && code2 == 0)
            return true;
    }
}

Rectangle rectInRectIntersection(Rectangle outer, Rectangle inner)
{
    float ox = inner.x - outer.x;
    float oy = inner.y - outer.y;
    float w = inner.w;
    float h = inner.h;
    if (ox < 0) {
        w += ox;
        ox = 0;
    }
    if (ox + w > outer.w)
        w = outer.w - ox;
    if (oy < 0) {
        h += oy;
        oy = 0;
    }
    if (oy + h > outer.h)
        h = outer.h - oy;
    return Rectangle{ox, oy, w, h};
}

float angleTo0_360(float degrees)
{
    // Taking off 360 until the magnitude is at most 360, then lifting a negative result once.
    // Below 2^26 every such subtraction is exact, so the exact remainder gives the same bits
    // without the loop; above that the loop would round, or never end (360 less than half an
    // ulp, or an infinity).
    float a = degrees;
    if (std::fabs(a) > 360.0f) {
        a = std::fmod(a, 360.0f);
        if (a == 0.0f)
            a = degrees > 0 ? 360.0f : -360.0f;
    }
    if (a < 0)
        a += 360.0f;
    return a;
}

Vector rotatePreCalc(const Vector& p, const Vector& c, float cosA, float sinA)
{
    float dx = p.x - c.x;
    float dy = p.y - c.y;
    return Vector{c.x + dx * cosA - dy * sinA, c.y + dx * sinA + dy * cosA};
}
