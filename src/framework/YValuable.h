#pragma once
// Common base of YString and YNumber, so that a value read from a dictionary, an XML attribute or
// the preferences can be asked for its string, integer or double form without knowing its kind.
#include <cstdint>

#include "framework/YObject.h"

class YString;
class YNumber;

enum : uint32_t {
    YVALUABLE_INTEGER = 0,
    YVALUABLE_DOUBLE = 1,
    YVALUABLE_STRING = 2,
};

class YValuable : public YObject {
public:
    // Each returns a new autoreleased object.
    virtual YString* YStringValue() const = 0;
    virtual YNumber* YIntValue() const = 0;
    virtual YNumber* YDoubleValue() const = 0;

    // One of YVALUABLE_INTEGER, YVALUABLE_DOUBLE, YVALUABLE_STRING; 0 until initialised.
    uint32_t kind;
};
