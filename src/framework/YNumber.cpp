/*
 * Boxes integers and doubles and converts between them. The creators set kind together with the
 * matching union member, and readers test isInteger() before choosing a member, so the two must
 * always change together. Conversions from double to integer pass through truncateToInt64.
 */
#include "framework/YNumber.h"

#include <cmath>

#include "framework/YString.h"

namespace {

// Conversion of an out-of-range double to an integer is undefined; saturate instead.
long long truncateToInt64(double d)
{
    // Tested first, because NaN fails both comparisons below and would reach the cast.
    if (std::isnan(d))
        return 0;
    // 2^63 is the first double too large, hence >=; -2^63 still fits, hence the strict < below.
    if (d >= 9223372036854775808.0)
        return INT64_MAX;
    if (d < -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<long long>(d);
}

} // namespace

YNumber* YNumber::allocAndAutorelease()
{
    YNumber* number = alloc();
    number->autorelease();
    return number;
}

YNumber* YNumber::numberWithInt(int value)
{
    return numberWithInt64(value);
}

YNumber* YNumber::numberWithInt64(long long value)
{
    YNumber* number = allocAndAutorelease();
    number->kind = YVALUABLE_INTEGER;
    number->value.integer = value;
    return number;
}

YNumber* YNumber::numberWithBool(bool value)
{
    return numberWithInt64(value ? 1 : 0);
}

YNumber* YNumber::numberWithDouble(double value)
{
    YNumber* number = allocAndAutorelease();
    number->kind = YVALUABLE_DOUBLE;
    number->value.real = value;
    return number;
}

long long YNumber::int64Value() const
{
    return isInteger() ? value.integer : truncateToInt64(value.real);
}

int YNumber::intValue() const
{
    // Wraps instead of saturating: 3000000000 gives -1294967296.
    return static_cast<int>(static_cast<uint32_t>(static_cast<unsigned long long>(int64Value())));
}

double YNumber::doubleValue() const
{
    return isInteger() ? static_cast<double>(value.integer) : value.real;
}

bool YNumber::boolValue() const
{
    return isInteger() ? value.integer != 0 : value.real != 0.0;
}

bool YNumber::isEquals(YObject* other)
{
    // Also makes a boxed NaN equal to itself, which the comparison of values would deny.
    if (other == this)
        return true;
    // A string (kind 2) is never equal to a number.
    auto* number = dynamic_cast<YNumber*>(other);
    if (!number || number->kind > YVALUABLE_DOUBLE)
        return false;
    if (isInteger())
        return number->int64Value() == value.integer;
    return number->doubleValue() == value.real;
}

YString* YNumber::YStringValue() const
{
    if (isInteger())
        return YString::format("%1", value.integer);
    return YString::format("%1", value.real);
}

YNumber* YNumber::YIntValue() const
{
    // A boxed 3.7 gives a new boxed 3; this object stays as it is.
    return numberWithInt64(int64Value());
}

YNumber* YNumber::YDoubleValue() const
{
    return numberWithDouble(doubleValue());
}
