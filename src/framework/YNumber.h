#pragma once
// YNumber: a boxed 64-bit integer or double, as stored in dictionaries and preferences and handed
// back by the YValuable conversions. Never changes once made; every creator autoreleases.
#include "framework/YValuable.h"

class YNumber : public YValuable {
public:
    static YNumber* allocAndAutorelease();

    static YNumber* numberWithInt(int value);
    static YNumber* numberWithInt64(long long value);
    static YNumber* numberWithBool(bool value);
    static YNumber* numberWithDouble(double value);

    bool isInteger() const { return kind == YVALUABLE_INTEGER; }

    // The integer, or the double truncated toward zero (NaN gives 0, beyond the range the nearest
    // end of it).
    long long int64Value() const;
    // int64Value() cut to its low 32 bits.
    int intValue() const;
    double doubleValue() const;
    bool boolValue() const;

    // An integer equals a double whose truncation is that integer; a double compares the other
    // converted to double. So the integer 3 equals the double 3.7, not the other way round.
    bool isEquals(YObject* other) override;

    YString* YStringValue() const override;
    YNumber* YIntValue() const override;
    YNumber* YDoubleValue() const override;

private:
    static YNumber* alloc() { return new YNumber(); }

    union {
        long long integer;
        double real;
    } value;
};
