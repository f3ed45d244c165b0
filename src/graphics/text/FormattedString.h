#pragma once
// One line of a laid-out text: its characters and their width in the text's font.
#include "framework/YObject.h"

class YString;

class FormattedString : public YObject {
public:
    Y_OBJECT_ALLOC(FormattedString)

    // Retains the string.
    virtual FormattedString* initWithStringAndWidth(YString* s, float w);
    void dealloc() override;

    YString* string;
    float width;
};
