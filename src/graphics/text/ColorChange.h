#pragma once
// One colour change of a ColoredText: from `position` on, glyphs take `color`. In the text's list
// the position is a glyph index of the text without marks; in a drawer's list, a quad index.
#include "math/ValueTypes.h"
#include "framework/YObject.h"

class ColorChange : public YObject {
public:
    Y_OBJECT_ALLOC(ColorChange)

    ColorChange* init() override { return this; }
    // An autoreleased change.
    static ColorChange* create(int position, RGBAColor color);

    int position;
    RGBAColor color;
};
