#pragma once
// Whole numbers from doubles and sums that may not fit an int. Casting an out-of-range double to
// an int, or adding past an int's ends, is undefined: these hold at the ends instead.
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

// a + b, held at INT_MIN and INT_MAX.
inline int saturatedSum(int a, int b)
{
    const long long sum = static_cast<long long>(a) + b;
    return sum < INT_MIN ? INT_MIN : sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}
