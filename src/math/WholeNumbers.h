#pragma once
// Whole numbers from doubles that may not fit an int. Casting an out-of-range double to an int is
// undefined: these hold at the int's ends instead.
#include <climits>
#include <cmath>

// The whole part of `v` (toward zero), held at INT_MIN and INT_MAX; a NaN counts as INT_MIN.
inline int wholeIntOf(double v)
{
    const double whole = std::trunc(v);
    if (!(whole > INT_MIN))
        return INT_MIN;
    return whole < INT_MAX ? static_cast<int>(whole) : INT_MAX;
}
