#pragma once
// The command a timeline's action key frame sends to an element's handleAction, passed by value.
// Names are compared by string equality with the globals of ActionNames.h.
class YString;

struct ActionData {
    YString* actionName;
    float param;
    float subParam;
    float subParam2;
    float subParam3;
};

// A parameter read as an index: truncated toward zero; NaN and values outside the int range
// (possible in a damaged element file) give -1, which names nothing.
inline int actionIndex(float value)
{
    if (!(value > -2147483649.0f && value < 2147483648.0f))
        return -1;
    return static_cast<int>(value);
}
