#pragma once
// What a scroll bar asks of the view it follows.
#include "math/ValueTypes.h"

class ScrollbarProvider {
public:
    virtual ~ScrollbarProvider() = default;
    // The scroll offset, its largest value and content size / view size, per axis.
    virtual void provideScrollPosMaxScrollPosScrollCoeff(Vector* pos, Vector* maxPos, Vector* coeff) = 0;
};
